// The annual analyses' hours as shown.
#include "reports/core/AnnualAbsenceRules.h"

#include <gtest/gtest.h>

using namespace zz::reports;

// Rounds to two decimals and drops trailing zeros and a lone 0 before the comma; zero hours give
// an empty text.
TEST(AnnualAbsence, HoursText)
{
    EXPECT_EQ(hoursText(0), QString());
    EXPECT_EQ(hoursText(0.5), QStringLiteral(",5"));
    EXPECT_EQ(hoursText(13.3333), QStringLiteral("13,33"));
    EXPECT_EQ(hoursText(1234.5), QStringLiteral("1234,5"));
    EXPECT_EQ(hoursText(16), QStringLiteral("16"));
    EXPECT_EQ(hoursText(-0.25), QStringLiteral("-,25"));
}
