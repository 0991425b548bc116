#pragma once

#include "reports/core/EarningsMapRules.h"

#include <functional>

namespace zz {
class Database;
} // namespace zz

// The earnings and deductions map: one row per closed receipt of the selection with the days
// worked, the receipt's counted lines spread over the map columns of their transactions and
// the four amounts it withheld, kept in the user's rows of MAPAMAS, MAPADET and MAPAIMPR
// (one copy, "Original"), with ten chart rows in SALDOS on request.
namespace zz::reports {

// Builds the map for the request's user. The reads come once (reports/store/EarningsMapStore);
// the rows are summed in memory and, on reaching the end, the user's map, copy row and chart
// rows are replaced in one transaction. A stop (employee, month situation, transaction or
// category missing) writes nothing: the user's previous map stays. The user's chart rows of
// this map are removed first, as the window's "Imprimir" does, whatever the run's outcome.
EarningsMapResult runEarningsMap(Database &company, const EarningsMapRequest &request,
                                 const std::function<void(int percent)> &progress = {});

} // namespace zz::reports
