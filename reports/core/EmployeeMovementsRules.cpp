/*
 * Reads typed employee numbers and groups ascending numbers into few ranges. For example, 1, 5,
 * 100, 164 has gaps of 4, 95 and 64, so it is cut once and gives (1,5) and (100,164).
 */
#include "reports/core/EmployeeMovementsRules.h"

#include <algorithm>

namespace zz::reports {

bool readEmployeeNumber(const QString &text, int *number)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    // On failure the caller's number keeps its old value.
    if (ok && number)
        *number = n;
    return ok;
}

std::vector<std::pair<int, int>> numberRanges(const std::vector<int> &numbers)
{
    if (numbers.empty())
        return {};
    constexpr int kNearGap = 64; // numbers this close are read through
    constexpr std::size_t kMaxRanges = 32;
    std::vector<std::size_t> cuts; // a range starts at each
    for (std::size_t i = 1; i < numbers.size(); ++i)
        if (numbers[i] - numbers[i - 1] > kNearGap)
            cuts.push_back(i);
    // 32 cuts would make 33 ranges, so only the 31 widest gaps stay. nth_element leaves them
    // unordered, and the loop below needs ascending positions, hence the sort.
    if (cuts.size() >= kMaxRanges) {
        const auto gap = [&numbers](std::size_t i) { return numbers[i] - numbers[i - 1]; };
        std::nth_element(cuts.begin(), cuts.begin() + (kMaxRanges - 1), cuts.end(),
                         [&gap](std::size_t a, std::size_t b) { return gap(a) > gap(b); });
        cuts.resize(kMaxRanges - 1);
        std::sort(cuts.begin(), cuts.end());
    }
    std::vector<std::pair<int, int>> ranges;
    std::size_t first = 0;
    for (std::size_t i = 0; i <= cuts.size(); ++i) {
        const std::size_t end = i < cuts.size() ? cuts[i] : numbers.size();
        ranges.emplace_back(numbers[first], numbers[end - 1]);
        first = end;
    }
    return ranges;
}

} // namespace zz::reports
