/*
 * Reads the receipts that carry a surtax from RECIBOMAS and gives each one, with the deadline the
 * server worked out, to addSurtaxReceipt, which fills the map. The yes-or-no check builds that
 * same map and tests whether it is empty, so it follows the same filter and costs a full read.
 */
#include "legalmaps/store/SurtaxMapStore.h"

#include "data/Database.h"
#include "data/SqlDialect.h"
#include "platform/Format.h"
#include "platform/Money.h"

namespace zz::legalmaps {

SurtaxMap readSurtaxMap(Database &company, const DateRange &range)
{
    // For 1 to 31 March the bounds are 1 March and, itself left out, 1 April. A receipt of 28
    // March gets 5 April as its deadline.
    const SqlDialect &d = company.dialect();
    // Processing dates are stored at midnight; the last day is taken whole all the same.
    QSqlQuery q = company.query(
        QStringLiteral("SELECT R.DATA, %1, R.ESTNRO, R.FUNCNRO, F.NOME, R.IRS_EXTRA, R.FECHADO "
                       "FROM RECIBOMAS R LEFT JOIN FUNC F ON F.ESTABEL = R.ESTNRO AND F.CODIGO = R.FUNCNRO "
                       "WHERE R.DATA >= ? AND R.DATA < ? AND R.IRS_EXTRA IS NOT NULL AND R.IRS_EXTRA <> 0 "
                       "ORDER BY R.DATA, R.ESTNRO, R.FUNCNRO")
            .arg(d.addDays(QStringLiteral("R.DATA"), QStringLiteral("8"))),
        {d.toDb(range.first), d.toDb(range.last.addDays(1))});
    q.setForwardOnly(true);
    SurtaxMap map;
    while (q.next()) {
        SurtaxReceipt r;
        r.processing = Format::toDateTime(q.value(0)).date();
        const QDate deadline = Format::toDateTime(q.value(1)).date();
        r.establishment = q.value(2).toInt();
        r.employee = q.value(3).toInt();
        // Empty when the join finds no employee.
        r.name = q.value(4).toString();
        r.surtaxCents = Money::toUnits(q.value(5).toDouble());
        r.closed = q.value(6).toString() == QLatin1String("S");
        addSurtaxReceipt(map, std::move(r), deadline);
    }
    return map;
}

bool surtaxToList(Database &company, const DateRange &r) { return !readSurtaxMap(company, r).empty(); }

} // namespace zz::legalmaps
