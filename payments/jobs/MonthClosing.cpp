#include "payments/jobs/MonthClosing.h"

#include "data/Database.h"

namespace zz::payments {

MonthClosing closeMonth(Database &company, const QString &year, int shownMonth,
                        const std::function<bool()> &closeWithPendingMovements)
{
    MonthClosing r;
    if (shownMonth >= 12) {
        r.outcome = MonthClosing::Outcome::December;
        r.month = shownMonth;
        return r;
    }
    if (shownMonth >= 1) {
        // Once closed, the month's receipts can no longer be processed or paid. Counted here
        // first so that nobody is asked about movements of a month that cannot close.
        r.openReceipts = openReceiptsOf(company, year, shownMonth);
        if (r.openReceipts > 0) {
            r.outcome = MonthClosing::Outcome::OpenReceipts;
            r.month = shownMonth;
            return r;
        }
        if (pendingMovementsOf(company, year, shownMonth) > 0
            && !(closeWithPendingMovements && closeWithPendingMovements())) {
            r.outcome = MonthClosing::Outcome::Cancelled;
            r.month = shownMonth;
            return r;
        }
    }
    // Counted again and closed under the receipts' lock: a receipt made in between would
    // otherwise stay open in a closed month.
    Transaction tx(company);
    lockReceipts(company);
    if (shownMonth >= 1) {
        r.openReceipts = openReceiptsOf(company, year, shownMonth);
        if (r.openReceipts > 0) {
            r.outcome = MonthClosing::Outcome::OpenReceipts;
            r.month = shownMonth;
            return r;
        }
    }
    const int changed = advanceOpenMonth(company, year, shownMonth);
    tx.commit();
    if (changed == 1) {
        r.outcome = MonthClosing::Outcome::Closed;
        r.month = shownMonth + 1;
        return r;
    }
    r.month = openMonthOf(company, year);
    r.outcome = r.month == 0 ? MonthClosing::Outcome::NoParameters : MonthClosing::Outcome::ClosedElsewhere;
    return r;
}

} // namespace zz::payments
