// The money rules and the per-line, withholding and reference-table rules of the receipt run.
#include "payroll/core/LineValues.h"
#include "payroll/core/ReferenceRules.h"
#include "payroll/core/RunMoney.h"
#include "payroll/core/Withholding.h"
#include "platform/Money.h"

#include <gtest/gtest.h>

using namespace zz::payroll;

namespace {
Amount A(double v) { return amountOf(v); }
} // namespace

TEST(RunMoney, FloatsReadByTheRunRoundOnTheirDecimalValue)
{
    // Floats read by the run: their decimal value decides.
    EXPECT_DOUBLE_EQ(roundDecimal(12.345, 2), 12.35);
    EXPECT_DOUBLE_EQ(roundDecimal(-12.345, 2), -12.35);
    EXPECT_DOUBLE_EQ(roundDecimal(2.5, 0), 3);
    EXPECT_DOUBLE_EQ(roundDecimal(2.4, 0), 2);
    // In binary 1.15 * 3 comes out just below 3.45 and would round to 3.4. Rounding on the decimal
    // value gives 3.5.
    EXPECT_DOUBLE_EQ(roundDecimal(1.15 * 3, 1), 3.5);
    // Numbers in messages use a decimal comma and have no trailing zeros.
    EXPECT_EQ(plainNumber(0.99), QStringLiteral("0,99"));
    EXPECT_EQ(plainNumber(1000), QStringLiteral("1000"));
}

// One calculation code with the movement's figures and what is expected. valorBack and diasBack
// are the figures that the calculation hands back for the movement; empty means it hands back
// none.
struct CodeCase
{
    int code;
    struct
    {
        double horas, dias, valor, perc, qtd;
    } m;
    double value;
    std::optional<double> valorBack;
    std::optional<double> diasBack;
};

TEST(LineValues, EveryCodeWithSalary1000Of40HoursAnd22Days)
{
    // Salary 1000, 40 hours a week, 22 working days and 200 of absences. Two rates follow from
    // this and recur below: 1000 x 12 / (52 x 40) = 5.7692 an hour and 1000 / 30 = 33.3333 a day.
    const LineContext c{A(1000), 40, 22, A(200)};
    // Code 15 divides by the 22 working days, 1000 / 22 x 2 = 90.91, where code 10 divides by 30.
    // Code 21 multiplies hours, percentage and days: 5.7692 x 2 x 25 % x 22 = 63.46. Code 12 pays
    // the daily rate on the figure in horas. Code 25 is unknown and gives 0 with nothing handed
    // back.
    const std::vector<CodeCase> cases = {
        {1, {0, 0, 12.5, 0, 0}, 12.5, {}, {}},
        {2, {3, 0, 4.115, 0, 0}, 12.35, {}, {}}, // 12.345 rounded at once
        {3, {10, 0, 0, 0, 0}, 57.69, 5.7692, {}},
        {4, {0, 2.5, 10, 0, 0}, 30, {}, 3},
        {4, {0, 2.4, 10, 0, 0}, 20, {}, 2},
        {5, {}, 733.33, {}, 22},
        {6, {0, 0, 10, 0, 0}, 300, {}, 30},
        {7, {}, 1000, {}, 30},
        {8, {0, 0, 0, 10, 0}, 100, 1000, {}},
        {9, {0, 2, 3, 0, 0}, 6, {}, {}},
        {10, {0, 2, 0, 0, 0}, 66.67, 33.3333, {}},
        {11, {3, 0, 2.5, 0, 0}, 7.5, {}, {}},
        {12, {3, 0, 0, 0, 0}, 100, 33.3333, {}},
        {13, {0, 0, 0, 50, 0}, 400, {}, {}}, // 50 % of (1000 - 200)
        {13, {0, 0, 0, 0, 0}, 0, {}, {}},
        {14, {}, 1000, {}, {}},
        {15, {0, 2, 0, 0, 0}, 90.91, {}, {}},
        {16, {10, 0, 0, 150, 0}, 86.54, 5.7692, {}},
        {17, {2, 0, 5, 0, 0}, 10, {}, {}},
        {18, {0, 2, 5, 0, 0}, 10, {}, {}},
        {19, {0, 2, 0, 50, 0}, 33.33, 33.3333, {}},
        {20, {0, 0, 2.5, 0, 3}, 7.5, {}, {}},
        {21, {2, 0, 0, 25, 0}, 63.46, 5.7692, 22},
        {22, {0, 0, 10, 0, 0}, 220, {}, 22},
        {23, {0, 0, -12.345, 0, 0}, -12.35, {}, {}},
        {24, {0, 0, 50, 0, 0}, 50, {}, {}},
        {25, {1, 1, 1, 1, 1}, 0, {}, {}},
    };
    for (const CodeCase &k : cases) {
        SCOPED_TRACE(k.code);
        const LineValue v = lineValue(k.code, MovementFigures{k.m.horas, k.m.dias, A(k.m.valor), k.m.perc, k.m.qtd}, c);
        EXPECT_FALSE(v.salaryRefused);
        EXPECT_EQ(v.value, A(k.value));
        EXPECT_EQ(v.valorBack.has_value(), k.valorBack.has_value());
        // The check above does not stop the test, so both values must exist before they are read.
        if (v.valorBack && k.valorBack) {
            EXPECT_EQ(*v.valorBack, A(*k.valorBack));
        }
        EXPECT_EQ(v.diasBack, k.diasBack);
    }
}

