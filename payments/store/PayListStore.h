#pragma once

// The pay lists' statements, by bank transfer ("T") and in cash ("D"): the closed receipts
// of the open month, the period's rows of PAGAMMAS and PAGAMDET, and what their report reads.

#include "payments/core/PayListRules.h"
#include "platform/report/RowSource.h"

#include <QDate>
#include <QList>
#include <QString>

#include <memory>
#include <vector>

namespace zz {
class Database;
} // namespace zz

namespace zz::payments {

struct PayListRequest
{
    PayType type = PayType::Transfer;
    QString year; // working year, the ANO of the rows
    int month = 0;
    int estabel = 0;
    int banco = 0;  // the paying bank; transfer only
    QDate dataProc; // processing date of the receipts
};

// Field checks of the list windows; each returns the refusal or an empty text.
QString checkEstablishment(Database &db, const QString &text);
QString checkBank(Database &db, const QString &text);
// PARGER.ULTMES of the year; 0 without the year's row.
int openMonth(Database &db, const QString &year);

// The closed receipts of the period (transfer: of the bank, paid by transfer) with their
// employee, in one query, in the list's order.
std::vector<PayListReceipt> readPayListReceipts(Database &db, const PayListRequest &rq);
// The period's PAGAMMAS and PAGAMDET rows of the request's type.
void deletePayList(Database &db, const PayListRequest &rq);
// One PAGAMMAS and one PAGAMDET row per employee paid, written straight to the engine.
void writePayList(Database &db, const PayListRequest &rq, const QList<PaidEmployee> &paid);

// The user's copy rows of the type replaced by the period's "Original" (none when
// `original` is false).
void replacePayListCopy(Database &db, const PayListRequest &rq, const QString &util, bool original);

// What the list's report reads.
struct PayListPrintRows
{
    PayListPrintRows(); // the row sources empty, with their columns
    // PAGAMIMPR rows of the user and type: ANO, MES, ESTABEL, TIPOPAG, VIA.
    std::unique_ptr<report::VectorRowSource> copies;
    // PAGAMDET rows of the period: ANO, MES, ESTABEL, TIPOPAG, FUNCNRO, FUNCNOME, NIB, VALOR.
    std::unique_ptr<report::VectorRowSource> lines;
    QString estabNome;
    QString locality; // CODPOSTAL.DESIGNACAO of the establishment's postal code
    QString bancoNome, bancoAgencia, bancoNib;
};
PayListPrintRows readPayListPrintRows(Database &db, const PayListRequest &rq, const QString &util, bool alphabetical);

} // namespace zz::payments
