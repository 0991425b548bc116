// The statements of an employee's photo name (FUNC.NOMEFOTO). jobs/EmployeePhotoFiles
// strings them with the files.
#pragma once

#include <QString>

namespace zz {
class Database;
} // namespace zz

namespace zz::employees {

// The employee's photo name, trimmed. Throws RowGone when he is not in FUNC.
QString storedPhotoName(Database &company, int estabel, int codigo);

// Writes the employee's photo name; an empty name clears it (NULL). Throws RowGone when the
// employee is no longer stored.
void writePhotoName(Database &company, int estabel, int codigo, const QString &name);

} // namespace zz::employees
