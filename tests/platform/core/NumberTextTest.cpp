// Numbers typed or read from a cell.
#include "platform/NumberText.h"

#include <gtest/gtest.h>

using namespace zz::NumberText;

// Either separator is accepted, but only one per number: "1.234,5" is refused instead of guessing
// which mark groups thousands. Spaces around the number are ignored, and a missing digit on one
// side of the separator is allowed.
TEST(NumberText, DecimalsWithEitherSeparatorAndASign)
{
    struct Case
    {
        // An empty optional means refused text, which keeps it apart from "0", a valid zero.
        const char *text;
        std::optional<double> number;
    };
    for (const Case &c : std::vector<Case>{{"8,5", 8.5},
                                           {"8.5", 8.5},
                                           {" -3 ", -3.0},
                                           {"+2,25", 2.25},
                                           {"0", 0.0},
                                           {",5", 0.5},
                                           {"12.", 12.0},
                                           {"", std::nullopt},
                                           {"-", std::nullopt},
                                           {"1.234,5", std::nullopt},
                                           {"1e3", std::nullopt},
                                           {"8 h", std::nullopt},
                                           {"--3", std::nullopt},
                                           {"٣", std::nullopt}})
        EXPECT_EQ(toNumber(QString::fromUtf8(c.text)), c.number) << c.text;
}

// "1,0" is refused although its value is whole: a separator is enough to reject it. The 20-digit
// case exceeds the largest qint64, 9223372036854775807, and must come back empty, not clipped or
// wrapped. Leading zeros do not switch to octal, so "007" is 7.
TEST(NumberText, WholeNumbersRefuseDecimalsAndOverflow)
{
    struct Case
    {
        const char *text;
        std::optional<qint64> number;
    };
    for (const Case &c : std::vector<Case>{{"15", 15},
                                           {"-3", -3},
                                           {"+7", 7},
                                           {"007", 7},
                                           {"1.5", std::nullopt},
                                           {"1,0", std::nullopt},
                                           {"", std::nullopt},
                                           {"12a", std::nullopt},
                                           {"99999999999999999999", std::nullopt}})
        EXPECT_EQ(toWhole(QString::fromUtf8(c.text)), c.number) << c.text;
}
