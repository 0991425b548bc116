// The posting file's amount field.
#include "payments/core/SapPostingFields.h"

#include <gtest/gtest.h>

using namespace zz::payments;

// The field is 15 characters: a sign place, eleven zero-padded integer digits, the separator and
// two decimals. The flag alone puts a minus before a positive amount.
TEST(SapAmountField, SidesSignsAndFit)
{
    EXPECT_EQ(sapAmountField(1234.56, false), QStringLiteral(" 00000001234.56"));
    EXPECT_EQ(sapAmountField(1234.56, true), QStringLiteral("-00000001234.56"));
    // A negative amount goes on the other side with its magnitude.
    EXPECT_EQ(sapAmountField(-50, false), QStringLiteral("-00000000050.00"));
    EXPECT_EQ(sapAmountField(-50, true), QStringLiteral(" 00000000050.00"));
    // Half a cent rounds up to 0.01 instead of vanishing.
    EXPECT_EQ(sapAmountField(0.005, false), QStringLiteral(" 00000000000.01"));
    EXPECT_EQ(sapAmountField(1234.5, false, QLatin1Char(',')), QStringLiteral(" 00000001234,50"));
    EXPECT_EQ(sapAmountField(99999999999.99, false), QStringLiteral(" 99999999999.99"));
    // Twelve integer digits do not fit, so the result is empty, never a cut amount.
    EXPECT_EQ(sapAmountField(100000000000.0, false), QString());
    EXPECT_EQ(sapAmountField(-100000000000.0, true), QString());
}
