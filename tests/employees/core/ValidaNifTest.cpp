// The tax number's check digit.
#include "employees/core/ValidaNif.h"

#include <gtest/gtest.h>

using namespace zz::employees;

TEST(ValidaNif, CheckDigitAndShape)
{
    struct Case
    {
        const char *nif;
        bool valid;
    };
    const Case cases[] = {
        {"123456789", true},                // S = 156, r = 2, check 9
        {"123456780", false},               // wrong check digit
        {"012345678", false},               // a leading 0 is refused
        {"12345678", false},                // eight digits
        {"12345678A", false},               // a letter
        {"1234567890", false},              // ten digits
        {"100000010", true},                // r = 0: check 0
        {"100000100", true},                // r = 1: check 0
        {"100000101", false},               // r = 1 wants 0
        {"500000000", true},   {"", false}, // the routine itself wants nine digits; the field lets empty pass
    };
    for (const Case &c : cases)
        EXPECT_EQ(ValidaNif(QString::fromLatin1(c.nif)), c.valid) << c.nif;
}

TEST(ValidaNif, SoDigitos)
{
    EXPECT_TRUE(SoDigitos(QString()));
    EXPECT_TRUE(SoDigitos(QStringLiteral("0123456789")));
    EXPECT_FALSE(SoDigitos(QStringLiteral("12 3")));
    EXPECT_FALSE(SoDigitos(QStringLiteral("１２"))); // full-width digits are not "0".."9"
    EXPECT_FALSE(SoDigitos(QStringLiteral("-1")));
}
