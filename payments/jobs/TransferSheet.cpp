/*
 * Checks the request, picks the paid employees and turns each into a row of account, amount and
 * period text; a stop at either step returns before a row is added.
 */
#include "payments/jobs/TransferSheet.h"

#include "payments/jobs/PayListRun.h"

namespace zz::payments {

TransferSheet transferSheet(Database &db, const PayListRequest &rq)
{
    TransferSheet out;
    out.rows = std::make_unique<report::VectorRowSource>(
        QStringList{QStringLiteral("BANCOCONTA"), QStringLiteral("VALLIQUIDO"), QStringLiteral("OBSERV")});
    // Works on a copy so that the type is Transfer whatever the caller passed.
    PayListRequest r = rq;
    r.type = PayType::Transfer;
    out.error = checkPayListRequest(db, r);
    if (!out.error.isEmpty())
        return out;
    const PayListSelection s = choosePaid(readPayListReceipts(db, r), r.type);
    out.leftOut = s.leftOut;
    if (!s.error.isEmpty()) {
        out.error = s.error;
        return out;
    }
    const QString observ = transferObservation(r.dataProc);
    for (const PaidEmployee &p : inAccountOrder(s.paid))
        out.rows->addRow({p.nib, Money::toDouble(p.valor), observ});
    return out;
}

} // namespace zz::payments
