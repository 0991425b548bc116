#pragma once

#include "legalmaps/core/MonthlyDeclarationRules.h"

#include <QDate>
#include <QHash>
#include <QString>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace zz {
class Database;
} // namespace zz

// The statements of the monthly remuneration declaration: the month's receipts and what they
// refer to, the user's rows of the company totals (MAPA_DMRAT1, MAPA_DMRAT2) and of the worker
// lines (MAPA_DMRAT3), and the declaration file written from those rows.
namespace zz::legalmaps {

// The three tables keyed by the user; an older database's tables (shared by everyone, their
// rows nobody's) are made again with the key.
void ensureMonthlyDeclarationTables(Database &company);

namespace declaration {

// ESTAGIO of the year's general parameters: the trainee bursary's transaction; nothing when
// the parameters are missing.
std::optional<int> traineeTransaction(Database &company, const QString &year);
// Every transaction by code.
QHash<int, Transaction> readTransactions(Database &company);
// Every employee by establishment and number.
QHash<std::pair<int, int>, Worker> readWorkers(Database &company);

// The receipts of a month (open and closed, every type but "N") in number order, and their
// lines by receipt.
struct Month
{
    std::vector<Receipt> receipts;
    QHash<int, std::vector<Line>> lines;
};
Month readMonth(Database &company, const QDate &first);

// The user's rows of the three tables replaced by the totals and the worker lines; `entity`
// goes with a line's contribution.
void replaceRows(Database &company, const QString &user, const Totals &totals, const std::vector<WorkerLine> &lines,
                 const QString &entity);

} // namespace declaration

// ---- the file

struct DeclarationFileOptions
{
    QString year;   // working year
    int month = 0;  // month of the run that built the rows
    QDate fileDate; // record "001"
    bool firstDeclaration = true;
    bool article119 = true; // "0" when ticked, else "3"
    QDate factDate;         // a replacement's date of the fact
};

// The folder of the declarations, "c:\Velquarisen\M10\" on the root folder.
QString monthlyDeclarationFolder();
// "<NIF>_DRM.txt" of EMPRESAQP row 1; throws zz::Error when the row is missing or its NIF is
// not nine digits.
QString monthlyDeclarationFileName(Database &company);
// The file's full path; throws zz::Error when the folder does not exist (it is not created).
QString monthlyDeclarationPath(Database &company);

// Writes the user's rows as the declaration: "001" to "999", 172 characters each. Every
// refusal (a missing "004" or "005" row, a value its field cannot hold) throws zz::Error
// before anything replaces the previous file. Returns the number of records.
// progress gets the percentage of worker lines written.
int writeMonthlyDeclarationFile(Database &company, const QString &user, const DeclarationFileOptions &options,
                                const QString &path, const std::function<void(int percent)> &progress = {});

} // namespace zz::legalmaps
