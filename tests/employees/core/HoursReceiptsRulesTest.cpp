// The monthly receipts of the bank of hours on values: the month end, the year typed and
// the month a run refuses.
#include "employees/core/HoursReceiptsRules.h"

#include <gtest/gtest.h>

using namespace zz::employees;

// The ends cover both sides of the leap-year rule: 2000 divides by 400 and keeps 29 February,
// while 2023 and 1901 stop at the 28th.
TEST(HoursReceiptsRules, MonthEndAndYear)
{
    const struct
    {
        int year, month, day;
    } ends[] = {{2024, 2, 29},  {2023, 2, 28}, {2000, 2, 29}, {1901, 2, 28},
                {2099, 12, 31}, {2024, 4, 30}, {2024, 1, 31}};
    for (const auto &e : ends)
        EXPECT_EQ(hoursMonthEnd(e.year, e.month), QDate(e.year, e.month, e.day)) << e.year << "/" << e.month;
    EXPECT_EQ(hoursReceiptYear(QStringLiteral("2024")), 2024);
    // A year needs exactly four digits, so short, long, empty and partly lettered texts all give
    // no value.
    for (const char *bad : {"24", "20245", "", "20a4"})
        EXPECT_FALSE(hoursReceiptYear(QString::fromLatin1(bad))) << bad;
}

TEST(HoursReceiptsRules, RunRefusesABadMonthBeforeABadYear)
{
    const struct
    {
        int year, month;
        // An empty message means the month is accepted. Year 0 with month 13 breaks both rules and
        // must report the month, which fixes the order of the checks. Years 999 and 10000 sit just
        // outside the accepted 1000 to 9999.
        QString message;
    } cases[] = {{2024, 0, kMsgMesInvalido}, {2024, 13, kMsgMesInvalido}, {0, 13, kMsgMesInvalido},
                 {999, 1, kMsgInsiraAno},    {10000, 12, kMsgInsiraAno},  {1000, 1, QString()},
                 {9999, 12, QString()}};
    for (const auto &c : cases) {
        HoursReceiptRange r;
        r.year = c.year;
        r.month = c.month;
        EXPECT_EQ(hoursMonthMessage(r), c.message) << c.year << "/" << c.month;
    }
}

TEST(HoursReceiptsRules, ReceiptSumsSplitCreditsFromDebits)
{
    HoursReceiptSums s;
    s.add(QStringLiteral("C"), 4);
    s.add(QStringLiteral("D"), 1.5);
    s.add(QStringLiteral("C"), 2.25);
    // 4 + 2.25 is exact in binary, so plain equality holds for these doubles.
    EXPECT_EQ(s.credit, 6.25);
    EXPECT_EQ(s.debit, 1.5);
    EXPECT_EQ(hoursProgressPercent(1, 3), 33);
    EXPECT_EQ(hoursProgressPercent(3, 3), 100);
    EXPECT_EQ(skippedHoursEmployee(1, 10, QString()), QStringLiteral("1 / 10"));
}
