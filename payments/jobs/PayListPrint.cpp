#include "payments/jobs/PayListPrint.h"

#include "data/Database.h"

namespace zz::payments {

PayListPrint buildPayListPrint(Database &db, const PayListRequest &rq, const QString &util, bool alphabetical,
                               const QDate &dataValor, const Progress &progress)
{
    PayListPrint out;
    out.request = rq;
    out.alphabetical = alphabetical;
    out.dataValor = dataValor;

    // The list has no user key: the rebuild and the print's reads go in one transaction, so
    // a second clerk's run of the same period cannot change it under this print.
    Transaction t(db);
    out.result = rebuildPayList(db, rq, progress);
    if (!out.result.ok()) {
        t.commit();
        return out;
    }
    replacePayListCopy(db, rq, util, out.result.receipts > 0);
    static_cast<PayListPrintRows &>(out) = readPayListPrintRows(db, rq, util, alphabetical);
    t.commit();
    return out;
}

} // namespace zz::payments
