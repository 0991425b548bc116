#pragma once

// The receipt processing run on the company's payroll database: reads every table it
// needs once, computes the receipts in memory (ReceiptEngine) and writes each receipt
// whole (header, lines and the movements it takes) in a transaction of a batch of
// receipts, so an interrupted run leaves no receipt half done and a second run
// finishes the work.

#include "payroll/core/ReceiptModel.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <deque>
#include <optional>
#include <vector>

namespace zz {
class Database;
}

namespace zz::payroll {

struct RunRequest
{
    QDate date;                  // processing date
    int workingDays = 0;         // working days of the month
    int estabelFrom = 0;
    int estabelTo = 0;
    int codigoFrom = 0;
    int codigoTo = 0;
    QString workingYear;         // the session's working year
    QDate workingDate;           // the session's working date
    int batchSize = 250;         // receipts written per transaction
};

// PARGER of the working year as the run reads it; nullopt when the row is missing.
std::optional<YearParameters> readYearParameters(Database &company, const QString &workingYear);

// The checks of the run's inputs, each the message as the system words it, or empty
// when the value is good.
QString checkProcessingDate(const QDate &date, const QString &workingYear, int openMonth);
QString checkWorkingDays(int days);
QString checkEstablishmentRange(int first, int last);
QString checkEmployeeRange(int first, int last);

// The working days of the date's month in the year's parameters.
int workingDaysOf(const YearParameters &p, const QDate &date);

// The default ranges of the window: the lowest and highest establishment, and the
// employee numbers of the first and last employee of the establishment range in
// establishment-then-number order. found is false when there is none.
struct Bounds
{
    int first = 0;
    int last = 0;
    bool found = false;
};
Bounds establishmentBounds(Database &company);
Bounds employeeBounds(Database &company, int estabelFrom, int estabelTo);

// The rows of the look-up dialogs: employees (establishment, number, name, remuneration
// type; by name: name first) and establishments (number, name).
QList<QStringList> employeeLookupRows(Database &company, bool byName);
QList<QStringList> establishmentLookupRows(Database &company);

// Gives RECIBOMAS one receipt per date, establishment and employee (a unique index),
// when it does not have it yet.
void ensureReceiptKey(Database &company);

// Reads everything else the run needs, each table once: the reference tables, the
// employees and base salaries of the ranges, the movements of the date and its receipts.
struct LoadedRun
{
    ReferenceData ref;
    std::vector<Movement> movements;
    std::deque<Receipt> receipts;
};
LoadedRun loadRun(Database &company, const RunRequest &request, const YearParameters &parameters);

// The whole run. A request the checks refuse throws zz::Error with the message; a
// statement the database refuses throws DbError, leaving the receipts written before it
// and rolling back the batch in hand; receipts another workstation wrote first (the
// receipt key refuses ours) throw zz::Error saying so, the same way.
RunReport runReceipts(Database &company, const RunRequest &request, const RunObserver &observer = {});

// The end-of-run report as text, one receipt or movement a line.
QStringList reportLines(const RunReport &report);
// The warnings about receipts that were closed all the same, one a line.
QStringList warningLines(const RunReport &report);

} // namespace zz::payroll
