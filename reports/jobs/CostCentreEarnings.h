#pragma once

#include "reports/core/CostCentreEarningsRules.h"

#include <QString>

#include <functional>

namespace zz {
class Database;
} // namespace zz

// Earnings and deductions by cost centre: a month's closed receipts of the employees (never
// liberal professionals) inside ranges of establishment, employee and cost centre, summed per
// employee and transaction with the amounts withheld, and the same per establishment under the
// selection total, in the user's rows of FOLHAFERMAS and FOLHAFERDET.
namespace zz::reports {

// Builds the map for `user`. The reads come once (reports/store/CostCentreEarningsStore); the
// rows are summed in memory and, on reaching the end, the user's rows of both tables are
// replaced in one transaction. A stop (employee or transaction missing) writes nothing: the
// user's previous map stays. The user's chart rows of "SALP068" are removed first, as the
// window's "Imprimir" does.
CostCentreEarningsResult runCostCentreEarnings(Database &company, const QString &user,
                                               const CostCentreEarningsSelection &selection,
                                               const std::function<void(int percent)> &progress = {});

} // namespace zz::reports
