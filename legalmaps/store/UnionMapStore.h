#pragma once

#include "legalmaps/core/UnionMapRules.h"

#include <QHash>
#include <QString>

#include <vector>

namespace zz {
class Database;
} // namespace zz

// The statements of the union map: the establishment's employees, the categories and the
// transactions, the month's closed receipts and their members' lines, and the user's rows of
// SINDICATODET.
namespace zz::legalmaps {

// Adds the user key to SINDICATODET on an older database.
void ensureUnionMapTable(Database &company);

namespace unionmap {

// The establishment's employees by number.
QHash<int, Employee> readEmployees(Database &company, int establishment);
// Every category's name by code.
QHash<int, QString> readCategories(Database &company);
// Every transaction by code.
QHash<int, Transaction> readTransactions(Database &company);

// The month's closed receipts of the establishment (liberal professionals left out) in date,
// establishment and employee order, and the lines of the union's members: together by
// receipt, in transaction order within each.
struct Month
{
    std::vector<Receipt> receipts;
    std::vector<Line> lines;
};
Month readMonth(Database &company, const QString &year, int month, int establishment, int unionCode);

// The user's rows replaced by `rows`, in one transaction.
void replaceRows(Database &company, const QString &user, const std::vector<UnionMapRow> &rows);

} // namespace unionmap
} // namespace zz::legalmaps
