#pragma once

// The cheque list: the closed cheque receipts of the open month, their numbering from the
// first blank form, the stamp of bank, number and date, and the layout of the receipts
// three to a sheet in the user's CHEQIMPR rows that the cheque report prints.

#include "payments/core/ChequeLayout.h"
#include "platform/report/RowSource.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>

namespace zz {
class Database;
} // namespace zz

namespace zz::payments {

struct ChequeSelection
{
    QString year;
    int month = 0;
    int estabel1 = 1, estabel2 = 99999999;
    int func1 = 1, func2 = 99999999;
    QDate data1, data2;
    bool reprint = false; // "Reimpressão ?": numbered receipts too
};

// The selection's receipts in order (DATA, ESTNRO, FUNCNRO), every RECIBOMAS column and the
// employee's NOME (null when missing); with withNumbered the "Reimpressão ?" tick is ignored
// (the list report). Named parameters :WAno, :WMes, :WEstabel1, :WEstabel2, :WFunc1,
// :WFunc2, :WData1, :WData2, for a grid's dataset.
QString chequeSelectSql(bool withNumbered);
QVariantMap chequeSelectParams(const ChequeSelection &sel);
std::unique_ptr<report::SqlRowSource> readChequeReceipts(Database &db, const ChequeSelection &sel,
                                                         bool withNumbered = false);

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

using Progress = std::function<void(int percent)>;

// Numbers and lays out the selection in one transaction under the receipts' write lock,
// reading the selection again inside it: every employee is checked before anything is
// stamped, and a second clerk numbering the same receipts waits and then finds them
// numbered. Only receipts with net above 0 take a number and a slot.
NumberingResult numberCheques(Database &db, const NumberingRequest &rq, const Progress &progress = {});

// The user's sheet rows go once the preview has closed.
void deleteChequeSheets(Database &db, const QString &util);

// One cheque as the report prints it.
struct ChequeLine
{
    int recNro = 0;
    int funcNro = 0;
    QString payee; // empty when the employee is missing
    qint64 cents = 0;
};

struct ChequePrint
{
    QList<ChequeSheet> sheets; // the user's CHEQIMPR rows in order
    QHash<int, ChequeLine> receipts;
    QString local; // PARGER.LOCEMICHQ
    QDate dataCheque;
    double leftMargin = 16, topMargin = 0;
    QStringList missing; // "Funcionário Inexistente : n" of the payees not found
};

ChequePrint readChequePrint(Database &db, const ChequeSelection &sel, const QString &util, const QDate &dataCheque);

// LEFTMARG and TOPMARG of the year's PARGER row, and nothing else of it.
void saveChequeMargins(Database &db, const QString &year, int left, int top);

} // namespace zz::payments
