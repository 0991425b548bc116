#pragma once

// The cheques' sheets: three receipts to a sheet, the first sheet starting where the clerk
// says its paper is free, the limit of the next cheque's number, and which receipts take a
// number.

#include "payments/core/Progress.h"
#include "platform/Amount.h"

#include <QList>
#include <QString>

#include <array>
#include <vector>

namespace zz::payments {

struct ChequeSheet
{
    int pagNro = 0;
    std::array<int, 3> aviso{};
};

// "Não pode exceder os 9 números ..." for a next-cheque text longer than 9 characters.
QString checkNextCheque(const QString &text);

// The sheets a start position ("1", "2" or "3") and the receipts give.
QList<ChequeSheet> layoutSheets(const QList<int> &recNros, const QString &startPosition);

// A cheque receipt of the selection, as read under the lock.
struct ChequeReceipt
{
    int recNro = 0;
    int funcNro = 0;
    bool found = false; // the employee exists
    Money::Amount net = 0;
};

// "Funcionário Inexistente n" of the first receipt whose employee is missing; empty when
// every one is there.
QString missingPayee(const std::vector<ChequeReceipt> &receipts);

// A cheque number given to a receipt.
struct ChequeStamp
{
    int recNro = 0;
    qint64 number = 0;
};

struct ChequeNumbers
{
    QList<ChequeStamp> stamps; // empty when the first number is 0: the stored numbers print
    QList<int> laid;           // the receipts that take a slot on the sheets, in order
    qint64 next = 0;           // the next unused number
};

// Only receipts with net above 0 take a number (from `first`, when above 0) and a slot.
ChequeNumbers numberReceipts(const std::vector<ChequeReceipt> &receipts, qint64 first, const Progress &progress = {});

} // namespace zz::payments
