/*
 * Collects one user's cost-centre distribution for a month and establishment into a single
 * SapPostingRows. CCUSTOMAS and CCUSTODET hold the centres' rows together with a company total
 * stored under the centre code kTotais, so each query must either leave that code out or ask for
 * it alone, or amounts would count twice.
 */
#include "payments/store/SapPostingFileStore.h"

#include "data/Database.h"
#include "reports/core/CostCentreDistributionRules.h"

#include <QSqlQuery>

namespace zz::payments {

using reports::kTotais;

SapPostingRows readSapPostingRows(Database &company, const QString &user, const QString &year, int month,
                                  int establishment)
{
    // The order matches the markers in the shared condition below; each query adds kTotais as the
    // fifth value, so its own marker must come after %1.
    const QVariantList key{user, year, month, establishment};
    const QString where = QStringLiteral("UTIL = ? AND ANO = ? AND MES = ? AND ESTABEL = ?");
    SapPostingRows r;
    {
        QSqlQuery q = company.query(
            QStringLiteral("SELECT CCUSTO, OUTDEDUZ FROM CCUSTOMAS WHERE %1 AND CCUSTO <> ? ORDER BY CCUSTO")
                .arg(where),
            key + QVariantList{kTotais});
        while (q.next())
            r.centres.push_back({q.value(0).toString(), Money::amountOf(q.value(1).toDouble())});
    }
    {
        QSqlQuery q = company.query(
            QStringLiteral("SELECT CCUSTO, TRSNRO, TRSDES, TIPO, VALOR FROM CCUSTODET WHERE %1 AND CCUSTO <> ? "
                           "AND (TIPO = 'A' OR (TIPO = 'D' AND TRSNRO = 311)) ORDER BY CCUSTO, TRSNRO")
                .arg(where),
            key + QVariantList{kTotais});
        // The hash has no order of its own, so walk the centres in the order of r.centres; within
        // a centre the rows keep the query's order by transaction number.
        while (q.next())
            r.details[q.value(0).toString()].push_back({q.value(1).toInt(), q.value(2).toString(),
                                                        q.value(3).toString(), Money::amountOf(q.value(4).toDouble())});
    }
    // The company's sums added here, each row read as an amount.
    const auto sum = [&](const QString &sql) {
        Money::Amount total = 0;
        QSqlQuery q = company.query(sql, key + QVariantList{kTotais});
        while (q.next())
            total += Money::amountOf(q.value(0).toDouble());
        return total;
    };
    r.earnings = sum(QStringLiteral("SELECT VALOR FROM CCUSTODET WHERE %1 AND TIPO = 'A' AND CCUSTO <> ?").arg(where));
    r.otherDeductions = sum(QStringLiteral("SELECT OUTDEDUZ FROM CCUSTOMAS WHERE %1 AND CCUSTO <> ?").arg(where));
    {
        // Here the company total is the row wanted. The limit is strict: transaction 901 is taken
        // and 900 is not.
        QSqlQuery q = company.query(
            QStringLiteral(
                "SELECT TRSNRO, VALOR FROM CCUSTODET WHERE %1 AND CCUSTO = ? AND TIPO = 'D' AND TRSNRO > 900")
                .arg(where),
            key + QVariantList{kTotais});
        while (q.next())
            r.taxes.emplace_back(q.value(0).toInt(), Money::amountOf(q.value(1).toDouble()));
    }
    return r;
}

} // namespace zz::payments
