#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace zz {
class Database;
} // namespace zz

// The monthly remuneration declaration for the tax authority: the month's receipts turned
// into the company totals (MAPA_DMRAT1, MAPA_DMRAT2) and one line per worker taxpayer number
// and income type (MAPA_DMRAT3), kept per user; the file is written from them
// (store/MonthlyDeclarationStore.h).
namespace zz::legalmaps {

// The name of the run's lock (data/OperationLock.h): one workstation at a time.
inline const QString kMonthlyDeclarationOperation = QStringLiteral("DECLARACAO MENSAL");

struct DeclarationRequest
{
    QString user;
    QString year;  // working year, "2024"
    int month = 0; // 1..12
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
    int receipts = 0; // receipts of the month declared
    int lines = 0;    // worker lines
    std::vector<OpenReceipt> openReceipts;
    bool complete() const { return problems.isEmpty(); }
};

// Progress of a run: the phase (1 subject totals, 2 not-subject and grand totals, 3 worker
// lines) and a percentage.
using DeclarationProgress = std::function<void(int phase, int percent)>;

// Reads the month's receipts (open and closed, every type but "N"), their lines and the
// transactions once each, forms the totals and the worker lines in cents and replaces the
// user's rows of the three tables in one transaction. Missing general parameters throw
// zz::Error; a missing employee or transaction, or a worker taxpayer number that is not
// nine digits, is listed in problems and writes nothing.
DeclarationRun runMonthlyDeclaration(Database &company, const DeclarationRequest &request,
                                     const DeclarationProgress &progress = {});

} // namespace zz::legalmaps
