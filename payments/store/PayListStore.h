#pragma once

// The pay lists by bank transfer ("T") and in cash ("D"): the period's rows of PAGAMMAS
// and PAGAMDET rebuilt from the closed receipts of the open month, and what their report
// reads. Plain routines: the list windows, the bank files and the benchmarks call them.

#include "payments/core/PayListRules.h"
#include "platform/report/RowSource.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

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

struct PayListResult
{
    QString error;    // the stopping message; empty when the list was built
    int receipts = 0; // receipts selected
    int written = 0;  // employees written
    double total = 0;
    QList<LeftOut> leftOut;
    bool ok() const { return error.isEmpty(); }
};

using Progress = std::function<void(int percent)>;

// Field checks of the list windows; each returns the refusal or an empty text.
QString checkEstablishment(Database &db, const QString &text);
QString checkBank(Database &db, const QString &text);
// PARGER.ULTMES of the year; 0 without the year's row.
int openMonth(Database &db, const QString &year);

// Rebuilds the period's list: checks month, establishment and (transfer) bank, deletes the
// period's rows of the type, writes one PAGAMMAS and one PAGAMDET row per employee paid.
// Runs in the caller's open transaction (under a savepoint) or in its own; a run that
// stops leaves the period's previous list as it was.
PayListResult rebuildPayList(Database &db, const PayListRequest &rq, const Progress &progress = {});

// What the list's report prints.
struct PayListPrint
{
    PayListResult result;
    PayListRequest request;
    bool alphabetical = false;
    QDate dataValor;
    // PAGAMIMPR rows of the user and type: ANO, MES, ESTABEL, TIPOPAG, VIA.
    std::unique_ptr<report::VectorRowSource> copies;
    // PAGAMDET rows of the period: ANO, MES, ESTABEL, TIPOPAG, FUNCNRO, FUNCNOME, NIB, VALOR.
    std::unique_ptr<report::VectorRowSource> lines;
    QString estabNome;
    QString locality; // CODPOSTAL.DESIGNACAO of the establishment's postal code
    QString bancoNome, bancoAgencia, bancoNib;
    QString companyName;
};

// The list window's command: the rebuild, the user's "Original" copy row and the print's
// reads, in one transaction. On a stop result.error is set and nothing is to be printed.
PayListPrint buildPayListPrint(Database &db, const PayListRequest &rq, const QString &util, bool alphabetical,
                               const QDate &dataValor, const Progress &progress = {});

// The transfer sheet for the bank: exactly what the transfer list pays, in account order:
// "Conta nr.", "Valor", "Observações" ("2024/Mar"). Runs the list's checks; on a stop the
// error is set and no rows come back.
struct TransferSheet
{
    QString error;
    QList<LeftOut> leftOut;
    std::unique_ptr<report::VectorRowSource> rows; // BANCOCONTA, VALLIQUIDO, OBSERV
};
TransferSheet transferSheet(Database &db, const PayListRequest &rq);

// "Janeiro" .. "Dezembro"; empty outside 1 to 12 (the shared month names).
QString monthName(int month);

} // namespace zz::payments
