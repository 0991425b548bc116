#pragma once

#include "reports/core/AbsenteeismRules.h"

#include <QString>

#include <functional>

namespace zz {
class Database;
} // namespace zz

// Absenteeism by cost centre: a month's closed receipts of one establishment classed line by
// line by the absence rule (payroll/core/AbsenceRule, variant kAbsenteeism) into the user's rows
// of ABSENTMAS (one per cost centre and "TOTAIS") and ABSENTDET (one per cost centre and
// transaction), which CostCentreAbsenteeismReport prints.
namespace zz::reports {

// Runs the analysis for `user`. The reads come once (reports/store/AbsenteeismStore) and the
// rows are summed in memory; at the end the user's rows of both tables are replaced in one
// transaction. A stop (employee, cost centre or transaction missing) writes nothing: the
// user's previous analysis stays.
AbsenteeismResult runAbsenteeism(Database &company, const QString &user, const AbsenteeismSelection &selection,
                                 const std::function<void(int percent)> &progress = {});

} // namespace zz::reports
