#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace zz {
class Database;
} // namespace zz

// The year's IRS map (IRSMAS) per employee and month: IRS and surtax withheld and their
// incidence, built from the closed receipts of employees or of liberal professionals and
// kept per user.
namespace zz::legalmaps {

struct IrsMapRequest
{
    QString user;
    QString year;         // working year, "2024"
    bool liberal = false; // liberal professionals (TIPOFUNC "L") instead of employees
};

// What a run of the map or of the income declaration leaves for the form to say.
struct YearMapRun
{
    // "Funcionário Inexistente N": the run stopped there and wrote nothing.
    QString stoppedOn;
    // "Transacção foi Eliminada N", once per missing transaction, in the order met.
    QStringList missingTransactions;
    // Income declaration only: the open receipts it took in, "Func.Nº N de dd/mm/yyyy".
    QStringList openReceipts;
    int receipts = 0;
    int rows = 0;
    bool complete() const { return stoppedOn.isEmpty(); }
};

// Progress of a run in percent of the receipts read.
using YearMapProgress = std::function<void(int percent)>;

// Reads the year's closed receipts of the chosen kind and their lines once, sums per
// employee in cents and replaces the user's rows of the year in one transaction. An
// employee missing from FUNC stops the run before anything is written; a transaction
// missing from TRANS leaves the rest of its receipt out and the run goes on.
YearMapRun buildIrsMap(Database &company, const IrsMapRequest &request, const YearMapProgress &progress = {});

} // namespace zz::legalmaps
