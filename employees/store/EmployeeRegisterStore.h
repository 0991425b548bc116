// The work of the employee register that needs no window: numbering, the new record,
// deletion and the subsidy row of an employee.
#pragma once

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

inline const QString kMsgHistoryConfirm =
    QStringLiteral("O Nº já tem registos de um funcionário eliminado. Confirma ?");

// The values a new employee starts with: the key, TIPOFUNC "E", REFORMADO "N",
// MAIORIDADE "S", DEFICIENTE "N", ACTUAL "S" and APROVADO the user's approval value.
QHash<QString, QVariant> newEmployeeValues(int estabel, int codigo, const QString &aprovado);
// Appends the new employee to the dataset (left in insert state, not posted).
void beginNewEmployee(Dataset &func, int estabel, int codigo, const QString &aprovado);

// Deletes an employee in one transaction: fixed transactions, subsidy plan and the FUNC
// row; situations, history, training, movements, receipts and logs stay. The photo file
// goes after the commit, and only when no other employee names it. Throws DbError with
// nothing deleted when a statement fails. Returns whether the FUNC row was there.
bool deleteEmployee(Database &company, int estabel, int codigo, const QString &pathFoto);

// Makes sure the employee has the subsidy row (DETAIL 1), inserting one holding only
// the key when it is missing. Returns whether it inserted.
bool CreateFeriasNatal(Database &company, int estabel, int codigo);

} // namespace zz::employees
