// The statements of the disciplinary register: its entries (establishment, employee,
// process number, phase, date) with rich-text remarks, and the rows of their attached
// documents, one a page. jobs/DisciplinaryDocs strings the rows with the documents' files.
#pragma once

#include "employees/core/DisciplinaryRules.h"
#include "platform/Error.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace zz {
class Database;
} // namespace zz

namespace zz::employees {

// The employee's entries in process, phase and date order.
QList<DisciplinaryEntry> employeeEntries(Database &company, int estabel, int codigo);
// The entry, when it exists.
std::optional<DisciplinaryEntry> findEntry(Database &company, const DisciplinaryKey &key);
// A new entry whose key a colleague stored meanwhile: nothing was written.
class EntryStoredMeanwhile : public Error
{
public:
    using Error::Error;
};

// Whether the clerk began a new entry or opened a stored one.
enum class EntryWrite { New, Stored };
// Writes the entry: a stored one's remarks replace the old ones, a new one is added. Never a
// second row for one key. The transaction holds the employee first: RowGone, with nothing
// written, when a colleague deleted or renumbered him, or deleted the stored entry; a new entry
// a colleague stored meanwhile is EntryStoredMeanwhile, his remarks kept.
void saveEntry(Database &company, const DisciplinaryKey &key, const QString &memoHtml, EntryWrite write);

// The entry's documents in page order.
QList<DisciplinaryDocument> entryDocuments(Database &company, const DisciplinaryKey &key);

// The page a new document of the entry takes: one past its highest.
int nextDocumentPage(Database &company, const DisciplinaryKey &key);
// Adds the document row, in one transaction that holds the entry first: RowGone, with nothing
// written, when a colleague deleted it.
void insertDocumentRow(Database &company, const DisciplinaryKey &key, int pagina, const QString &path);
// The stored name of the entry's document of that page; empty when there is none.
QString documentPath(Database &company, const DisciplinaryKey &key, int pagina);
// Deletes the document row of that page, in one transaction.
void deleteDocumentRow(Database &company, const DisciplinaryKey &key, int pagina);
// Deletes the entry, then its document rows, in one transaction; returns the stored names of
// the documents deleted. An entry no longer stored deletes nothing.
QStringList deleteEntryRows(Database &company, const DisciplinaryKey &key);
// Whether any document row names the stored name.
bool documentNamed(Database &company, const QString &storedPath);

} // namespace zz::employees
