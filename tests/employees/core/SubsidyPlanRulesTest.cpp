// The subsidy plan's rules: the night-work amount, the two base-salary rules and the plan
// columns copied from the parameters.
#include "employees/core/SubsidyPlanRules.h"

#include <QDateTime>

#include <gtest/gtest.h>

using namespace zz;
using namespace zz::employees;

TEST(SubsidyPlanRules, Calcula16AndTheTwoBaseSalaryRules)
{
    constexpr Money::Amount euro = Money::kUnit;
    // The hourly wage is 1300 x 12 / (52 x 40) = 7.5; 20 hours make 150, and 25 % of that is 37.5.
    EXPECT_DOUBLE_EQ(Calcula16(1300 * euro, 40, 20, 25), 37.5);
    // Zero weekly hours would put a zero in the divisor, so the result must be 0.
    EXPECT_DOUBLE_EQ(Calcula16(1300 * euro, 0, 20, 25), 0);
    // For a base of half a euro the plain formula would give about 0.0144, but the expected result
    // is exactly 0.
    EXPECT_DOUBLE_EQ(Calcula16(euro / 2, 40, 20, 25), 0);

    // The first "VB" row by transaction number, a row of a missing transaction skipped.
    const QList<FixedRowForBase> rows{{1, 900 * euro, false, QString()},
                                      {5, 1000 * euro, true, QStringLiteral("OU")},
                                      {7, 1100 * euro, true, QStringLiteral("VB")},
                                      {9, 1200 * euro, true, QStringLiteral("VB")}};
    // Row 1 is skipped for its missing transaction and row 5 for its family, so row 7 supplies the
    // salary and row 9 is never used.
    EXPECT_EQ(ReadOrdenado(rows), 1100 * euro);
    EXPECT_FALSE(ReadOrdenado({{1, 900 * euro, true, QStringLiteral("OU")}}).has_value());
    // This rule picks the row by the transaction number passed in and looks at no family. Without
    // such a row it returns no value, not zero.
    EXPECT_EQ(CalculaOrdenado({{1, 1300 * euro}, {7, 5 * euro}}, 1), 1300 * euro);
    EXPECT_FALSE(CalculaOrdenado({{7, 5 * euro}}, 1).has_value());
}

TEST(SubsidyPlanRules, TheChristmasAmountSumsExactlyAndKeepsNightWorkUnrounded)
{
    // 0.1 + 0.2 is 0.30000000000000004 in doubles.
    ChristmasAmount c{Money::amountOf(0.1) + Money::amountOf(0.2), {}};
    // As four-decimal integers the sum is 1000 + 2000 = 3000, which converts back to exactly 0.3.
    EXPECT_EQ(c.written(), 0.3);
    // Base 1000, 40 h a week, 20 h at 25 %: 1000 * 12 / 2080 * 20 * 0.25, all its decimals kept.
    c = {1000 * Money::kUnit, {Calcula16(1000 * Money::kUnit, 40, 20, 25), 1.5}};
    // The comparison is exact, so the expected expression has to keep this order of operations;
    // regrouping it could change the last bit of the double.
    EXPECT_EQ(c.written(), 1000.0 + 1000.0 * 12 / 2080 * 20 * 25 / 100 + 1.5);
    // The value is about 1030.34615, so passing it through an amount would cut it to four
    // decimals. The inequality shows that written() does not do so.
    EXPECT_NE(Money::toDouble(Money::toAmount(c.written())), c.written());
}

TEST(SubsidyPlanRules, OnlyThePlanColumnsHoldingAValueAreCopied)
{
    // The row starts with values of its own, so a column that was overwritten can be told from one
    // that was kept.
    QHash<QString, QVariant> row{{QStringLiteral("P1_DUODECIM"), 3},
                                 {QStringLiteral("P2_DUODECIM"), 4},
                                 {QStringLiteral("P2_DATAPROC"), QDateTime(QDate(2024, 8, 31), QTime())}};
    // A 0 and the date 1899-12-30 count as holding no value, so the row keeps its 4 and its 31
    // August. The 12 replaces the 3. VENCBASE holds a value but is not a plan column, so it must
    // not reach the row.
    const QHash<QString, QVariant> parger{{QStringLiteral("P1_DUODECIM"), 12},
                                          {QStringLiteral("P2_DUODECIM"), 0},
                                          {QStringLiteral("P2_DATAPROC"), QStringLiteral("1899-12-30 00:00:00")},
                                          {QStringLiteral("P1_DATAPROC"), QStringLiteral("2024-06-30 00:00:00")},
                                          {QStringLiteral("VENCBASE"), 1}};
    MoveFieldsFeriasNatal(parger, row);
    EXPECT_EQ(row.value(QStringLiteral("P1_DUODECIM")).toInt(), 12);
    EXPECT_EQ(row.value(QStringLiteral("P2_DUODECIM")).toInt(), 4);
    EXPECT_EQ(row.value(QStringLiteral("P2_DATAPROC")).toDateTime().date(), QDate(2024, 8, 31));
    // The row had no such column before the call, and the parameter held the date as text; it must
    // be added and still read back as a date.
    EXPECT_EQ(row.value(QStringLiteral("P1_DATAPROC")).toDateTime().date(), QDate(2024, 6, 30));
    EXPECT_FALSE(row.contains(QStringLiteral("VENCBASE")));
}
