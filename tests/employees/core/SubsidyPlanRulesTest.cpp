// The subsidy plan's rules: the night-work amount, the two base-salary rules and the plan
// columns copied from the parameters.
#include "employees/core/SubsidyPlanRules.h"

#include <QDateTime>

#include <gtest/gtest.h>

using namespace zz::employees;

TEST(SubsidyPlanRules, Calcula16AndTheTwoBaseSalaryRules)
{
    EXPECT_DOUBLE_EQ(Calcula16(1300, 40, 20, 25), 37.5);
    EXPECT_DOUBLE_EQ(Calcula16(1300, 0, 20, 25), 0);
    EXPECT_DOUBLE_EQ(Calcula16(0.5, 40, 20, 25), 0);

    // The first "VB" row by transaction number, a row of a missing transaction skipped.
    const QList<FixedRowForBase> rows{{1, 900, false, QString()},
                                      {5, 1000, true, QStringLiteral("OU")},
                                      {7, 1100, true, QStringLiteral("VB")},
                                      {9, 1200, true, QStringLiteral("VB")}};
    EXPECT_EQ(ReadOrdenado(rows), 1100.0);
    EXPECT_FALSE(ReadOrdenado({{1, 900, true, QStringLiteral("OU")}}).has_value());
    EXPECT_EQ(CalculaOrdenado({{1, 1300.0}, {7, 5.0}}, 1), 1300.0);
    EXPECT_FALSE(CalculaOrdenado({{7, 5.0}}, 1).has_value());
}

TEST(SubsidyPlanRules, OnlyThePlanColumnsHoldingAValueAreCopied)
{
    QHash<QString, QVariant> row{{QStringLiteral("P1_DUODECIM"), 3},
                                 {QStringLiteral("P2_DUODECIM"), 4},
                                 {QStringLiteral("P2_DATAPROC"), QDateTime(QDate(2024, 8, 31), QTime())}};
    const QHash<QString, QVariant> parger{{QStringLiteral("P1_DUODECIM"), 12},
                                          {QStringLiteral("P2_DUODECIM"), 0},
                                          {QStringLiteral("P2_DATAPROC"), QStringLiteral("1899-12-30 00:00:00")},
                                          {QStringLiteral("P1_DATAPROC"), QStringLiteral("2024-06-30 00:00:00")},
                                          {QStringLiteral("VENCBASE"), 1}};
    MoveFieldsFeriasNatal(parger, row);
    EXPECT_EQ(row.value(QStringLiteral("P1_DUODECIM")).toInt(), 12);
    EXPECT_EQ(row.value(QStringLiteral("P2_DUODECIM")).toInt(), 4);
    EXPECT_EQ(row.value(QStringLiteral("P2_DATAPROC")).toDateTime().date(), QDate(2024, 8, 31));
    EXPECT_EQ(row.value(QStringLiteral("P1_DATAPROC")).toDateTime().date(), QDate(2024, 6, 30));
    EXPECT_FALSE(row.contains(QStringLiteral("VENCBASE")));
}
