// The social security map's rules on the lines as read: what a line adds to its worker row,
// the rows by employee and nature, and the regimes' contributions.
#include "legalmaps/core/SocialSecurityMapRules.h"

#include <gtest/gtest.h>

using namespace zz::legalmaps::socialsecurity;

TEST(SocialSecurityMapRules, LineAmounts)
{
    const Transaction earning = transactionOf(QStringLiteral("A"), QStringLiteral("P"), 1, 0);
    // The nature "R " on an earning makes the line count only above its exempt part: 120.50 less
    // 100.25 leaves 2025 cents.
    const Transaction subject = transactionOf(QStringLiteral("A"), QStringLiteral("R "), 1, 0);
    const Transaction deduction = transactionOf(QStringLiteral("D"), QStringLiteral("P"), 1, 0);
    const Transaction excluded = transactionOf(QStringLiteral("A"), QStringLiteral("P"), 23, 0);
    // The transaction number passed as the base salary's. A line with this number counts 30 days
    // in place of its own 22; the other cases use 5 to stay clear of that rule.
    const int base = 1;
    struct Case
    {
        const char *what;
        Transaction t;
        Line line;
        // No value means that the line adds nothing to the map, which is not the same as an amount
        // of zero.
        std::optional<LineAmount> expected;
    };
    // Amounts round half up to whole cents, so 100.005 gives 10001. A deduction takes its
    // discount, not its 9 of earnings, and turns both cents and days negative.
    const Case cases[] = {
        {"earning, its map days", earning, {5, true, 100.005, 7, 0, 12}, LineAmount{10001, 12}},
        {"base salary counts 30 days", earning, {base, true, 850, 0, 0, 22}, LineAmount{85000, 30}},
        {"negative map days count none", earning, {5, true, 10, 0, 0, -3}, LineAmount{1000, 0}},
        {"deduction: its discount, negative", deduction, {5, true, 9, 40.5, 0, 2}, LineAmount{-4050, -2}},
        {"off the social security", earning, {5, false, 100, 0, 0, 0}, std::nullopt},
        {"calculation 23", excluded, {5, true, 100, 0, 0, 0}, std::nullopt},
        {"subject: the part above the exempt one", subject, {5, true, 120.5, 0, 100.25, 0}, LineAmount{2025, 0}},
        {"subject: not above the exempt part", subject, {5, true, 100.25, 0, 100.25, 0}, std::nullopt},
    };
    for (const Case &c : cases) {
        const std::optional<LineAmount> got = lineAmount(c.t, c.line, base);
        ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.what;
        if (got) {
            EXPECT_EQ(got->cents, c.expected->cents) << c.what;
            EXPECT_EQ(got->days, c.expected->days) << c.what;
        }
    }
}

TEST(SocialSecurityMapRules, NaturesAndSigns)
{
    // A nature of one letter is kept right-aligned in two characters, so "P" and "P " meet as the
    // same key; one of two letters is left as it is.
    EXPECT_EQ(storedNature(QStringLiteral("P")), QStringLiteral(" P"));
    EXPECT_EQ(storedNature(QStringLiteral("P ")), QStringLiteral(" P"));
    EXPECT_EQ(storedNature(QStringLiteral("PR")), QStringLiteral("PR"));
    EXPECT_TRUE(transactionOf(QStringLiteral("A"), QStringLiteral(" A"), 0, 0).subject);
    EXPECT_FALSE(transactionOf(QStringLiteral("D"), QStringLiteral("AR"), 0, 0).subject);
    EXPECT_EQ(sign(true), QStringLiteral("-"));
    EXPECT_EQ(sign(false), QStringLiteral("0"));
    EXPECT_TRUE(withoutNumber(QString()));
    EXPECT_TRUE(withoutNumber(QStringLiteral("000000000")));
    EXPECT_FALSE(withoutNumber(QStringLiteral("12345678901")));
}

TEST(SocialSecurityMapRules, WorkerRowsAndContributions)
{
    WorkerRows rows;
    rows.add(7, 0, 1, {1000, 30});
    rows.add(3, 1, 1, {500, 10});
    rows.add(7, 0, 2, {200, 0});
    rows.add(7, 0, 1, {-1000, -30}); // a second line of the same nature sums into its row
    // Four lines make three rows, in the order first added and not by employee number. The row
    // whose lines cancel out, 1000 less 1000, stays in the list at zero.
    ASSERT_EQ(rows.rows().size(), 3u);
    EXPECT_EQ(rows.rows()[0].employee, 7);
    EXPECT_EQ(rows.rows()[0].cents, 0);
    EXPECT_EQ(rows.rows()[0].days, 0);
    EXPECT_EQ(rows.rows()[1].employee, 3);
    EXPECT_EQ(rows.rows()[2].nature, 2);

    // The second number given to rows.add is a position in this vector, not the regime's 10 or 20.
    // Employee 7 counts once in the first regime, through the row of nature 2 with its 200 cents.
    std::vector<Regime> regimes{{10, 34.75, 0, 0}, {20, 0, 0, 0}};
    countWorkers(regimes, rows.rows()); // the row summing to nothing is not a worker
    EXPECT_EQ(regimes[0].workers, 1);
    EXPECT_EQ(regimes[1].workers, 1);

    // The contribution rounds once, on the whole total; no rate, none.
    EXPECT_DOUBLE_EQ(contribution({10, 34.75, 123457, 1}), 429.01);
    // 12.5% of 1000.50 is 125.0625, which rounds to 125.06 and keeps the minus sign of the total.
    EXPECT_DOUBLE_EQ(contribution({10, 12.5, -100050, 1}), -125.06);
    // A rate of zero gives no contribution, even on a total of 5000.00.
    EXPECT_DOUBLE_EQ(contribution({20, 0, 500000, 1}), 0);
}
