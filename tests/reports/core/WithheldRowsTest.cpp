// The rows of the withheld amounts: every regime's social security on a row of its own,
// apart from the tax rows, from the other regimes and from any transaction.
#include "reports/core/WithheldRows.h"

#include <QSet>

#include <gtest/gtest.h>

#include <limits>

using namespace zz::reports;

TEST(WithheldRows, EveryRegimeHasARowOfItsOwn)
{
    // The first ten keep the numbers files and readers know.
    for (int regime = 1; regime <= 10; ++regime)
        EXPECT_EQ(socialSecurityRow(regime), 990 + regime);
    const QSet<int> taxes{kTrsIrs, kTrsIrsExtra, kTrsIrsLiberal, kTrsIrsExtraLiberal, kTrsUnion};
    QSet<int> seen;
    for (int regime = 1; regime <= 99999; ++regime) {
        const std::optional<int> row = socialSecurityRow(regime);
        ASSERT_TRUE(row.has_value()) << regime;
        ASSERT_FALSE(taxes.contains(*row)) << regime;
        ASSERT_FALSE(seen.contains(*row)) << regime;
        ASSERT_TRUE(isSocialSecurityRow(*row)) << regime;
        // Above the first ten, above every transaction number (a smallint).
        if (regime > 10) {
            ASSERT_GT(*row, std::numeric_limits<qint16>::max()) << regime;
        }
        seen.insert(*row);
    }
    for (int trsnro :
         {1, 171, 311, 990, 1001, 1005, 32767, kTrsIrs, kTrsIrsExtra, kTrsIrsLiberal, kTrsIrsExtraLiberal, kTrsUnion})
        EXPECT_FALSE(isSocialSecurityRow(trsnro)) << trsnro;
    // A code whose row would not fit an int has none.
    EXPECT_FALSE(socialSecurityRow(std::numeric_limits<int>::max()).has_value());
}
