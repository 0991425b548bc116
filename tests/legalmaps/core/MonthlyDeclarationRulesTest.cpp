// The monthly declaration's rules on amounts: shares of the withholdings and the subject and
// not-subject parts of an earning line.
#include "legalmaps/core/MonthlyDeclarationRules.h"

#include <gtest/gtest.h>

using namespace zz::legalmaps;

TEST(MonthlyDeclarationRules, SharesAndLineRules)
{
    using zz::Money::amountOf;
    auto share = [](double amount, double part, double base) {
        return zz::Money::toDouble(declarationShare(amountOf(amount), amountOf(part), amountOf(base)));
    };
    EXPECT_DOUBLE_EQ(share(300, 1000, 2000), 150);
    EXPECT_DOUBLE_EQ(share(300, 1000, 3000), 100);
    EXPECT_DOUBLE_EQ(share(0.25, 1, 2), 0.13);   // half a cent goes up
    EXPECT_DOUBLE_EQ(share(-0.25, 1, 2), -0.13); // and away from zero below
    EXPECT_DOUBLE_EQ(share(300, 0, 2000), 0);
    EXPECT_DOUBLE_EQ(share(300, -100, 0), 0); // no base: no division
    // A third of a cent's worth of shares rounds once, on the whole share.
    EXPECT_DOUBLE_EQ(share(100, 1, 3), 33.33);
    EXPECT_DOUBLE_EQ(share(0.05, 1, 2), 0.03);
    // Working year: an exempt part of 0 or less leaves the whole; one covering it leaves nothing.
    EXPECT_EQ(subjectWorkingYear(amountOf(7.63), amountOf(4.27)), amountOf(3.36));
    EXPECT_EQ(subjectWorkingYear(amountOf(7.63), amountOf(-1)), amountOf(7.63));
    EXPECT_EQ(subjectWorkingYear(amountOf(4), amountOf(4.27)), 0);
    // Earlier year: only an exempt part of exactly 0 leaves the whole.
    EXPECT_EQ(subjectEarlierYear(amountOf(7.63), 0), amountOf(7.63));
    EXPECT_EQ(subjectEarlierYear(amountOf(7.63), amountOf(-1)), amountOf(8.63));
    EXPECT_EQ(notSubject(amountOf(7.63), amountOf(4.27)), amountOf(4.27));
    EXPECT_EQ(notSubject(amountOf(4), amountOf(4.27)), amountOf(4));
}
