#pragma once

#include "legalmaps/core/YearMapRules.h"

#include <QHash>
#include <QString>

#include <vector>

namespace zz {
class Database;
} // namespace zz

// The statements of the yearly maps' IRS map (IRSMAS): what it reads of the transactions and
// employees, and the user's rows of a year it replaces.
namespace zz::legalmaps {

// An older database's IRSMAS and DECLREND get their user key. Their rows carry no user
// and no one can read them any more, so a table without UTIL is made again empty.
void ensureYearMapTables(Database &company);

namespace yearmap {

struct TransactionFlags
{
    int calculation = 0;
    bool irs = false;    // IRS_SN "S"
    bool surtax = false; // IRS_EXTRA "S"
};

// Every transaction's calculation and IRS flags by code.
QHash<int, TransactionFlags> readTransactionFlags(Database &company);
// Every employee's name by employeeKey.
QHash<qint64, QString> readEmployeeNames(Database &company);
// The user's IRSMAS rows of the year replaced by `rows`, in one transaction.
void replaceIrsMapRows(Database &company, const QString &user, const QString &year, const std::vector<IrsMapRow> &rows);

} // namespace yearmap
} // namespace zz::legalmaps
