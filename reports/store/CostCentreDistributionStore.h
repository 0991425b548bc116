#pragma once

#include "reports/store/ReceiptSelectionStore.h"

#include <QString>

#include <functional>
#include <vector>

namespace zz {
class Database;
}

// The closed receipts of a selection spread over the employees' cost centres and the
// company total "TOTAIS": the user's rows of CCUSTOMAS (one per cost centre) and
// CCUSTODET (one per cost centre and transaction or tax), read by the accounting map and
// the SAP posting file.
namespace zz::reports {

enum class DistributionVariant { Map, Sap };

inline const QString kTotais = QStringLiteral("TOTAIS");

// What the SAP variant keeps apart. The totals start at 0 on every run; the two accounts
// keep the value they come in with until a line overwrites them.
struct SapTotals
{
    double familySF = 0;
    double familySN = 0;
    double familyRT = 0;
    double total171 = 0;
    QString account171;
    double commissions = 0;
    QString commissionsAccount;
    double total311 = 0;
};

// Something a run passed over and went on: the receipt, the employee and what.
struct DistributionNote
{
    int receipt = 0;
    int employee = 0;
    QString what;
};

struct DistributionResult
{
    bool done = false;      // reached the end and wrote the user's rows
    QString stop;           // the message of the stop when not done
    std::vector<DistributionNote> notes;
    SapTotals sap;
    int receipts = 0;       // receipts of the selection

    // Done with nothing left out: what an interface file may be written from.
    bool complete() const { return done && notes.empty(); }
};

inline const QString kMsgSemOrdenadoBase = QStringLiteral("A Transacção Ordenado Base não foi Encontrada");

// Percentage of receipts handled.
using DistributionProgress = std::function<void(int percent)>;

// Gives the two work tables their user key (UTIL, first key column). A database made
// before it holds only a past run there: the tables are made again.
void ensureCostCentreTables(Database &company);

// Runs the distribution of the selection for `user`. Receipts and lines are read by one
// ordered query and the rows summed in memory; on reaching the end the user's rows of
// both tables are replaced in one transaction (or inside the caller's open one). A stop
// (no base transaction in the year's parameters, an employee, cost centre or transaction
// missing) writes nothing: the user's previous rows stay. `sapAccounts` gives the SAP
// variant the accounts it starts from.
DistributionResult distributeCostCentres(Database &company, const QString &user, const ReceiptSelection &selection,
                                         DistributionVariant variant = DistributionVariant::Map,
                                         const SapTotals &sapAccounts = {},
                                         const DistributionProgress &progress = {});

// The notes as one text to show after the run: a line per note.
QString notesText(const std::vector<DistributionNote> &notes);

} // namespace zz::reports
