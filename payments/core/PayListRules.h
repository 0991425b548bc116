#pragma once

// The pay lists' rules on values: the payment type's code, the month a list may be made
// for, which receipts a list pays, and the message naming the receipts it passed over.

#include "payments/core/Progress.h"
#include "platform/Amount.h"

#include <QDate>
#include <QList>
#include <QString>

#include <vector>

namespace zz::payments {

enum class PayType { Transfer, Cash };
QString payTypeCode(PayType t); // "T" or "D"

// A receipt the list passed over because its employee is now paid another way.
struct LeftOut
{
    int recNro = 0;
    int funcNro = 0;
    QString receiptMethod;
    QString employeeMethod;
};

// "Mês Inválido" outside 1 to 12, "Este Mês já foi Encerrado" for another than the open
// month; empty when the list may be made.
QString checkMonth(int month, int openMonth);

// The message naming the receipts left out for the payment method; empty when none.
QString leftOutMessage(const QList<LeftOut> &leftOut);

// A closed receipt of a list's period with its employee (found false when missing).
struct PayListReceipt
{
    int recNro = 0;
    int funcNro = 0;
    QString recMethod; // the receipt's FORMAPAG, trimmed
    Money::Amount net = 0;
    bool found = false;
    QString nome, conta;
    QString empMethod; // the employee's FORMAPAG now, trimmed
};

// One employee the list pays.
struct PaidEmployee
{
    int funcNro = 0;
    QString nome;
    QString nib;
    Money::Amount valor = 0; // at cents
};

struct PayListSelection
{
    QString error; // the stopping message
    int receipts = 0;
    QList<PaidEmployee> paid;
    QList<LeftOut> leftOut;
};

// What the list of `type` pays of the period's receipts. The employee's current payment
// method decides; a receipt whose method no longer matches the employee's is named instead
// of vanishing from every list. A missing employee or a transfer account that is not a
// valid NIB stops the list.
PayListSelection choosePaid(const std::vector<PayListReceipt> &receipts, PayType type, const Progress &progress = {});

// The list's total.
Money::Amount payListTotal(const QList<PaidEmployee> &paid);

// The transfer sheet's order: by account, the list's order kept between equal ones.
QList<PaidEmployee> inAccountOrder(QList<PaidEmployee> paid);
// The sheet's "Observações": the year and the month's first three letters of the
// processing date ("2024/Mar").
QString transferObservation(const QDate &dataProc);

// The text without its trailing blanks.
QString rightTrimmed(const QString &s);

} // namespace zz::payments
