#pragma once

#include "data/UserWorkRows.h"
#include "reports/core/CostCentreDistributionRules.h"
#include "reports/core/ReceiptSelectionRules.h"
#include "reports/store/CostCentreDistributionStore.h"

#include <QHash>
#include <QString>

#include <vector>

namespace zz {
class Database;
} // namespace zz

// The closed receipts of a selection spread over the employees' cost centres and the
// company total "TOTAIS": the user's rows of CCUSTOMAS (one per cost centre) and
// CCUSTODET (one per cost centre and transaction or tax), read by the accounting map and
// the SAP posting file.
namespace zz::reports {

// Runs the distribution of the selection for `user`. Receipts and lines are read once
// (reports/store/CostCentreDistributionStore) and the rows summed in memory; on reaching the
// end the user's rows of both tables are replaced in one transaction (or inside the caller's
// open one). A stop (no base transaction in the year's parameters, an employee, cost centre
// or transaction missing) writes nothing: the user's previous rows stay. `sapAccounts` gives
// the SAP variant the accounts it starts from.
DistributionResult distributeCostCentres(Database &company, const QString &user, const ReceiptSelection &selection,
                                         DistributionVariant variant = DistributionVariant::Map,
                                         const SapTotals &sapAccounts = {}, const DistributionProgress &progress = {});

// The same run in two halves, for a caller that writes more beside the rows in one
// transaction (the posting file). The first reads in a snapshot of its own and writes
// nothing; the second writes the rows of a run that reached the end and marks it done.
struct DistributionRun
{
    DistributionResult result;
    bool reachedEnd = false; // no stop: the rows below are the run's
    std::vector<WorkRows> rows;
    // The year's transactions and cost centres as the snapshot held them: what is written
    // beside the rows reads them here, not again after the snapshot.
    QHash<int, DistributionInput::Trans> transactions;
    QHash<QString, DistributionInput::Centre> centres; // by centreKey
};
DistributionRun readCostCentreDistribution(Database &company, const ReceiptSelection &selection,
                                           DistributionVariant variant = DistributionVariant::Map,
                                           const SapTotals &sapAccounts = {},
                                           const DistributionProgress &progress = {});
void writeCostCentreDistribution(Database &company, const QString &user, DistributionRun &run);

} // namespace zz::reports
