// The database clock's rules: the clock's columns read as numbers, what a row adds to the
// work rows, and the hours of the movement each becomes.
#include "payroll/core/DatabaseClockRules.h"

#include <gtest/gtest.h>

using namespace zz::payroll;

namespace {

// Keeps the two arguments of the refusal callback, so a test can check both the messages and the
// order they came in.
struct Refusal
{
    int codigo;
    QString message;
};

// Feeds source rows one at a time into the same work map, as a run over the clock's table would.
// Accepted figures gather in work under employee and transaction, and refusals gather in refused;
// neither is cleared between calls to add().
class DatabaseClockRows : public ::testing::Test
{
protected:
    // E1 pays with 30, E2 with 32 (not overtime), E3 with none.
    const std::array<int, 7> extras{30, 32, 0, 0, 0, 0, 0};
    // Each entry gives the type, the calculation code, the percentage and the family. 40 and 41
    // differ in the calculation code, which decides whether an absence carries hours; 30 and 42
    // are overtime with different percentages.
    QHash<int, ClockTransaction> trans{
        {30, {QStringLiteral("A"), 16, 150, QStringLiteral("EX")}},
        {32, {QStringLiteral("A"), 3, 0, QStringLiteral("SA")}},
        {40, {QStringLiteral("D"), 2, 0, QStringLiteral("FI")}},
        {41, {QStringLiteral("D"), 5, 0, QStringLiteral("FI")}},
        {42, {QStringLiteral("A"), 16, 125, QStringLiteral("EX")}},
    };
    // Employee 9 is left out on purpose of this list, which is what makes a row of his refused.
    const QHash<int, QString> employees{{1, QStringLiteral("M")}, {2, QStringLiteral("M")}};
    ClockWork work;
    std::vector<Refusal> refused;

    void add(const ClockSourceRow &r)
    {
        // Refusals come through a callback instead of ending the call, so one row can be refused
        // in part and still add the rest.
        addClockSourceRow(r, employees, extras, trans, work, [this](int codigo, const QString &m) {
            refused.push_back({codigo, m});
        });
    }
    // The overtime columns, aJustificar and unreadable keep their starting values; a test sets
    // them on the returned row when it needs them.
    static ClockSourceRow row(int codigo, const QString &justificacao = QString(), int normal = 0, double night = 0)
    {
        ClockSourceRow r;
        r.codigo = codigo;
        r.departamento = 7;
        r.justificacao = justificacao;
        r.justificadoNormal = normal;
        r.justificadoNoturno = night;
        return r;
    }
};

} // namespace

TEST(DatabaseClockColumns, NumbersAsTheDriverGivesThem)
{
    // The expected values count only where the matching flag is true; the zeros beside a false
    // flag are fillers.
    struct Case
    {
        QVariant value;
        bool whole;
        double wholeValue;
        bool number;
        double numberValue;
    };
    // A null reads as 0 and is accepted, and text is trimmed before it is read. A fraction such as
    // 45.5 is a number but not a whole one, while 45.0 is both. A decimal comma is refused by both
    // readers.
    const Case cases[] = {
        {QVariant(), true, 0, true, 0},
        {QVariant(45), true, 45, true, 45},
        {QVariant(45.0), true, 45, true, 45},
        {QVariant(45.5), false, 0, true, 45.5},
        {QVariant(QStringLiteral(" 120 ")), true, 120, true, 120},
        {QVariant(QStringLiteral("12,5")), false, 0, false, 0},
        {QVariant(QStringLiteral("abc")), false, 0, false, 0},
        {QVariant(3e9), true, 3e9, true, 3e9}, // whole whatever its size: the limits are the columns'
        {QVariant(qint64(999999999999999)), true, 999999999999999.0, true, 999999999999999.0},
        {QVariant(-60), true, -60, true, -60},
    };
    for (const Case &c : cases) {
        // Started at -1, which differs from the 0 expected of a null, so the check shows that the
        // reader wrote its result.
        double w = -1;
        double d = -1;
        EXPECT_EQ(clockWholeNumber(c.value, w), c.whole) << c.value.toString().toStdString();
        if (c.whole) {
            EXPECT_EQ(w, c.wholeValue) << c.value.toString().toStdString();
        }
        EXPECT_EQ(clockNumber(c.value, d), c.number) << c.value.toString().toStdString();
        if (c.number) {
            EXPECT_DOUBLE_EQ(d, c.numberValue) << c.value.toString().toStdString();
        }
    }
}

