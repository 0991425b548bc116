#pragma once

#include "legalmaps/core/YearMapRules.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <vector>

namespace zz {
class Database;
} // namespace zz

// The statements of the income declaration (DECLREND): what it reads of the transactions and
// employees, and the user's rows of a year it replaces.
namespace zz::legalmaps::yearmap {

// Every transaction's calculation by code.
QHash<int, int> readTransactionCalculations(Database &company);
// Every employee's employeeKey.
QSet<qint64> readEmployeeKeys(Database &company);
// The user's DECLREND rows of the year replaced by `rows`, in one transaction.
void replaceIncomeDeclarationRows(Database &company, const QString &user, const QString &year,
                                  const std::vector<IncomeDeclarationRow> &rows);

} // namespace zz::legalmaps::yearmap
