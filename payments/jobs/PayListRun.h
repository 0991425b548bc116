#pragma once

// Rebuilding a pay list, by bank transfer ("T") or in cash ("D"): the period's rows of
// PAGAMMAS and PAGAMDET made again from the closed receipts of the open month. The list
// windows, the bank files, the demo company and the benchmarks run it.

#include "payments/core/PayListRules.h"
#include "payments/core/Progress.h"
#include "payments/store/PayListStore.h"

#include <QList>
#include <QString>

namespace zz {
class Database;
} // namespace zz

namespace zz::payments {

struct PayListResult
{
    QString error;    // the stopping message; empty when the list was built
    int receipts = 0; // receipts selected
    int written = 0;  // employees written
    Money::Amount total = 0;
    QList<LeftOut> leftOut;
    bool ok() const { return error.isEmpty(); }
};

// The list's checks: the open month, the establishment and (transfer) the bank; the
// refusal or an empty text.
QString checkPayListRequest(Database &db, const PayListRequest &rq);

// Rebuilds the period's list: checks month, establishment and (transfer) bank, deletes the
// period's rows of the type, writes one PAGAMMAS and one PAGAMDET row per employee paid.
// Runs in the caller's open transaction (under a savepoint) or in its own; a run that
// stops leaves the period's previous list as it was.
PayListResult rebuildPayList(Database &db, const PayListRequest &rq, const Progress &progress = {});

} // namespace zz::payments
