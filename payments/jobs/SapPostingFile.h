#pragma once

// The accounting system's posting file of one establishment and month: a header, posting
// lines per cost centre (earnings, the deductions kept apart, the employer's social
// security charge) and the company's total lines, written from the user's rows of the SAP
// variant of the cost-centre distribution and from that run's totals.

#include "payments/core/SapPostingFields.h"
#include "reports/core/ReceiptSelectionRules.h"
#include "reports/jobs/CostCentreDistribution.h"
#include "reports/store/ReceiptSelectionStore.h"

#include <QChar>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

namespace zz {
class Database;
} // namespace zz

namespace zz::payments {

struct SapPostingRequest
{
    QString user; // whose work rows the run fills and the file reads
    reports::ReceiptSelection selection;
    QString folder;    // the interfaces folder
    QDateTime written; // the moment in the file's name
    QChar decimalSeparator = QLatin1Char('.');
};

struct SapPostingResult
{
    QString error;    // why no file was written; empty when it was
    QString fileName; // FIPY<entity>_<day>_<yyyymmddhhnnss>.out
    QString path;
    QStringList lines; // the file as written, without line ends
    reports::DistributionResult run;
    bool ok() const { return error.isEmpty(); }
};

// The separator of the amounts: the setting SapSeparadorDecimal, "." unless it says ","
// (written "," with its quotes, or virgula). Anything else is refused (*error).
QChar sapDecimalSeparator(QString *error);

// Writes the file from the user's work rows of the selection and the run that wrote them
// (the SAP variant's): its totals, and the transactions' accounts and families and the cost
// centres' SAP codes as it read them. Throws zz::Error when a field does not fit or the
// file cannot be written; the target then stays as it was.
SapPostingResult writeSapPostingFile(Database &company, const SapPostingRequest &request,
                                     const reports::DistributionRun &run);

// The whole click: the SAP variant of the distribution, read in a snapshot (with every
// transaction and cost centre the file names), then its rows and the file in one
// transaction so that another run cannot change the rows in between;
// the file is put in the folder once the rows are committed. A stop, or a run that passed
// over anything (its notes), writes no file. Not inside a transaction of the caller's.
// Errors come back in the result.
SapPostingResult processSapPosting(Database &company, const SapPostingRequest &request,
                                   const reports::DistributionProgress &progress = {});

// Sends a written file with the "SAP" section of the installation's credentials file
// under root. Empty: it arrived; otherwise why not.
QString sendSapPostingFile(const QString &root, const QString &path);

} // namespace zz::payments
