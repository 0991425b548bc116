#pragma once

// The receipts consult's reads: the closed receipts of a range of months of the working
// year, establishments and employees, with the employees' names. The lines' values and
// totals are in payroll/core/ReceiptsConsultRules.

#include "payroll/core/ReceiptsConsultRules.h"

#include <QHash>
#include <QList>
#include <QString>

#include <utility>

namespace zz {
class Database;
} // namespace zz

namespace zz::payroll {

// The employees' names by (establishment, number), read in one query.
QHash<std::pair<int, int>, QString> employeeNames(Database &company);

// The closed receipts of the selection, by date, establishment and employee, with the
// names from `names`; none when the last month is below the first.
QList<ReceiptListLine> closedReceipts(Database &company, const ReceiptSelection &selection,
                                      const QHash<std::pair<int, int>, QString> &names);

} // namespace zz::payroll
