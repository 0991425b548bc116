#include "payments/store/MonthClosingStore.h"

#include "data/Database.h"

#include <QDate>
#include <QSqlQuery>

namespace zz::payments {

namespace {
// The month as a range of timestamps: receipts and movements are dated inside it.
QVariantList monthRange(const QString &year, int month)
{
    const QDate first(year.toInt(), month, 1);
    return {QDateTime(first, QTime(0, 0)), QDateTime(first.addMonths(1), QTime(0, 0))};
}
} // namespace

int openMonthOf(Database &company, const QString &year)
{
    QSqlQuery q = company.query(QStringLiteral("SELECT ULTMES FROM PARGER WHERE ANO = ? AND REGISTO = 1"), {year});
    return q.next() ? q.value(0).toInt() : 0;
}

int openReceiptsOf(Database &company, const QString &year, int month)
{
    return company
        .scalar(QStringLiteral("SELECT count(*) FROM RECIBOMAS WHERE DATA >= ? AND DATA < ? "
                               "AND COALESCE(FECHADO, 'N') <> 'S'"),
                monthRange(year, month))
        .toInt();
}

int pendingMovementsOf(Database &company, const QString &year, int month)
{
    return company
        .scalar(QStringLiteral("SELECT count(*) FROM RECMOVIM WHERE DATAPROC >= ? AND DATAPROC < ? "
                               "AND COALESCE(PROCESSADO, 'N') <> 'S'"),
                monthRange(year, month))
        .toInt();
}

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
    company.exec(company.dialect().lockForWrite(QStringLiteral("RECIBOMAS")));
    if (shownMonth >= 1) {
        r.openReceipts = openReceiptsOf(company, year, shownMonth);
        if (r.openReceipts > 0) {
            r.outcome = MonthClosing::Outcome::OpenReceipts;
            r.month = shownMonth;
            return r;
        }
    }
    const int changed = company.exec(QStringLiteral("UPDATE PARGER SET ULTMES = ULTMES + 1 WHERE ANO = ? AND REGISTO = 1 "
                                                    "AND ULTMES = ? AND ULTMES < 12"),
                                     {year, shownMonth});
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
