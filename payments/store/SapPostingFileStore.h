#pragma once

// What the accounting system's posting file reads of the user's rows of the cost-centre
// distribution: the cost centres with their SAP code, their earnings and deductions with
// the transactions' accounts, and the company's sums.

#include "platform/Amount.h"

#include <QHash>
#include <QString>

#include <utility>
#include <vector>

namespace zz {
class Database;
} // namespace zz

namespace zz::payments {

// One CCUSTODET row as the file reads it, with its transaction.
struct SapDetail
{
    int trsnro = 0;
    QString designation;
    QString tipo;
    Money::Amount valor = 0;
    QString account; // TRANS.CONTABCRE
    QString subject; // TRANS.MAPCXA_SN
    QString family;  // TRANS.AGRUPATRANS
};

struct SapCentre
{
    QString code;
    Money::Amount otherDeductions = 0;
    QString interface;
};

struct SapPostingRows
{
    std::vector<SapCentre> centres;                   // of the run, existing in the year, by code
    QHash<QString, std::vector<SapDetail>> details;   // per centre: earnings and transaction 311
    Money::Amount earnings = 0;                       // the centres' earnings
    Money::Amount otherDeductions = 0;                // the centres' other deductions
    std::vector<std::pair<int, Money::Amount>> taxes; // the company total's deductions above 900
};

SapPostingRows readSapPostingRows(Database &company, const QString &user, const QString &year, int month,
                                  int establishment);

} // namespace zz::payments
