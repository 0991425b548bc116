#pragma once

// The cheque list's statements: the closed cheque receipts of the open month, the stamp of
// bank, number and date, and the user's CHEQIMPR rows that the cheque report prints.

#include "payments/core/ChequeLayout.h"
#include "platform/report/RowSource.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>
#include <vector>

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

// Locks the receipts for the open transaction: a second clerk numbering the same receipts
// waits, then reads them numbered.
void lockChequeReceipts(Database &db);
// The selection's receipts as the numbering reads them, in the list's order.
std::vector<ChequeReceipt> readNumberingReceipts(Database &db, const ChequeSelection &sel);
// BANCO, CHEQUENRO, DATACHEQUE and CHEQIMPR "S" of each stamped receipt, in one pass by key.
void stampCheques(Database &db, int banco, const QDate &dataCheque, const QList<ChequeStamp> &stamps);
// The user's CHEQIMPR rows replaced by `sheets`, all under the CHQNRO `label`.
void writeChequeSheets(Database &db, const QString &util, const QString &label, const QList<ChequeSheet> &sheets);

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

// The margins given of the year's PARGER row (LEFTMARG, TOPMARG), and nothing else of it: a
// margin not given keeps what the table holds, a colleague's change or its empty value. A year
// row no longer stored throws RowGone: the margins typed are not lost in silence.
void saveChequeMargins(Database &db, const QString &year, std::optional<int> left, std::optional<int> top);

} // namespace zz::payments
