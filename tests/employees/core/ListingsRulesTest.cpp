// The employee listings on values: the cost-centre bounds, the base salaries and the keys of
// the coded fields' designations.
#include "employees/core/ListingsRules.h"
#include "platform/Format.h"

#include <gtest/gtest.h>

using namespace zz;
using namespace zz::employees;

// Bounds are compared as text, not as numbers or by locale. "1" is a prefix of "10" and sorts
// before it, "a" (code 97) comes after "Z" (code 90), and an empty lower bound precedes
// everything.
TEST(ListingsRules, CostCentreBoundsCompareByCharacterCodes)
{
    EXPECT_TRUE(costCentreBoundsInOrder(QStringLiteral("1"), QStringLiteral("10")));
    EXPECT_FALSE(costCentreBoundsInOrder(QStringLiteral("10"), QStringLiteral("1")));
    EXPECT_FALSE(costCentreBoundsInOrder(QStringLiteral("a"), QStringLiteral("Z")));
    EXPECT_TRUE(costCentreBoundsInOrder(QString(), QStringLiteral("ZZZZZZZZZZ")));
}

TEST(ListingsRules, BaseSalaryIsTheLastVbRowByTransactionAndTotalsEveryOne)
{
    const QHash<int, QString> family{
        {901, QStringLiteral("VB")}, {902, QStringLiteral("VB")}, {905, QStringLiteral("PR")}};
    // In no order; 909 is not in the table, 905 is another family.
    constexpr Money::Amount euro = Money::kUnit;
    // Employee (1, 3) has two "VB" rows, 901 and 902. The shown salary is 200 because 902 is the
    // higher transaction, even though its row comes first, and the total is 1000 + 200 = 1200. The
    // 50 and the 70 count in neither.
    const QHash<EmployeeKey, BaseSalary> s = baseSalaries({{1, 3, 902, 200 * euro},
                                                           {1, 3, 909, 50 * euro},
                                                           {1, 3, 901, 1000 * euro},
                                                           {1, 3, 905, 70 * euro},
                                                           {2, 3, 905, 10 * euro},
                                                           {1, 4, 901, 800 * euro}},
                                                          family);
    ASSERT_TRUE(s.contains(employeeKey(1, 3)));
    // The fallback of -1 makes a missing salary fail the comparison instead of reading an empty
    // optional.
    EXPECT_EQ(s[employeeKey(1, 3)].shown.value_or(-1), 200 * euro);
    EXPECT_EQ(s[employeeKey(1, 3)].total, 1200 * euro);
    EXPECT_EQ(s[employeeKey(1, 4)].shown.value_or(-1), 800 * euro);
    // An employee whose rows are all of other families gets no entry at all, rather than one with
    // a zero total.
    EXPECT_FALSE(s.contains(employeeKey(2, 3)));
    // The key depends on the order of its two numbers, so swapping them must not reach another
    // employee's salary.
    EXPECT_NE(employeeKey(1, 3), employeeKey(3, 1));
}

TEST(ListingsRules, BaseSalaryTotalIsExactWhereADoubleSumFallsShortOfTheHalfCent)
{
    // 0.335 + 0.47 + 0.1 in doubles is 0.9049999999999999, which prints "0,90".
    const QHash<EmployeeKey, BaseSalary> s = baseSalaries(
        {{1, 1, 1, Money::amountOf(0.335)}, {1, 1, 2, Money::amountOf(0.47)}, {1, 1, 3, Money::amountOf(0.1)}},
        {{1, QStringLiteral("VB")}, {2, QStringLiteral("VB")}, {3, QStringLiteral("VB")}});
    // Amounts are integers with four decimals: 3350 + 4700 + 1000 = 9050, which is exactly 0.9050.
    // The half cent survives the sum and the printed value rounds up to "0,91".
    EXPECT_EQ(s[employeeKey(1, 1)].total, 9050);
    EXPECT_EQ(zz::Format::money(Money::toDouble(s[employeeKey(1, 1)].total)), QStringLiteral("0,91"));
}

TEST(ListingsRules, LookupsKeyNumericCodesByTheirValue)
{
    ListingLookups lk;
    // The flag passed here must match the one given to keyOf. With true, "007", the number 7 and "
    // 7" share one key; with false the text stays as it is, so "0070" is found and "70" is not.
    QHash<QString, QString> &cat = lk.freshTable(QStringLiteral("CATEGORIA"), true);
    cat.insert(ListingLookups::keyOf(QStringLiteral("007"), true), QStringLiteral("Escriturário"));
    QHash<QString, QString> &post = lk.freshTable(QStringLiteral("CODPOSTAL"), false);
    post.insert(ListingLookups::keyOf(QStringLiteral("0070"), false), QStringLiteral("Lisboa"));
    EXPECT_EQ(lk.find(QStringLiteral("CATEGORIA"), 7), QStringLiteral("Escriturário"));
    EXPECT_TRUE(lk.has(QStringLiteral("CATEGORIA"), QStringLiteral(" 7")));
    EXPECT_EQ(lk.find(QStringLiteral("CODPOSTAL"), QStringLiteral("0070")), QStringLiteral("Lisboa"));
    EXPECT_TRUE(lk.find(QStringLiteral("CODPOSTAL"), QStringLiteral("70")).isEmpty());
    // A null value, the number 0 and the text "0" must all come back as having no designation.
    for (const QVariant &none : {QVariant(), QVariant(0), QVariant(QStringLiteral("0"))})
        EXPECT_FALSE(lk.has(QStringLiteral("CATEGORIA"), none));
    EXPECT_TRUE(lk.find(QStringLiteral("BANCO"), 1).isEmpty()); // a table never read
    // A fresh read forgets the former codes.
    lk.freshTable(QStringLiteral("CATEGORIA"), true);
    EXPECT_FALSE(lk.has(QStringLiteral("CATEGORIA"), 7));
}
