#pragma once

// The pay lists' rules on values: the payment type's code, the month a list may be made
// for, and the message naming the receipts a list passed over.

#include <QList>
#include <QString>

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

} // namespace zz::payments
