// The rows of the withheld amounts: every regime's social security on a row of its own,
// apart from the tax rows, from the other regimes and from any transaction; their codes are
// the ones no transaction may take.
#include "tables/core/ReservedCodes.h"

#include <QSet>

#include <gtest/gtest.h>

#include <limits>

using namespace zz::tables;

TEST(ReservedCodes, EveryRegimeHasARowOfItsOwn)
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

TEST(ReservedCodes, TheReservedCodesAreExactlyTheRowsATransactionCouldMeet)
{
    // Every row a receipt's withheld amounts go to, for any regime a transaction number could
    // reach, is reserved; nothing else a transaction may be coded with is.
    QSet<int> rows{kTrsIrs, kTrsIrsExtra, kTrsIrsLiberal, kTrsIrsExtraLiberal, kTrsUnion};
    for (int regime = -5; regime <= 99999; ++regime)
        if (const std::optional<int> row = socialSecurityRow(regime); row && *row <= 32767)
            rows.insert(*row);
    QList<int> reserved;
    for (int code = -32768; code <= 32767; ++code) {
        EXPECT_EQ(isReservedCode(code), rows.contains(code)) << code;
        if (isReservedCode(code))
            reserved << code;
    }
    EXPECT_EQ(reserved, (QList<int>{991, 992, 993, 994, 995, 996, 997, 998, 999, 1000, 1010, 1011, 1020, 1021, 1030}));
    EXPECT_EQ(reservedCodesText(), QStringLiteral("991 a 1000, 1010, 1011, 1020, 1021 e 1030"));
    // A regime below 1 does not exist: no row, rather than one among the transactions' (990, 985).
    EXPECT_FALSE(socialSecurityRow(0).has_value());
    EXPECT_FALSE(socialSecurityRow(-5).has_value());
}
