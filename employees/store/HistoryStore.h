// The statements of an employee's past: the yearly history of each transaction
// (FUNCHISTORICO), rebuilt from the month's movements, and its category change; and the
// training actions (FUNCFORMACAO). The register's pages "Histórico" and "Ações Formação"
// show them; the export is jobs/History's.
#pragma once

#include "employees/core/HistoryRules.h"

#include <QString>

namespace zz {
class Database;
} // namespace zz

namespace zz::employees {

// The history query of one employee and transaction (parameters WEstabel, WCodigo, WTrsNro);
// rows whose category or transaction is not in the standard tables are not shown.
QString historySelect();

// Rebuilds the history of every employee from `year` on with the movements of `month`: one
// row per year, employee and transaction with the month's movements summed and the employee's
// current category; employees no longer in FUNC are not carried. A year of 2000 or less does
// nothing (returns -1). One transaction: a failure keeps the previous history. Returns the
// rows written.
int rebuildHistory(Database &company, int year, int month);

// Sets the category of every history row of the employee from `fromYear` on.
void changeHistoryCategory(Database &company, int estabel, int codigo, int fromYear, int categoria);

// ---- training actions ----

// The next action's number: the employee's highest + 1 (1 for the first), so a deleted
// action's number is not given again while a later one exists.
int nextTrainingSequence(Database &company, int estabel, int codigo);

// Inserts or updates one action (by its key). Throws Error.
void saveTrainingAction(Database &company, const TrainingAction &a, bool inserting);
bool deleteTrainingAction(Database &company, int estabel, int codigo, int sequencial);

} // namespace zz::employees
