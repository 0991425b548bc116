#pragma once

// What the accounting system's posting file reads of the user's rows of the cost-centre
// distribution: the cost centres, their earnings and deductions, and the company's sums.
// The transactions' accounts and the centres' SAP codes are not read here: the file takes
// them as the run's snapshot held them, with the amounts.

#include "platform/Amount.h"

#include <QHash>
#include <QString>

#include <utility>
#include <vector>

namespace zz {
class Database;
} // namespace zz

namespace zz::payments {

// One CCUSTODET row as the file reads it.
struct SapDetail
{
    int trsnro = 0;
    QString designation;
    QString tipo;
    Money::Amount valor = 0;
};

struct SapCentre
{
    QString code;
    Money::Amount otherDeductions = 0;
};

struct SapPostingRows
{
    std::vector<SapCentre> centres;                   // of the run but the company total, by code
    QHash<QString, std::vector<SapDetail>> details;   // per centre: earnings and transaction 311
    Money::Amount earnings = 0;                       // the centres' earnings
    Money::Amount otherDeductions = 0;                // the centres' other deductions
    std::vector<std::pair<int, Money::Amount>> taxes; // the company total's deductions above 900
};

SapPostingRows readSapPostingRows(Database &company, const QString &user, const QString &year, int month,
                                  int establishment);

} // namespace zz::payments
