// The statements of the bulk salary change: the clerk's own simulation rows (SIMULAFUNC,
// keyed by user) built from a selection, their values read and rewritten, and the save into
// the base-salary fixed transactions. jobs/SalaryChange strings them with the rules.
#pragma once

#include "employees/core/SalaryChangeRules.h"

#include <QString>

#include <vector>

namespace zz {
class Database;
} // namespace zz

namespace zz::employees {

// Replaces the user's simulation rows with the selected employees that are not dismissed and
// have a row of the base-salary transaction, in one joined statement. Returns the rows.
int buildSalarySimulation(Database &company, const QString &util, int vencBase, const SalarySelection &selection);

// Empties the user's simulation.
void clearSalarySimulation(Database &company, const QString &util);

struct SimulationRow
{
    int estabel, codigo;
    Money::Amount valor;
};
// The user's simulation rows.
std::vector<SimulationRow> simulationRows(Database &company, const QString &util);
// Rewrites the VALOR of each row given (by its key), in the caller's transaction.
void writeSimulationValues(Database &company, const QString &util, const std::vector<SimulationRow> &rows);
// The VALOR of every simulation row of the user.
std::vector<Money::Amount> simulationValues(Database &company, const QString &util);

// Every simulation row of the user into the base-salary transaction, in one transaction.
// Returns the rows saved.
int saveSimulation(Database &company, const QString &util, int vencBase);

} // namespace zz::employees
