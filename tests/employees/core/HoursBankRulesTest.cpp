// The bank of hours on values: the hours typed, their sign, the opening checks and the
// running balance.
#include "employees/core/HoursBankRules.h"

#include <gtest/gtest.h>

using namespace zz::employees;

// Checks the hours bank without a database: typed text becomes positive hours or is refused, the
// kind then gives them their sign, and signed hours feed a running balance. The setup check
// returns the message of the first problem found, or an empty one when both transactions are
// usable.
TEST(HoursBankRules, HoursMustBeAboveZeroAndDebitsAreNegative)
{
    EXPECT_EQ(validHours(QStringLiteral("2,5")), 2.5);
    EXPECT_EQ(validHours(QStringLiteral("8")), 8.0);
    for (const char *refused : {"0", "-2", "", "abc", "0,0"})
        EXPECT_FALSE(validHours(QString::fromLatin1(refused))) << refused;
    EXPECT_EQ(signedHours(QStringLiteral("D"), 2.5), -2.5);
    EXPECT_EQ(signedHours(QStringLiteral("C"), 2.5), 2.5);
    EXPECT_EQ(duplicateHoursMessage(QStringLiteral("D")), kMsgJaExisteDebito);
}

// The order of the checks is part of the result: with both kinds missing, the debit message wins.
// A code of 0 is refused even when a kind is supplied, and a debit must be of kind D and a credit
// of kind A.
TEST(HoursBankRules, TransactionsMessageChecksEachInTurn)
{
    const TransactionKind deduction{QStringLiteral("D"), QStringLiteral("Débito")};
    const TransactionKind earning{QStringLiteral("A"), QStringLiteral("Crédito")};
    const std::optional<TransactionKind> missing;
    const struct
    {
        int debit;
        std::optional<TransactionKind> debitKind;
        int credit;
        std::optional<TransactionKind> creditKind;
        QString message;
    } cases[] = {{0, deduction, 71, earning, kMsgDebitoNaoParametrizado},
                 {70, deduction, 0, earning, kMsgCreditoNaoParametrizado},
                 {70, missing, 71, missing, kMsgDebitoNaoParametrizado},
                 {70, earning, 71, earning, kMsgDebitoMalParametrizado},
                 {70, deduction, 71, missing, kMsgCreditoNaoParametrizado},
                 {70, deduction, 71, deduction, kMsgCreditoMalParametrizado},
                 {70, deduction, 71, earning, QString()}};
    for (const auto &c : cases)
        EXPECT_EQ(hoursTransactionsMessage(c.debit, c.debitKind, c.credit, c.creditKind), c.message)
            << c.debit << "/" << c.credit;
}

// The balance accumulates in row order, so a row left out of the result still counts towards later
// ones: 4 - 1.5 = 2.5, then 2.5 - 2 = 0.5.
TEST(HoursBankRules, OnlyTheBalancesThatMovedAreWrittenAgain)
{
    // Signed hours 4, -1.5, -2: balances 4, 2.5, 0.5. The first is stored right, the second
    // never computed, the third stale.
    const std::vector<HoursBalanceRow> rows{
        {QDate(2024, 3, 5), 71, 4, 4.0}, {QDate(2024, 3, 5), 70, -1.5, QVariant()}, {QDate(2024, 3, 8), 70, -2, 7.0}};
    // A null stored balance counts as moved, so the second row is returned along with the third,
    // whose 7.0 differs from 0.5.
    const std::vector<HoursBalanceChange> changes = hoursBalanceChanges(rows);
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].trsnro.toInt(), 70);
    EXPECT_EQ(changes[0].data.toDate(), QDate(2024, 3, 5));
    EXPECT_EQ(changes[0].saldo, 2.5);
    EXPECT_EQ(changes[1].data.toDate(), QDate(2024, 3, 8));
    EXPECT_EQ(changes[1].saldo, 0.5);
    EXPECT_TRUE(hoursBalanceChanges({}).empty());
}
