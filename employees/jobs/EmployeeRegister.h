// The deletion of an employee from the register: his rows, then his photo file.
#pragma once

#include <QString>

namespace zz {
class Database;
} // namespace zz

namespace zz::employees {

// Deletes an employee in one transaction: fixed transactions, subsidy plan and the FUNC
// row; situations, history, training, movements, receipts and logs stay. The photo file
// goes after the commit, and only when no other employee names it. Throws DbError with
// nothing deleted when a statement fails. Returns whether the FUNC row was there (when it was
// not, nothing is deleted).
bool deleteEmployee(Database &company, int estabel, int codigo, const QString &pathFoto);

} // namespace zz::employees
