// The period the change-log window opens on.
#include "employees/core/ChangeLogReviewRules.h"

#include <gtest/gtest.h>

// Checks that defaultLogPeriod spans the whole calendar month of the given day, including leap and
// common Februaries, and that a day already first or last stays in its month.
TEST(LogPeriod, TheWorkingMonthEndsOnItsLastDay)
{
    using zz::employees::defaultLogPeriod;
    EXPECT_EQ(defaultLogPeriod(QDate(2024, 2, 10)).end, QDate(2024, 2, 29));
    EXPECT_EQ(defaultLogPeriod(QDate(2023, 2, 10)).end, QDate(2023, 2, 28));
    EXPECT_EQ(defaultLogPeriod(QDate(2024, 4, 30)).start, QDate(2024, 4, 1));
    EXPECT_EQ(defaultLogPeriod(QDate(2024, 4, 30)).end, QDate(2024, 4, 30));
    EXPECT_EQ(defaultLogPeriod(QDate(2024, 12, 1)).end, QDate(2024, 12, 31));
}
