// The movement's rules on values: the percentage a store keeps, the limits of a day's
// number and the captions of the day register.
#include "payroll/core/MovementRules.h"

#include <gtest/gtest.h>

#include <vector>

using namespace zz::payroll;

TEST(MovementRules, PercentageRuleAndLimitsOfADay)
{
    // A percentage above zero is kept. Zero takes the second argument and a negative one takes the
    // third.
    EXPECT_DOUBLE_EQ(storedPerc(30, 150, 7), 30);
    EXPECT_DOUBLE_EQ(storedPerc(0, 150, 7), 150);
    EXPECT_DOUBLE_EQ(storedPerc(-5, 150, 7), 7);

    struct Case
    {
        int code;
        double number;
        const char *message;
    };
    // The 8 passed below is the limit of hours, and 8 itself is allowed. Code 21 has both checks:
    // 2 breaks the rule of one day, while 9 is over the limit and gets the hours message instead.
    // Codes 16 and 8 have no limit here.
    for (const Case &k : std::vector<Case>{
             {3, 8, ""},
             {3, 8.5, "Nº de Horas não pode exceder : 8 Hrs"},
             {5, 1, ""},
             {5, 2, "Nº de Dias tem de ser = 1"},
             {21, 2, "Nº de Dias tem de ser = 1"},
             {21, 9, "Nº de Horas não pode exceder : 8 Hrs"},
             {16, -3, ""},
             {8, 500, ""},
         })
        EXPECT_EQ(checkDayNumber(k.code, k.number, 8), QString::fromUtf8(k.message)) << k.code << " " << k.number;

    EXPECT_EQ(calcCode(16)->dayCaption, QStringLiteral("Nº Horas : "));
    EXPECT_EQ(calcCode(19)->dayCaption, QStringLiteral("Nº Dias : "));
    EXPECT_EQ(calcCode(20)->dayCaption, QStringLiteral("Quantid.: "));
    EXPECT_EQ(calcCode(13)->dayCaption, QStringLiteral("(%) : "));
    // An unknown code gives a null pointer, so a caller must test it before reading a caption.
    EXPECT_EQ(calcCode(0), nullptr);
}
