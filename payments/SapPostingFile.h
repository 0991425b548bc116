#pragma once

// The accounting system's posting file of one establishment and month: a header, posting
// lines per cost centre (earnings, the deductions kept apart, the employer's social
// security charge) and the company's total lines, written from the user's rows of the SAP
// variant of the cost-centre distribution and from that run's totals.

#include "reports/store/CostCentreDistributionStore.h"
#include "reports/store/ReceiptSelectionStore.h"

#include <QChar>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

namespace zz {
class Database;
}

namespace zz::payments {

// The employer's social security charge on an earning subject to it, in percent.
inline constexpr double kSapEmployerChargeRate = 23.75;

// The account of the charge's posting line per cost centre.
inline const QString kSapChargeAccount = QStringLiteral("64410000");

struct SapPostingRequest
{
    QString user;                     // whose work rows the run fills and the file reads
    reports::ReceiptSelection selection;
    QString folder;                   // the interfaces folder
    QDateTime written;                // the moment in the file's name
    QChar decimalSeparator = QLatin1Char('.');
};

struct SapPostingResult
{
    QString error;            // why no file was written; empty when it was
    QString fileName;         // FIPY<entity>_<day>_<yyyymmddhhnnss>.out
    QString path;
    QStringList lines;        // the file as written, without line ends
    reports::DistributionResult run;
    bool ok() const { return error.isEmpty(); }
};

// The separator of the amounts: the setting SapSeparadorDecimal, "." unless it says ","
// (written "," with its quotes, or virgula). Anything else is refused (*error).
QChar sapDecimalSeparator(QString *error);

// "KTAV" for establishment 1, "KDUN" for the others.
QString sapEntity(int establishment);
QString sapFileName(int establishment, const QDate &endDate, const QDateTime &written);
// entity-year-MM-DD and a blank: 16 characters.
QString sapFileKey(int establishment, const QString &year, const QDate &endDate);
// The 15-character amount field: blank (debit) or "-" (credit), then the amount with two
// decimals zero-filled to 14. A negative amount goes on the other side with its
// magnitude. Empty when the amount does not fit.
QString sapAmountField(double amount, bool credit, QChar separator = QLatin1Char('.'));

// Writes the file from the user's work rows of the selection and the run's totals (the
// work rows must be the SAP variant's). Throws zz::Error when a field does not fit or the
// file cannot be written; the target then stays as it was.
SapPostingResult writeSapPostingFile(Database &company, const SapPostingRequest &request,
                                     const reports::SapTotals &totals);

// The whole click: the SAP variant of the distribution and the file, in one transaction so
// another run cannot change the rows in between. A stop, or a run that passed over
// anything (its notes), writes no file. Errors come back in the result.
SapPostingResult processSapPosting(Database &company, const SapPostingRequest &request,
                                   const reports::DistributionProgress &progress = {});

// Sends a written file with the "SAP" section of the installation's credentials file
// under root. Empty: it arrived; otherwise why not.
QString sendSapPostingFile(const QString &root, const QString &path);

} // namespace zz::payments
