#pragma once

// The receipt run's statements on the company's payroll database: the year's parameters,
// the default ranges and look-ups of its window, everything the run reads (each table
// once) and the writer that stores each receipt whole (header, lines and the movements
// it takes) a batch of receipts at a time.

#include "payroll/core/ReceiptModel.h"
#include "payroll/core/ReceiptRunRules.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <deque>
#include <memory>
#include <optional>
#include <vector>

namespace zz {
class Database;
} // namespace zz

namespace zz::payroll {

struct RunRequest
{
    QDate date;          // processing date
    int workingDays = 0; // working days of the month
    int estabelFrom = 0;
    int estabelTo = 0;
    int codigoFrom = 0;
    int codigoTo = 0;
    QString workingYear; // the session's working year
    QDate workingDate;   // the session's working date
    int batchSize = 250; // receipts written per transaction
};

// PARGER of the working year as the run reads it; nullopt when the row is missing.
std::optional<YearParameters> readYearParameters(Database &company, const QString &workingYear);

// Gives RECIBOMAS one receipt per date, establishment and employee (a unique index),
// when it does not have it yet.
void ensureReceiptKey(Database &company);

// Reads everything else the run needs, each table once: the reference tables, the
// employees and base salaries of the ranges, the movements of the date and its receipts;
// and othersCommitMark as it was before the movements were read.
struct LoadedRun
{
    ReferenceData ref;
    std::vector<Movement> movements;
    std::deque<Receipt> receipts;
    std::optional<qint64> othersMark;
};
LoadedRun loadRun(Database &company, const RunRequest &request, const YearParameters &parameters);

// What other connections have committed to the company's database, to be compared with
// itself: on SQLite the database's data version, which moves with every commit of another
// connection and never with this one's own. PostgreSQL has none (nullopt): its batches lock
// and compare their movements every time.
std::optional<qint64> othersCommitMark(Database &company);

// Inside a batch's write transaction: the movements of the date, within the request's
// ranges, of the employees from `first` to `last` (in establishment, employee order) as
// stored now. The batch's writer has taken the receipts' write lock already, which on SQLite
// keeps every writer out until the batch commits; on PostgreSQL these rows are locked here
// for the same time, with the movements' table in the mode of its writers, so an import
// holding the table is waited for. Before the `firstBatch` that wait is bounded: an import
// still writing then throws zz::Error with kMsgMovimentosNoutroPosto.
std::vector<Movement> lockBatchMovements(Database &company, const RunRequest &request, EmployeeKey first,
                                         EmployeeKey last, bool firstBatch);

// One employee's movements and receipts of the date as stored now (the movements locked as
// above), for a receipt computed again inside the batch.
struct EmployeeRun
{
    std::vector<Movement> movements;
    std::deque<Receipt> receipts;
};
EmployeeRun reloadEmployee(Database &company, const RunRequest &request, EmployeeKey who);

// Writes the receipts of a run a batch at a time: the batch's transaction, the write lock
// of the receipts and the highest number under it, then each receipt whole.
class RunWriter
{
public:
    virtual ~RunWriter() = default;
    virtual void begin() = 0;
    virtual void write(Receipt &r) = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;

protected:
    static int nextAfter(int highest) { return highest < 1 ? 0 : highest; }
    int m_next = 0;
};

// The fastest writer the connection offers: the SQLite or libpq handle when there is one,
// QSqlQuery otherwise.
std::unique_ptr<RunWriter> receiptWriterFor(Database &db);

} // namespace zz::payroll
