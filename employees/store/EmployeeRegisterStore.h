// The statements of the employee register: numbering, the new record, the rows an
// employee's deletion takes and the subsidy row of an employee. jobs/EmployeeRegister
// strings the deletion with the photo file.
#pragma once

#include "employees/core/EmployeeRegisterRules.h"

#include <QHash>
#include <QString>
#include <QVariant>

namespace zz {
class Database;
class Dataset;
} // namespace zz

namespace zz::employees {

// The tables that hold rows under an employee's key (establishment, number), with the
// names of their two key columns. FUNC first.
struct KeyedTable
{
    QString table;
    QString estabel;
    QString codigo;
};
const QList<KeyedTable> &employeeKeyedTables();

// The number proposed for a new employee of an establishment: one more than the highest
// number any row of the establishment carries (FUNC and every table of the key's
// history), so a deleted employee's number and history never go to a new one. 1 for an
// establishment without rows. Read from the database, not from a cache.
int proposeEmployeeNumber(Database &company, int estabel);

// Whether FUNC holds the key (read from the database).
bool employeeExists(Database &company, int estabel, int codigo);
// Whether rows other than FUNC's carry the key: the history of a deleted employee.
bool keyHasHistory(Database &company, int estabel, int codigo);

// Appends the new employee to the dataset (left in insert state, not posted).
void beginNewEmployee(Dataset &func, int estabel, int codigo, const QString &aprovado);

// Deletes an employee's rows in one transaction: the FUNC row first, then his fixed
// transactions and subsidy plan; situations, history, training, movements, receipts and logs
// stay. When FUNC no longer holds him nothing is deleted. Throws DbError with nothing deleted
// when a statement fails.
struct DeletedEmployee
{
    bool deleted = false; // the FUNC row was there
    QString nomeFoto;     // his photo name, trimmed
};
DeletedEmployee deleteEmployeeRows(Database &company, int estabel, int codigo);

// How a message names the employee: "O funcionário 5 (estabelecimento 1)".
QString employeeNamed(int estabel, int codigo);
// Inside the caller's write transaction, before anything is written under the employee or to
// his record: finds him as stored and holds him until the transaction ends (data/StoredRow.h).
// Throws RowGone naming him when a colleague deleted or renumbered him meanwhile.
void holdEmployee(Database &company, int estabel, int codigo);
// The same, answering whether he is stored (and then held) rather than throwing.
bool employeeHeld(Database &company, int estabel, int codigo);

// Inside the caller's write transaction: holds the employee (RowGone when he is gone) and gives
// him the subsidy row (DETAIL 1) holding only the key when it is missing. Returns whether it
// inserted.
bool CreateFeriasNatal(Database &company, int estabel, int codigo);
// The same in a transaction of its own, opened only when the row is missing: showing a plan
// that is stored writes nothing.
bool ensureSubsidyPlanRow(Database &company, int estabel, int codigo);

} // namespace zz::employees