// One euro is the lowest salary accepted. A refused salary gives 0 and hands nothing back, so the
// movement's own value is not overwritten.
TEST(LineValues, SalaryBelowOneEuroRefusedAndNoWeeklyHoursGivesZero)
{
    const MovementFigures tenPercent{0, 0, 0, 10, 0};
    const LineValue refused = lineValue(8, tenPercent, LineContext{A(0.99), 40, 22, 0});
    EXPECT_TRUE(refused.salaryRefused);
    EXPECT_EQ(refused.value, 0);
    EXPECT_FALSE(refused.valorBack);
    EXPECT_EQ(salaryRefusedMessage(7, A(0.99)),
              QStringLiteral("Valor de Ordenado Inválido Func.Nº : 7 Ordenado : 0,99"));

    const LineValue oneEuro = lineValue(8, tenPercent, LineContext{A(1.00), 40, 22, 0});
    EXPECT_FALSE(oneEuro.salaryRefused);
    EXPECT_EQ(oneEuro.value, A(0.10));

    // Codes without a salary do not need one.
    EXPECT_EQ(lineValue(1, MovementFigures{0, 0, A(5), 0, 0}, LineContext{}).value, A(5));

    const LineValue noHours = lineValue(3, MovementFigures{10, 0, 0, 0, 0}, LineContext{A(1000), 0, 22, 0});
    // No weekly hours means an hourly rate of 0 instead of a division by zero. Unlike the refused
    // salary, the rate of 0 is handed back.
    EXPECT_EQ(noHours.value, 0);
    ASSERT_TRUE(noHours.valorBack);
    EXPECT_EQ(*noHours.valorBack, 0);
}

// Rule T exempts e for each unit, but at least once and never more than the value. 30 with e = 4
// and 1.5 units exempts 6, while 50 with e = 20 exempts 20 for a quantity of 0 as well as of 1.
TEST(Exemption, RulesTAndS)
{
    struct Case
    {
        double v, e, qty;
        double subject, exempt;
    };
    const std::vector<Case> ruleTCases = {
        {100.76, 4.27, 22, 6.82, 93.94}, // meal allowance of 22 days
        {10, 12, 1, 0, 10},              // wholly exempt
        {10, 0, 1, 10, 0},               // nothing exempt
        {50, 20, 1, 30, 20},             // once
        {50, 20, 0, 30, 20},
        {30, 4, 1.5, 24, 6},  // 1.5 units: per unit, never twice
        {100, 5, 22, 0, 100}, // per-unit exemption above the value: all of it exempt
    };
    for (const Case &c : ruleTCases) {
        SCOPED_TRACE(c.v);
        const Exemption x = ruleT(A(c.v), A(c.e), c.qty);
        EXPECT_EQ(x.subject, A(c.subject));
        EXPECT_EQ(x.exempt, A(c.exempt));
        // Subject and exempt parts must add up to the value, otherwise cents would be lost between
        // them.
        EXPECT_EQ(x.subject + x.exempt, A(c.v));
    }
    // The equated value decides the tests of the subsidy line shares.
    EXPECT_EQ(ruleT(A(250), A(300), 1, A(1000)).subject, A(-50));
    EXPECT_EQ(ruleT(A(250), A(300), 1, A(250)).subject, 0);

    // Rule S is no plain subtraction: 500 with an exemption of 300 gives 0 and not 200, while 1000
    // gives the full 700.
    EXPECT_EQ(ruleS(A(500), A(300)), 0);
    EXPECT_EQ(ruleS(A(1000), A(300)), A(700));
    EXPECT_EQ(ruleS(A(1000), 0), A(1000));
    EXPECT_EQ(ruleS(A(200), A(300)), 0);
}

