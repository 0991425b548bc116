// The automatic movements' rules: which fixed transactions the boxes take, the subsidy's
// twelfths and the figures by calculation.
#include "payroll/core/AutomaticMovementsRules.h"

#include <gtest/gtest.h>

using namespace zz::payroll;

namespace {

// Holiday subsidy transaction 80, Christmas 81 in the parameters.
AutoSelection selection(bool f, bool n, bool o, bool inactive, const char *family, int codigo = 10)
{
    return AutoSelection{f, n, o, inactive, QString::fromLatin1(family), codigo, 80, 81};
}

AutoFixed fixedWith(double valor, double perc = 0, double dias = 0)
{
    AutoFixed f;
    f.trsnro = 10;
    f.valor = valor;
    f.perc = perc;
    f.dias = dias;
    return f;
}

} // namespace

TEST(AutomaticSelection, TheBoxesAndTheSituationDecide)
{
    struct Case
    {
        AutoSelection sel;
        bool taken;
    };
    const Case cases[] = {
        {selection(false, false, true, false, "VB"), true},      // salaries alone: a salary
        {selection(false, false, true, false, "SF", 80), false}, // holiday subsidy without its box
        {selection(false, false, true, false, "SN", 81), false},
        {selection(true, false, false, false, "SF", 80), true},  // its box alone
        {selection(true, false, false, false, "SF", 82), false}, // another SF than the parameters'
        {selection(true, false, false, false, "VB"), false},     // subsidy alone leaves the salary
        {selection(true, true, false, false, "SN", 81), true},   // both boxes: each keeps the other's
        {selection(true, true, false, false, "SF", 80), true},
        {selection(true, false, true, false, "VB"), true},    // with salaries both go
        {selection(false, false, true, true, "VB"), true},    // inactive: the salary stays
        {selection(false, false, true, true, "OU"), false},   // inactive: other families go
        {selection(true, false, true, true, "SF", 80), true}, // inactive keeps his subsidy
    };
    for (const Case &c : cases)
        EXPECT_EQ(selected(c.sel), c.taken) << c.sel.family.toStdString() << " f" << c.sel.f << " n" << c.sel.n << " o"
                                            << c.sel.o << " inactive " << c.sel.inactive << " " << c.sel.codigo;
}

TEST(AutomaticSelection, TheSubsidyIsScaledByThePlanOnTheDate)
{
    AutoPlan plan;
    plan.ferias = 7;
    const auto holiday = subsidyOf(selection(true, false, false, false, "SF", 80), plan);
    ASSERT_TRUE(holiday);
    EXPECT_TRUE(holiday->holiday);
    EXPECT_EQ(holiday->twelfths, 7);
    // No Christmas period on the date: the parameters' Christmas subsidy is passed over,
    // another of its family is paid whole.
    EXPECT_FALSE(subsidyOf(selection(false, true, false, false, "SN", 81), plan));
    const auto other = subsidyOf(selection(false, true, false, false, "SN", 90), plan);
    ASSERT_TRUE(other);
    EXPECT_TRUE(other->christmas);
    EXPECT_EQ(other->twelfths, 24);
    // Not a subsidy of a ticked box: neither.
    const auto salary = subsidyOf(selection(false, false, true, false, "VB"), plan);
    ASSERT_TRUE(salary);
    EXPECT_FALSE(salary->holiday || salary->christmas);
    EXPECT_EQ(salary->twelfths, 0);
}

TEST(AutomaticValues, ByCalculation)
{
    struct Case
    {
        const char *what;
        AutoFixed fixed;
        AutoTransaction trans;
        AutoSubsidy subsidy;
        int mealDays;
        AutoValues expected;
    };
    const Case cases[] = {
        {"fixed value", fixedWith(700), {1, 50, 0}, {}, 0, {700, 0, 0}},
        {"the transaction's value", fixedWith(0), {1, 50, 0}, {}, 0, {50, 0, 0}},
        {"a negative value is none", fixedWith(-5), {1, 50, 0}, {}, 0, {0, 0, 0}},
        {"twelfths of a holiday subsidy", fixedWith(600), {1, 0, 0}, {true, false, 7}, 0, {350, 0, 0}},
        {"a whole Christmas subsidy", fixedWith(600), {1, 0, 0}, {false, true, 24}, 0, {600, 0, 0}},
        {"twelfths rounded to the cent", fixedWith(1000), {1, 0, 0}, {true, false, 5}, 0, {416.67, 0, 0}},
        {"meal days less those taken", fixedWith(4.5), {4, 0, 0}, {}, 5, {4.5, 0, 17}},
        {"meal value of the transaction", fixedWith(0), {4, 6, 0}, {}, 0, {6, 0, 22}},
        {"more days taken than working", fixedWith(0), {21, 0, 0}, {}, 30, {0, 0, 0}},
        {"own percentage", fixedWith(0, 12.5), {13, 0, 20}, {}, 0, {0, 12.5, 0}},
        {"the transaction's percentage", fixedWith(0, 0), {16, 0, 20}, {}, 0, {0, 20, 0}},
        {"days and value as fixed", fixedWith(30, 0, 3), {9, 99, 0}, {}, 0, {30, 0, 3}},
        {"value of code 23", fixedWith(12), {23, 99, 0}, {}, 0, {12, 0, 0}},
    };
    for (const Case &c : cases) {
        const AutoValues v = automaticValues(c.fixed, c.trans, c.subsidy, 22, c.mealDays);
        EXPECT_DOUBLE_EQ(v.valor, c.expected.valor) << c.what;
        EXPECT_DOUBLE_EQ(v.perc, c.expected.perc) << c.what;
        EXPECT_DOUBLE_EQ(v.dias, c.expected.dias) << c.what;
    }
}

TEST(AutomaticValues, ValidityAndMealDays)
{
    AutoFixed f;
    const QDate date(2024, 3, 31);
    EXPECT_TRUE(validOn(f, date));
    f.datIni = date;
    f.datFim = date;
    EXPECT_TRUE(validOn(f, date));
    f.datIni = date.addDays(1);
    EXPECT_FALSE(validOn(f, date));
    f.datIni = QDate();
    f.datFim = date.addDays(-1);
    EXPECT_FALSE(validOn(f, date));
    EXPECT_EQ(mealDaysTaken({{4, 3}, {5, -2}, {6, 0}, {7, 10}}), 13);
}
