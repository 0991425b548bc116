// The yearly maps' incidence of a receipt line and the surtax map's grouping by deadline.
#include "legalmaps/core/YearMapRules.h"
#include "legalmaps/core/SurtaxRules.h"

#include <gtest/gtest.h>

using namespace zz::legalmaps;
using zz::Money::amountOf;

TEST(YearMapRules, IncidenceOfALineComparesTheExemptPartInCents)
{
    struct Case
    {
        const char *tipo;
        double abono, desconto, exempt, incidence;
    };
    // Rounding comes before comparing: 0.004 becomes 0 and leaves the whole 100, while 99.996
    // becomes 100.00 and leaves nothing. A deduction counts its full discount as negative, its
    // exempt part of 3 ignored, and type E gives zero even with both amounts filled in.
    for (const Case &c : {Case{"A", 100, 0, 0, 100}, Case{"A", 100, 0, 30.25, 69.75},
                          Case{"A", 100, 0, 0.004, 100}, // under half a cent: no exempt part
                          Case{"A", 100, 0, -5, 100}, Case{"A", 100, 0, 100.004, 0}, // reaches the earning in cents
                          Case{"A", 100, 0, 99.996, 0}, Case{"D", 0, 12.5, 3, -12.5}, Case{"E", 100, 12.5, 0, 0}}) {
        EXPECT_EQ(
            irsIncidence(QString::fromLatin1(c.tipo), amountOf(c.abono), amountOf(c.desconto), amountOf(c.exempt)),
            amountOf(c.incidence))
            << c.tipo << " " << c.abono << " " << c.exempt;
    }
}

TEST(SurtaxRules, ReceiptsGroupByDeadlineInTheOrderTaken)
{
    SurtaxMap map;
    const QDate d1(2024, 3, 9), d2(2024, 3, 13);
    // Amounts are whole cents, and the caller supplies the deadline that groups the receipts: 1250
    // and 300 make 1550 under the first, and the -50 of the second brings the map to 1500.
    addSurtaxReceipt(map, {QDate(2024, 3, 1), 1, 1, QStringLiteral("Ana"), 1250, true}, d1);
    addSurtaxReceipt(map, {QDate(2024, 3, 1), 1, 2, QString(), 300, false}, d1);
    addSurtaxReceipt(map, {QDate(2024, 3, 5), 1, 1, QStringLiteral("Ana"), -50, true}, d2);
    ASSERT_EQ(map.deadlines.size(), 2u);
    EXPECT_EQ(map.deadlines[0].deadline, d1);
    EXPECT_EQ(map.deadlines[0].receipts.size(), 2u);
    EXPECT_EQ(map.deadlines[0].totalCents, 1550);
    EXPECT_EQ(map.deadlines[1].totalCents, -50);
    EXPECT_EQ(map.totalCents, 1500);
    // A receipt whose last field is false is listed here in addition to its deadline's group, so
    // its 300 cents stay in the totals.
    ASSERT_EQ(map.openReceipts.size(), 1u);
    EXPECT_EQ(map.openReceipts[0].employee, 2);
}
