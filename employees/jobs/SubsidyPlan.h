// The imports of the holiday and Christmas subsidy plan: the year's plan copied from the
// general parameters and the subsidy rows written. Each import is one transaction; its skip
// messages come back for the caller to show once it is committed.
#pragma once

#include "employees/core/SubsidyPlanRules.h"

#include <QString>

#include <functional>

namespace zz {
class Database;
} // namespace zz

namespace zz::employees {

// The import for one employee: the plan copied from the working year's parameters and the
// two subsidy rows written from the base salary (no additions). One transaction; throws
// Error with nothing written (no parameters for the year, a failing statement).
SubsidyImportResult importSubsidyPlan(Database &company, const QString &ano, int estabel, int codigo);

// The import for every employee (every state, all establishments): the plans, the subsidy
// rows, and on the Christmas row the fixed values that count for it and the night-work
// amounts. A Christmas or holiday transaction of calculation 9 or 10 holds the daily value
// (amount / 30) beside DIAS 30. Only rows this run wrote get additions. One transaction;
// throws Error with nothing written. `progress` receives the status texts.
SubsidyImportResult importSubsidyPlans(Database &company, const QString &ano,
                                       const std::function<void(const QString &)> &progress = {});

} // namespace zz::employees
