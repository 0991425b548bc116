// The cost-centre map's range of centres, compared by character codes.
#include "reports/core/CostCentreEarningsRules.h"

#include <gtest/gtest.h>

using namespace zz::reports;

TEST(CostCentreEarnings, CentreRangeByCharacterCodes)
{
    EXPECT_TRUE(centreInRange(QStringLiteral("CC1"), QStringLiteral("CC1"), QStringLiteral("CC1")));
    // Trailing blanks do not count, and both ends belong to the range.
    EXPECT_TRUE(centreInRange(QStringLiteral("CC1  "), QStringLiteral("CC1"), QStringLiteral("CC1")));
    // An empty centre sorts before "A"; it is inside only when the lower end is empty too.
    EXPECT_FALSE(centreInRange(QStringLiteral(""), QStringLiteral("A"), QStringLiteral("ZZZZZZZZZZ")));
    EXPECT_TRUE(centreInRange(QStringLiteral(""), QStringLiteral(""), QStringLiteral("ZZZZZZZZZZ")));
    // Case matters: lower-case letters have higher codes than "Z".
    EXPECT_FALSE(centreInRange(QStringLiteral("a1"), QStringLiteral("A"), QStringLiteral("ZZZZZZZZZZ")));
    EXPECT_TRUE(centreInRange(QStringLiteral("B-2"), QStringLiteral("B"), QStringLiteral("B1"))); // '-' before '1'
}