TEST_F(DatabaseClockRows, OvertimeIsRoundedToWholeHoursPerRowAndAddedUp)
{
    // The first overtime column pays with transaction 30, the first entry of extras. The same row
    // object is added twice, so what it holds besides the overtime counts twice too.
    ClockSourceRow r = row(1);
    r.extra[0] = 89; // 1.48 -> 1
    r.aJustificar = 2;
    add(r);
    r.extra[0] = 90; // 1.5 -> 2
    add(r);
    ASSERT_TRUE(refused.empty());
    ASSERT_EQ(work.size(), 1u);
    // Both rows fall under the same employee and transaction and share one work row. Hours and
    // aJustificar add up, 1 + 2 and 2 + 2, but the percentage stays at the transaction's 150.
    const ClockWorkRow &w = work.at({1, 30});
    EXPECT_DOUBLE_EQ(w.extras, 3);
    EXPECT_DOUBLE_EQ(w.perc, 150);
    EXPECT_DOUBLE_EQ(w.aJustificar, 4);
    EXPECT_EQ(w.departamento, 7);
    EXPECT_DOUBLE_EQ(clockMovementFigures(trans.value(30), w).horas, 3);
    EXPECT_DOUBLE_EQ(clockMovementFigures(trans.value(30), w).perc, 150);
}

TEST_F(DatabaseClockRows, WhatCannotBeTakenIsRefusedWithTheEmployee)
{
    ClockSourceRow bad = row(1);
    bad.unreadable = QStringLiteral("E1 inválido: \"x\"");
    add(bad);
    add(row(9, QStringLiteral("40"), 60)); // not of the head office
    // Carries both a wrong overtime column and a good justification, to show that refusing the
    // first doesn't drop the second.
    ClockSourceRow wrongKind = row(2, QStringLiteral("40"), 90);
    wrongKind.extra[1] = 60; // E2 pays with a transaction that is no overtime
    wrongKind.extra[2] = 60; // never reached: the row's later columns stop
    add(wrongKind);
    // The third entry of extras is 0, so minutes in E3 have no transaction to pay them.
    ClockSourceRow unset = row(2);
    unset.extra[2] = 60;
    add(unset);
    add(row(2, QStringLiteral("4x"), 60));
    add(row(2, QStringLiteral("77"), 60));
    add(row(0, QStringLiteral("40"), 60)); // no employee: passed over in silence
    // In the order the rows were added. The refused overtime of employee 2 gives one message, not
    // two, and the row without an employee gives none.
    const std::vector<std::pair<int, QString>> expected{
        {1, QStringLiteral("E1 inválido: \"x\", Func Nº : 1")},
        {9, kMsgFuncionarioInexistente + QStringLiteral("9")},
        {2, QStringLiteral("Transacção não é do tipo EXTRA E2, Func Nº : 2")},
        {2, QStringLiteral("Não parametrizou as Horas Extras E3, Func Nº : 2")},
        {2, QStringLiteral("Justificacao inválido: \"4x\", Func Nº : 2")},
        {2, kMsgTransaccaoInex + QStringLiteral("2")},
    };
    // Has to stop the test on a mismatch, since the loop reads both lists by the same index.
    ASSERT_EQ(refused.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(refused[i].codigo, expected[i].first) << i;
        EXPECT_EQ(refused[i].message, expected[i].second) << i;
    }
    // The refused overtime still lets the row's justification in.
    ASSERT_EQ(work.size(), 1u);
    // 90 minutes are 1.5 hours, with no rounding to whole hours as overtime has.
    EXPECT_DOUBLE_EQ(work.at({2, 40}).justificadoNormal, 1.5);
}

TEST_F(DatabaseClockRows, JustificationsByTheirTransaction)
{
    add(row(1, QStringLiteral("40"), 45));   // absence in hours: 0.75
    add(row(1, QStringLiteral("40"), 0));    // nothing justified
    add(row(1, QStringLiteral("41"), 45));   // absence not in hours: kept, no hours
    // The night figure is taken as hours and not divided by 60: 2 comes out as 2 hours below.
    add(row(1, QStringLiteral("42"), 0, 2)); // night hours of an overtime transaction
    add(row(2, QStringLiteral("0"), 60));    // no transaction
    add(row(2, QStringLiteral("40"), 0, 3)); // night minutes of an absence: not taken
    ASSERT_TRUE(refused.empty());
    // Transactions 40, 41 and 42 of employee 1. Both rows of employee 2 leave nothing, not even an
    // empty work row.
    ASSERT_EQ(work.size(), 3u);
    EXPECT_DOUBLE_EQ(work.at({1, 40}).justificadoNormal, 0.75);
    EXPECT_DOUBLE_EQ(clockMovementFigures(trans.value(40), work.at({1, 40})).horas, 0.75);
    // The row exists although its hours are 0, so the absence still becomes a movement.
    EXPECT_DOUBLE_EQ(work.at({1, 41}).justificadoNormal, 0);
    EXPECT_DOUBLE_EQ(clockMovementFigures(trans.value(41), work.at({1, 41})).horas, 0);
    // The night hours become the movement's hours, and the percentage is the 125 of transaction
    // 42.
    const ClockMovementFigures night = clockMovementFigures(trans.value(42), work.at({1, 42}));
    EXPECT_DOUBLE_EQ(night.horas, 2);
    EXPECT_DOUBLE_EQ(night.perc, 125);
}
