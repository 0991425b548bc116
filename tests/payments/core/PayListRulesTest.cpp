// What a pay list pays of the period's receipts, by the employee's payment method now, and
// which receipts a cheque run numbers.
#include "payments/core/PayListRules.h"
#include "payments/core/ChequeLayout.h"

#include <gtest/gtest.h>

using namespace zz::payments;
using zz::Money::toAmount;

namespace {

const QString kNib = QStringLiteral("000201231234567890154");

PayListReceipt receipt(int recNro, int funcNro, const char *recMethod, const char *empMethod, double net)
{
    PayListReceipt r;
    r.recNro = recNro;
    r.funcNro = funcNro;
    r.recMethod = QString::fromLatin1(recMethod);
    r.empMethod = QString::fromLatin1(empMethod);
    r.net = toAmount(net);
    r.found = true;
    r.nome = QStringLiteral("F%1").arg(funcNro);
    r.conta = kNib + QStringLiteral("   ");
    return r;
}

} // namespace

TEST(PayListRules, TheEmployeesMethodNowDecidesAndAMovedReceiptIsNamed)
{
    const std::vector<PayListReceipt> receipts{
        receipt(1, 1, "T", "T", 100.10), receipt(2, 2, "T", "D", 50), receipt(3, 3, "D", "D", 70.20),
        receipt(4, 4, "C", "D", 30),     receipt(5, 5, "T", "T", 0),  receipt(6, 1, "T", "T", 9),
        receipt(7, 6, "D", "T", 0.30),
    };
    struct Case
    {
        PayType type;
        QList<int> paid;    // employees, in the receipts' order
        QList<int> leftOut; // receipts
        double total;
    } cases[] = {
        // A second receipt of an employee already paid adds nothing; a receipt without an
        // amount is neither paid nor named.
        {PayType::Transfer, {1, 6}, {2}, 100.40},
        // A cheque receipt stays with the cheques whatever the employee's method now.
        {PayType::Cash, {2, 3}, {4, 7}, 120.20},
    };
    for (const Case &k : cases) {
        const PayListSelection s = choosePaid(receipts, k.type);
        ASSERT_TRUE(s.error.isEmpty()) << s.error.toStdString();
        EXPECT_EQ(s.receipts, 7);
        QList<int> paid, leftOut;
        for (const PaidEmployee &p : s.paid)
            paid << p.funcNro;
        for (const LeftOut &l : s.leftOut)
            leftOut << l.recNro;
        EXPECT_EQ(paid, k.paid);
        EXPECT_EQ(leftOut, k.leftOut);
        EXPECT_EQ(payListTotal(s.paid), toAmount(k.total));
    }
    EXPECT_EQ(choosePaid(receipts, PayType::Transfer).paid.first().nib, kNib);
}

TEST(PayListRules, AMissingEmployeeStopsTheList)
{
    std::vector<PayListReceipt> receipts{receipt(1, 1, "D", "D", 10), receipt(2, 7, "D", "D", 10)};
    receipts[1].found = false;
    const PayListSelection s = choosePaid(receipts, PayType::Cash);
    EXPECT_EQ(s.error, QStringLiteral("Funcionário Inexistente 7"));
}

TEST(ChequeNumbering, OnlyReceiptsWithAnAmountTakeANumberAndASlot)
{
    const std::vector<ChequeReceipt> receipts{
        {10, 1, true, toAmount(25)}, {11, 2, true, toAmount(0.004)}, {12, 3, true, toAmount(0.005)}};
    const ChequeNumbers numbered = numberReceipts(receipts, 500);
    ASSERT_EQ(numbered.stamps.size(), 2);
    EXPECT_EQ(numbered.stamps[0].recNro, 10);
    EXPECT_EQ(numbered.stamps[0].number, 500);
    EXPECT_EQ(numbered.stamps[1].recNro, 12);
    EXPECT_EQ(numbered.stamps[1].number, 501);
    EXPECT_EQ(numbered.next, 502);
    EXPECT_EQ(numbered.laid, (QList<int>{10, 12}));
    // Without a first number the stored ones print: nothing is stamped.
    const ChequeNumbers reprint = numberReceipts(receipts, 0);
    EXPECT_TRUE(reprint.stamps.isEmpty());
    EXPECT_EQ(reprint.laid, (QList<int>{10, 12}));
    EXPECT_EQ(missingPayee(receipts), QString());
    EXPECT_EQ(missingPayee({{10, 4, false, toAmount(1)}}), QStringLiteral("Funcionário Inexistente 4"));
}
