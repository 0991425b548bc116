// The months "Gravar" writes of an employee's situation year.
#include "employees/core/MonthlySituationRules.h"

#include <gtest/gtest.h>

using namespace zz::employees;

namespace {

// "3+" a new row for March, "8=" August rewritten.
std::string writes(const QSet<int> &existing, int month, bool writeLater)
{
    // Writes are appended in the order they are returned, so the comparison checks their sequence
    // as well as their months.
    std::string out;
    for (const SituationMonthWrite &w : situationMonthWrites(existing, month, writeLater))
        out += std::to_string(w.month) + (w.insert ? "+" : "=") + " ";
    return out;
}

} // namespace

TEST(SituationMonths, EveryMonthWithoutARowIsMadeAndLaterRowsFollowOnlyTheAnswer)
{
    struct Case
    {
        const char *what;
        QSet<int> existing;
        int month;
        bool writeLater;
        // 0 stands for no existing row after the working month. The value does not depend on the
        // answer: both cases with rows 8 and 10 expect 10.
        int firstLater;
        std::string expected;
    };
    // Existing months before the working one are missing from the expected text because they are
    // left alone. With rows 8 and 10 and the answer No, 9 is still made but 11 and 12 are not,
    // since the writing ends on reaching 10; with Yes, 10 is rewritten and the run goes on to
    // December.
    const Case cases[] = {
        {"an empty year", {}, 8, false, 0, "1+ 2+ 3+ 4+ 5+ 6+ 7+ 8+ 9+ 10+ 11+ 12+ "},
        {"earlier rows stay, the working month is rewritten",
         {2, 8},
         8,
         false,
         0,
         "1+ 3+ 4+ 5+ 6+ 7+ 8= 9+ 10+ 11+ 12+ "},
        {"No stops at the first later row", {8, 10}, 8, false, 10, "1+ 2+ 3+ 4+ 5+ 6+ 7+ 8= 9+ "},
        {"Yes rewrites the later rows", {8, 10}, 8, true, 10, "1+ 2+ 3+ 4+ 5+ 6+ 7+ 8= 9+ 10= 11+ 12+ "},
        {"December has no later month", {1, 12}, 12, false, 0, "2+ 3+ 4+ 5+ 6+ 7+ 8+ 9+ 10+ 11+ 12= "},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(firstLaterMonth(c.existing, c.month), c.firstLater) << c.what;
        EXPECT_EQ(writes(c.existing, c.month, c.writeLater), c.expected) << c.what;
    }
}
