/*
 * Runs a cheque numbering as one transaction, from the lock to the commit. The lock must come
 * before the read, and the payee check before the first stamp, so that a run stopped by that check
 * changes nothing.
 */
#include "payments/jobs/ChequeNumbering.h"

#include "data/Database.h"

namespace zz::payments {

NumberingResult numberCheques(Database &db, const NumberingRequest &rq, const Progress &progress)
{
    NumberingResult res;
    res.nextCheque = rq.nextCheque;
    // Comes from the number asked for, not the one reached, and keeps nine characters: 1234567890
    // gives "123456789".
    res.label = QString::number(rq.nextCheque).left(9);
    Transaction t(db);
    lockChequeReceipts(db);
    // Read again under the lock: what another clerk numbered meanwhile is gone from it.
    const std::vector<ChequeReceipt> recs = readNumberingReceipts(db, rq.selection);
    res.error = missingPayee(recs);
    if (!res.error.isEmpty())
        return res; // rolls back
    const ChequeNumbers numbers = numberReceipts(recs, rq.nextCheque, progress);
    stampCheques(db, rq.banco, rq.dataCheque, numbers.stamps);
    res.numbered = static_cast<int>(numbers.stamps.size());
    res.nextCheque = numbers.next;
    res.sheets = layoutSheets(numbers.laid, rq.startPosition);
    // A notice is not an error: the run still goes on to the commit.
    if (res.sheets.isEmpty())
        res.notice = kMsgNoChequesLeft;
    writeChequeSheets(db, rq.util, res.label, res.sheets);
    t.commit();
    return res;
}

} // namespace zz::payments
