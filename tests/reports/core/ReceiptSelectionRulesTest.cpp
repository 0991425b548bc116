// The receipt selection's date checks: the start in the working year, the end in its month.
#include "reports/core/ReceiptSelectionRules.h"

#include <gtest/gtest.h>

TEST(ReceiptSelectionChecks, Dates)
{
    using namespace zz::reports;
    struct Case
    {
        QDate first, last;
        QString expected;
    };
    const Case pairs[] = {
        {QDate(2024, 3, 1), QDate(2024, 3, 31), QString()},        {QDate(2024, 3, 15), QDate(2024, 3, 15), QString()},
        {QDate(2024, 3, 15), QDate(2024, 3, 14), kMsgMesInvalido}, // before the start
        {QDate(2024, 3, 31), QDate(2024, 4, 1), kMsgMesInvalido},  // another month
        {QDate(2024, 3, 1), QDate(2025, 3, 15), kMsgMesInvalido},  // the same month of another year
        {QDate(2024, 2, 15), QDate(2024, 3, 31), kMsgMesInvalido}, // a start moved back after the end
    };
    for (const Case &k : pairs)
        EXPECT_EQ(checkDatePair(k.first, k.last), k.expected) << k.first.toString().toStdString();
    EXPECT_EQ(checkStartDate(QDate(2024, 1, 1), QStringLiteral("2024")), QString());
    EXPECT_EQ(checkStartDate(QDate(2023, 12, 31), QStringLiteral("2024")), kMsgAnoInvalido);
    EXPECT_EQ(checkStartDate(QDate(), QStringLiteral("2024")), kMsgAnoInvalido);
}
