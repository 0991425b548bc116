// The documents of the disciplinary register's entries: copies kept in the
// employee-documents folder, attached and deleted with their rows.
#pragma once

#include "employees/core/DisciplinaryRules.h"

#include <QString>

namespace zz {
class Database;
} // namespace zz

namespace zz::employees {

// Copies `sourceFile` into `folder` under a new name (never over an existing file) and then
// adds the document row as the entry's next page. Throws zz::Error saying why when the copy
// or the row fails; nothing is left behind then. Returns the row written.
DisciplinaryDocument attachDocument(Database &company, const QString &folder, const DisciplinaryKey &key,
                                    const QString &sourceFile);

// The file of a stored document name in the folder; empty when the name is not a plain
// file name or the file is not there.
QString documentFile(const QString &folder, const QString &storedPath);

// Deletes the document row of that page and its file. Returns the message to show when the
// file was not there ("Ficheiro : ... ,não foi encontrado"); the row goes either way.
QString deleteDocument(Database &company, const QString &folder, const DisciplinaryKey &key, int pagina);

// Deletes the entry and its document rows in one transaction, then the files of the rows it
// deleted. An entry no longer stored deletes nothing.
void deleteEntry(Database &company, const QString &folder, const DisciplinaryKey &key);

} // namespace zz::employees
