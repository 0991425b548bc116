#pragma once

// Numbering the cheque list: the closed cheque receipts of the selection take their numbers
// from the first blank form, are stamped with bank, number and date, and are laid out three
// to a sheet in the user's CHEQIMPR rows that the cheque report prints.

#include "payments/core/ChequeLayout.h"
#include "payments/core/Progress.h"
#include "payments/store/ChequeRunStore.h"

#include <QDate>
#include <QList>
#include <QString>

namespace zz {
class Database;
} // namespace zz

namespace zz::payments {

struct NumberingRequest
{
    ChequeSelection selection;
    int banco = 0;
    QDate dataCheque;
    qint64 nextCheque = 0; // 0 numbers nothing: the cheques print with their stored numbers
    QString startPosition; // "1", "2" or "3": where the first sheet starts
    QString util;
};

// Said when the selection, read again under the lock, holds no cheque to issue: another
// workstation numbered it meanwhile, or no receipt has an amount to pay.
inline const QString kMsgNoChequesLeft =
    QStringLiteral("Não há cheques a emitir: os recibos escolhidos já têm cheque ou não têm valor a pagar.");

struct NumberingResult
{
    QString error;         // the stopping message; nothing stamped or laid out then
    int numbered = 0;      // receipts stamped
    qint64 nextCheque = 0; // the next unused number, for the field
    QString label;         // CHQNRO of the sheets
    QList<ChequeSheet> sheets;
    QString notice; // kMsgNoChequesLeft when no sheet was laid out
    bool ok() const { return error.isEmpty(); }
};

// Numbers and lays out the selection in one transaction under the receipts' write lock,
// reading the selection again inside it: every employee is checked before anything is
// stamped, and a second clerk numbering the same receipts waits and then finds them
// numbered. Only receipts with net above 0 take a number and a slot.
NumberingResult numberCheques(Database &db, const NumberingRequest &rq, const Progress &progress = {});

} // namespace zz::payments
