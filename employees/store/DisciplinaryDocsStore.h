// The disciplinary register's entries and their attached documents, without a window.
// An entry is (establishment, employee, process number, phase, date) with rich-text
// remarks; its documents are copies kept in the employee-documents folder, one row a page.
#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace zz {
class Database;
} // namespace zz

namespace zz::employees {

struct DisciplinaryKey
{
    int estabel = 0;
    int codigo = 0;
    QString procNro;
    int fase = 0;
    QDate data;
};

struct DisciplinaryEntry
{
    DisciplinaryKey key;
    QString memo; // HTML
};

struct DisciplinaryDocument
{
    int pagina = 0;
    QString path; // the copy's file name as stored
};

// The phase's caption ("1, Início do processo disciplinar"); empty outside 1..4.
QString phaseCaption(int fase);
// The caption without its leading number, as the listing prints it.
QString phaseText(int fase);

// The employee's entries in process, phase and date order.
QList<DisciplinaryEntry> employeeEntries(Database &company, int estabel, int codigo);
// The entry, when it exists.
std::optional<DisciplinaryEntry> findEntry(Database &company, const DisciplinaryKey &key);
// Writes the entry: its remarks replace the old ones, or a new row is added. Never a
// second row for one key.
void saveEntry(Database &company, const DisciplinaryKey &key, const QString &memoHtml);

// The entry's documents in page order.
QList<DisciplinaryDocument> entryDocuments(Database &company, const DisciplinaryKey &key);

// The name a new document gets, before any "-2" suffix: "Proc_<phase>_<page>_<estab>_<employee>_
// <yyyymmdd>" plus the chosen file's extension when it is 1 to 8 ASCII letters or digits.
QString documentBaseName(const DisciplinaryKey &key, int pagina, const QString &chosenFile);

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

// Deletes the entry and its document rows in one transaction, then their files.
void deleteEntry(Database &company, const QString &folder, const DisciplinaryKey &key);

} // namespace zz::employees
