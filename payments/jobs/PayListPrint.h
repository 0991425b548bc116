#pragma once

// The pay list's print: the list rebuilt, the user's "Original" copy row, and what the
// list's report reads, in one transaction.

#include "payments/jobs/PayListRun.h"
#include "payments/store/PayListStore.h"

#include <QDate>
#include <QString>

namespace zz {
class Database;
} // namespace zz

namespace zz::payments {

// What the list's report prints: the rows and headings read, and the run that made them.
struct PayListPrint : PayListPrintRows
{
    PayListResult result;
    PayListRequest request;
    bool alphabetical = false;
    QDate dataValor;
    QString companyName;
};

// The list window's command: the rebuild, the user's "Original" copy row and the print's
// reads, in one transaction. On a stop result.error is set and nothing is to be printed.
PayListPrint buildPayListPrint(Database &db, const PayListRequest &rq, const QString &util, bool alphabetical,
                               const QDate &dataValor, const Progress &progress = {});

} // namespace zz::payments
