// The ranges of receipt numbers the movements' lines are read by.
#include "reports/core/EmployeeMovementsRules.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using zz::reports::numberRanges;
using Ranges = std::vector<std::pair<int, int>>;

namespace {

// Every number inside a range, the ranges ascending and apart.
void expectCovered(const std::vector<int> &numbers, const Ranges &ranges)
{
    for (std::size_t i = 1; i < ranges.size(); ++i)
        EXPECT_LT(ranges[i - 1].second, ranges[i].first);
    for (int n : numbers) {
        bool inside = false;
        for (const auto &[low, high] : ranges)
            inside = inside || (low <= n && n <= high);
        EXPECT_TRUE(inside) << n;
    }
}

} // namespace

TEST(MovementNumberRanges, NearNumbersShareARangeAndGapsCutThem)
{
    struct Case
    {
        std::vector<int> numbers;
        Ranges ranges;
    };
    const Case cases[] = {
        {{}, {}},
        {{7}, {{7, 7}}},
        {{1, 2, 65}, {{1, 65}}},       // 63 apart: read through
        {{1, 65, 66}, {{1, 66}}},      // 64 apart still
        {{1, 66}, {{1, 1}, {66, 66}}}, // 65 apart: cut
        {{10, 11, 500, 501, 502}, {{10, 11}, {500, 502}}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(numberRanges(c.numbers), c.ranges);
        expectCovered(c.numbers, numberRanges(c.numbers));
    }
}

TEST(MovementNumberRanges, AtMost32RangesCutAtTheWidestGaps)
{
    // 40 far-apart numbers: the 8 narrowest gaps (200, every fifth) are read through, the
    // 31 widest (1000 and more) cut.
    std::vector<int> numbers{0};
    for (int i = 1; i < 40; ++i)
        numbers.push_back(numbers.back() + (i % 5 == 1 ? 200 : 1000 + i));
    const Ranges ranges = numberRanges(numbers);
    ASSERT_EQ(ranges.size(), 32u);
    expectCovered(numbers, ranges);
    for (const auto &[low, high] : ranges)
        EXPECT_TRUE(high == low || high - low == 200) << low << ' ' << high;
    EXPECT_EQ(ranges.front().first, 0);
    EXPECT_EQ(ranges.back().second, numbers.back());
}
