/*
 * Gives the closing of a month its figures, its lock on the receipts and its one write. Both
 * counts use the same date range from monthRange and treat a null flag as not done.
 */
#include "payments/store/MonthClosingStore.h"

#include "data/Database.h"
#include "data/SqlDialect.h"

#include <QDate>
#include <QSqlQuery>

namespace zz::payments {

namespace {
// The month as a range of timestamps: receipts and movements are dated inside it.
QVariantList monthRange(const QString &year, int month)
{
    // Month 12 of 2024 gives 2024-12-01 to 2025-01-01, both at midnight. The queries exclude the
    // end, so any hour of the last day still counts.
    const QDate first(year.toInt(), month, 1);
    return {QDateTime(first, QTime(0, 0)), QDateTime(first.addMonths(1), QTime(0, 0))};
}
} // namespace

int openMonthOf(Database &company, const QString &year)
{
    QSqlQuery q = company.query(QStringLiteral("SELECT ULTMES FROM PARGER WHERE ANO = ? AND REGISTO = 1"), {year});
    // Returns 0 when the year has no parameters row.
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

void lockReceipts(Database &company) { company.exec(company.dialect().lockForWrite(QStringLiteral("RECIBOMAS"))); }

int advanceOpenMonth(Database &company, const QString &year, int shownMonth)
{
    // The test on the shown month keeps two clerks from advancing twice: the second finds ULTMES
    // changed and matches no row. Month 12 stays 12.
    return company.exec(QStringLiteral("UPDATE PARGER SET ULTMES = ULTMES + 1 WHERE ANO = ? AND REGISTO = 1 "
                                       "AND ULTMES = ? AND ULTMES < 12"),
                        {year, shownMonth});
}

} // namespace zz::payments