TEST(Irs, TableChoiceBracketRateAndAmount)
{
    struct T
    {
        const char *civil, *disabled;
        int holders, table;
    };
    // Three holders count like two in the last married case. Combinations that fit no table, such
    // as single with two holders or an empty disabled state, give 0.
    for (const T &t : std::vector<T>{{"S", "N", 1, 1},
                                     {"C", "N", 1, 2},
                                     {"C", "N", 2, 3},
                                     {"V", "S", 0, 4},
                                     {"C", "S", 1, 5},
                                     {"C", "S", 3, 6},
                                     {"S", "N", 2, 0},
                                     {"C", "", 1, 0}})
        EXPECT_EQ(irsTableNumber(QString::fromLatin1(t.civil), QString::fromLatin1(t.disabled), t.holders), t.table)
            << t.civil << t.disabled << t.holders;

    IrsTable table = {
        {1, 0, A(500), {0, 0, 0, 0, 0, 0}},
        {2, A(500), A(1000), {10, 9, 8, 7, 6, 5}},
        {3, A(1000), A(2000), {20, 19, 18, 17, 16, 15}},
    };
    EXPECT_EQ(findBracket(table, A(1000))->detail, 2); // the upper bound is in
    EXPECT_EQ(findBracket(table, A(500))->detail, 1);  // the lower bound is not
    // Above the last bracket there is none, and the same holds for 0 because a lower limit is
    // outside. Callers must expect a null pointer.
    EXPECT_EQ(findBracket(table, A(2000.01)), nullptr);
    EXPECT_EQ(findBracket(table, 0), nullptr);
    EXPECT_DOUBLE_EQ(bracketRate(table[1], 0), 10);
    EXPECT_DOUBLE_EQ(bracketRate(table[1], 3), 7);
    // More dependants than the table has columns take the last rate.
    EXPECT_DOUBLE_EQ(bracketRate(table[1], 7), 5);

    EXPECT_EQ(withholdingAmount(A(1234.56), 10), A(123));       // 123.456
    EXPECT_EQ(withholdingAmount(A(1234.50), 10, A(50)), A(73)); // 123.45 - 50.00
    // The cut to whole euros goes toward zero, so -123.456 becomes -123 and not -124.
    EXPECT_EQ(withholdingAmount(A(-1234.56), 10), A(-123));
}

TEST(Irs, SurtaxSchedule)
{
    struct S
    {
        int year, month;
        bool married;
        double s, rate;
    };
    // Upper limits are inside: 801 pays nothing and 1683 still pays 1 %, while one cent more moves
    // to 1.75 %. Married employees start higher, so 1000 pays nothing. In 2017 the lower incomes
    // drop out first: 2000 stops in July, but 4000 still pays in November and stops in December.
    const std::vector<S> cases = {
        {2016, 5, false, 1000, 1.0},     {2016, 5, false, 801, 0},       {2016, 5, false, 1683, 1.0},
        {2016, 5, false, 1683.01, 1.75}, {2016, 5, false, 5786.01, 3.5}, {2016, 5, true, 1000, 0},
        {2016, 5, true, 1205.01, 1.0},   {2016, 5, true, 20000, 3.5},    {2017, 6, false, 2000, 1.75},
        {2017, 7, false, 2000, 0},       {2017, 11, false, 4000, 3.0},   {2017, 11, true, 11000, 3.5},
        {2017, 12, false, 4000, 0},      {2018, 1, false, 4000, 0},
    };
    for (const S &c : cases)
        EXPECT_DOUBLE_EQ(surtaxRate(c.year, c.month, c.married, A(c.s)), c.rate)
            << c.year << "/" << c.month << " " << c.s;
}

