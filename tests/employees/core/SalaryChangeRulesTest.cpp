// The raise of one salary and the totals of a simulation.
#include "employees/core/SalaryChangeRules.h"

#include <gtest/gtest.h>

using namespace zz::employees;

TEST(SalaryRules, RaiseAndTotals)
{
    struct Case
    {
        double valor, perc, amount;
        // No value means no raise: neither a positive percentage nor an amount was given. When
        // both are given the amount wins, so 1000 with 2.5 % and 30 gives 1030, not 1025. 1020.50
        // at 1 % is 1030.705, which rounds up to 1030.71.
        std::optional<double> expected;
    } cases[] = {{1000.00, 2.5, 0, 1025.00}, {1000.00, 0, 30, 1030.00},     {1000.00, 2.5, 30, 1030.00},
                 {1020.50, 1, 0, 1030.71},   {1000.00, 0, 0, std::nullopt}, {1000.00, -5, 0, std::nullopt}};
    using zz::Money::amountOf;
    for (const Case &c : cases) {
        const std::optional<zz::Money::Amount> expected =
            c.expected ? std::optional(amountOf(*c.expected)) : std::nullopt;
        EXPECT_EQ(raisedSalary(amountOf(c.valor), c.perc, amountOf(c.amount)), expected)
            << c.valor << " " << c.perc << " " << c.amount;
    }
    // 1100 x 14 months = 15400 a year, and 15400 / 11 = 1400.
    const SalaryTotals t = salaryTotals(amountOf(1100));
    EXPECT_EQ(t.monthly, amountOf(1100));
    EXPECT_EQ(t.annual, amountOf(15400));
    EXPECT_EQ(t.x14by11, amountOf(1400));
    EXPECT_EQ(salaryTotals(0).annual, 0);
    // The monthly total is rounded to the cent, with the half cent going up.
    EXPECT_EQ(salaryTotals(amountOf(1234.565)).monthly, amountOf(1234.57));
}
