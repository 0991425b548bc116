#pragma once

#include "legalmaps/core/MonthlyDeclarationRules.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>
#include <vector>

namespace zz {
class Database;
}

// The monthly remuneration declaration for the tax authority: the month's receipts turned
// into the company totals (MAPA_DMRAT1, MAPA_DMRAT2) and one line per worker taxpayer number
// and income type (MAPA_DMRAT3), kept per user; the declaration file written from them.
namespace zz::legalmaps {

// The name of the run's lock (data/OperationLock.h): one workstation at a time.
inline const QString kMonthlyDeclarationOperation = QStringLiteral("DECLARACAO MENSAL");

struct DeclarationRequest
{
    QString user;
    QString year;   // working year, "2024"
    int month = 0;  // 1..12
};

// A receipt of the month still open: declared as it stands, listed for the clerk.
struct OpenReceipt
{
    int establishment = 0;
    int employee = 0;
    QString name;
    QDate date;
};

struct DeclarationRun
{
    // Each problem once, with the system's message; when any, nothing was written.
    QStringList problems;
    int receipts = 0;   // receipts of the month declared
    int lines = 0;      // worker lines
    std::vector<OpenReceipt> openReceipts;
    bool complete() const { return problems.isEmpty(); }
};

// Progress of a run: the phase (1 subject totals, 2 not-subject and grand totals, 3 worker
// lines) and a percentage.
using DeclarationProgress = std::function<void(int phase, int percent)>;

// The three tables keyed by the user; an older database's tables (shared by everyone, their
// rows nobody's) are made again with the key.
void ensureMonthlyDeclarationTables(Database &company);

// Reads the month's receipts (open and closed, every type but "N"), their lines and the
// transactions once each, forms the totals and the worker lines in cents and replaces the
// user's rows of the three tables in one transaction. Missing general parameters throw
// zz::Error; a missing employee or transaction, or a worker taxpayer number that is not
// nine digits, is listed in problems and writes nothing.
DeclarationRun runMonthlyDeclaration(Database &company, const DeclarationRequest &request,
                                     const DeclarationProgress &progress = {});

// ---- the file

struct DeclarationFileOptions
{
    QString year;            // working year
    int month = 0;           // month of the run that built the rows
    QDate fileDate;          // record "001"
    bool firstDeclaration = true;
    bool article119 = true;  // "0" when ticked, else "3"
    QDate factDate;          // a replacement's date of the fact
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
