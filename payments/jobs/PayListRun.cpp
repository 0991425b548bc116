/*
 * Replaces one period's pay list with a fresh one made from the receipts. The request is checked
 * before any row is touched; then the old rows are deleted, choosePaid settles who is paid and the
 * new rows are written, with counts and total kept in the result. A refusal comes back as text in
 * the result, while an exception is passed on once the work is undone.
 */
#include "payments/jobs/PayListRun.h"

#include "data/Database.h"

#include <memory>

namespace zz::payments {

QString checkPayListRequest(Database &db, const PayListRequest &rq)
{
    QString e = checkMonth(rq.month, openMonth(db, rq.year));
    if (e.isEmpty())
        e = checkEstablishment(db, QString::number(rq.estabel));
    if (e.isEmpty() && rq.type == PayType::Transfer)
        e = checkBank(db, QString::number(rq.banco));
    return e;
}

PayListResult rebuildPayList(Database &db, const PayListRequest &rq, const Progress &progress)
{
    PayListResult res;
    res.error = checkPayListRequest(db, rq);
    if (!res.error.isEmpty())
        return res;

    // The caller's transaction (the bank files) or our own; either way a stop puts the
    // period's previous list back.
    const bool nested = db.inTransaction();
    const QString sp = QStringLiteral("paylist");
    // Stays null when nested; otherwise its destructor undoes the work on an exit without commit.
    std::unique_ptr<Transaction> own;
    if (nested)
        db.savepoint(sp);
    else
        own = std::make_unique<Transaction>(db);
    try {
        deletePayList(db, rq);
        const PayListSelection s = choosePaid(readPayListReceipts(db, rq), rq.type, progress);
        // Copied before the error test, so a stopped run still reports who was left out.
        res.receipts = s.receipts;
        res.leftOut = s.leftOut;
        if (!s.error.isEmpty()) {
            res.error = s.error;
            if (nested)
                db.rollbackToSavepoint(sp);
            return res; // own transaction rolls back
        }
        writePayList(db, rq, s.paid);
        res.written = static_cast<int>(s.paid.size());
        res.total = payListTotal(s.paid);
        if (nested)
            db.releaseSavepoint(sp);
        else
            own->commit();
    } catch (...) {
        if (nested) {
            try {
                // A failed rollback is swallowed here so that the first exception is the one the
                // caller gets.
                db.rollbackToSavepoint(sp);
            } catch (...) {
            }
        }
        throw;
    }
    return res;
}

} // namespace zz::payments
