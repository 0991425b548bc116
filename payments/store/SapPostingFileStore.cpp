#include "payments/store/SapPostingFileStore.h"

#include "data/Database.h"
#include "reports/core/CostCentreDistributionRules.h"

#include <QSqlQuery>

namespace zz::payments {

using reports::kTotais;

SapPostingRows readSapPostingRows(Database &company, const QString &user, const QString &year, int month,
                                  int establishment)
{
    const QVariantList key{user, year, month, establishment};
    const QString where = QStringLiteral("UTIL = ? AND ANO = ? AND MES = ? AND ESTABEL = ?");
    SapPostingRows r;
    {
        QSqlQuery q = company.query(
            QStringLiteral("SELECT M.CCUSTO, M.OUTDEDUZ, C.INTERFACE FROM CCUSTOMAS M "
                           "INNER JOIN CCUSTO C ON C.ANO = M.ANO AND C.CODIGO = M.CCUSTO "
                           "WHERE M.UTIL = ? AND M.ANO = ? AND M.MES = ? AND M.ESTABEL = ? ORDER BY M.CCUSTO"),
            key);
        while (q.next())
            r.centres.push_back(
                {q.value(0).toString(), Money::amountOf(q.value(1).toDouble()), q.value(2).toString().trimmed()});
    }
    {
        QSqlQuery q = company.query(
            QStringLiteral(
                "SELECT D.CCUSTO, D.TRSNRO, D.TRSDES, D.TIPO, D.VALOR, T.CONTABCRE, T.MAPCXA_SN, T.AGRUPATRANS "
                "FROM CCUSTODET D INNER JOIN CCUSTO C ON C.ANO = D.ANO AND C.CODIGO = D.CCUSTO "
                "INNER JOIN SQSSALSTANDARD.TRANS T ON T.CODIGO = D.TRSNRO "
                "WHERE D.UTIL = ? AND D.ANO = ? AND D.MES = ? AND D.ESTABEL = ? "
                "AND (D.TIPO = 'A' OR (D.TIPO = 'D' AND D.TRSNRO = 311)) ORDER BY D.CCUSTO, D.TRSNRO"),
            key);
        while (q.next())
            r.details[q.value(0).toString()].push_back(
                {q.value(1).toInt(), q.value(2).toString(), q.value(3).toString(),
                 Money::amountOf(q.value(4).toDouble()), q.value(5).toString().trimmed(),
                 q.value(6).toString().trimmed(), q.value(7).toString().trimmed()});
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