TEST(ReferenceRules, ContributionUnderTheCeiling)
{
    // Above the ceiling the base is the ceiling itself, so 5000 and 6000 both pay 4888.92 x 11 % =
    // 537.78.
    const Contribution capped = employeeContribution({11, A(4888.92)}, A(6000));
    EXPECT_TRUE(capped.charged);
    EXPECT_EQ(capped.base, A(4888.92));
    EXPECT_EQ(capped.amount, A(537.78));
    EXPECT_EQ(employeeContribution({11, A(4888.92)}, A(5000)).amount, A(537.78));

    const Contribution below = employeeContribution({11, A(4888.92)}, A(1000));
    EXPECT_EQ(below.base, A(1000));
    EXPECT_EQ(below.amount, A(110));

    EXPECT_FALSE(employeeContribution({0, A(4888.92)}, A(1000)).charged);
    EXPECT_FALSE(employeeContribution({11, A(4888.92)}, 0).charged);
    // A ceiling of 0 is applied as a limit and does not mean unlimited: the contribution counts as
    // charged, on a base of 0. A rate or an income of 0 is not charged at all.
    const Contribution noCeiling = employeeContribution({11, 0}, A(1000));
    EXPECT_TRUE(noCeiling.charged);
    EXPECT_EQ(noCeiling.base, 0);
    EXPECT_EQ(noCeiling.amount, 0);
}

TEST(ReferenceRules, UnionDues)
{
    UnionDuesRule r;
    r.type = QStringLiteral("2");
    // The brackets overlap between 400 and 500 on purpose, to show which rate applies when both
    // fit.
    r.brackets[0] = {A(100), A(500), 1};
    r.brackets[1] = {A(400), A(900), 2};
    EXPECT_DOUBLE_EQ(unionBracketRate(r, A(450)), 2); // the later bracket wins
    EXPECT_DOUBLE_EQ(unionBracketRate(r, A(400)), 1); // a lower limit is outside its bracket
    EXPECT_DOUBLE_EQ(unionBracketRate(r, A(900)), 2); // an upper limit is inside
    EXPECT_DOUBLE_EQ(unionBracketRate(r, A(900.01)), 0);
    EXPECT_DOUBLE_EQ(unionBracketRate(r, A(100)), 0);
    EXPECT_EQ(unionDuesByBracket(r, A(450)), A(9));
    // A negative base fits no bracket, so the dues are 0 and never negative.
    EXPECT_EQ(unionDuesByBracket(r, A(-10)), 0);

    struct Case
    {
        double lo1, hi1, rate1, lo2, hi2, rate2, base, dues;
    };
    // The rate applies to the whole base and not to the part above the limit: 800 lies in both
    // brackets and pays 1.5 %, which is 12.00. At 1000 the first bracket still gives 10.00, and
    // one cent more doubles the dues.
    const Case cases[] = {
        {0, 1000, 1, 500, 2000, 1.5, 800, 12.00},    {0, 1000, 1, 500, 2000, 1.5, 500, 5.00},
        {0, 1000, 1, 500, 2000, 1.5, 2000, 30.00},   {0, 1000, 1, 1000, 2000, 2, 1000, 10.00},
        {0, 1000, 1, 1000, 2000, 2, 1000.01, 20.00},
    };
    for (const Case &c : cases) {
        UnionDuesRule u;
        u.brackets[0] = {A(c.lo1), A(c.hi1), c.rate1};
        u.brackets[1] = {A(c.lo2), A(c.hi2), c.rate2};
        EXPECT_EQ(unionDuesByBracket(u, A(c.base)), A(c.dues)) << c.base;
    }

    UnionDuesRule fixed;
    fixed.type = QStringLiteral("1");
    fixed.fixedDues = A(10);
    EXPECT_TRUE(fixed.isFixed());
    // Fixed dues take no base, so the caller has to ask isFixed() first and choose between the two
    // functions.
    EXPECT_EQ(fixedUnionDues(fixed), A(10));
}
