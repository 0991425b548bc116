#include "employees/store/ChangeLogReviewStore.h"

#include "data/Database.h"
#include "employees/store/ChangeLogStore.h"

namespace zz::employees {

LogPeriod defaultLogPeriod(const QDate &d)
{
    const QDate start(d.year(), d.month(), 1);
    return {start, QDate(d.year(), d.month(), start.daysInMonth())};
}

QString logListSql(bool historico)
{
    QString sql = QStringLiteral("SELECT * FROM QARNGERAL.LOGGERAL WHERE EMPNRO = :WEmpNro AND APLICACAO = 'Salários' "
                                 "AND PROGRAMA = 'Funcionários' AND DATAHORA >= :WInicio AND DATAHORA < :WDepois");
    if (!historico)
        sql += QStringLiteral(" AND (HISTORICO IS NULL OR HISTORICO <> 'S')");
    return sql + QStringLiteral(" ORDER BY DATAHORA, UTIL");
}

MarkResult markLogEntrySeen(Database &company, int empNro, const QString &viewer, const QString &entryUtil, int detail,
                            const QDateTime &now)
{
    Transaction tx(company);
    QSqlQuery e =
        company.query(QStringLiteral("SELECT HISTORICO, ESTABEL, ENTIDADE FROM QARNGERAL.LOGGERAL WHERE EMPNRO = ? "
                                     "AND UTIL = ? AND APLICACAO = ? AND PROGRAMA = ? AND DETAIL = ?"),
                      {empNro, entryUtil, kLogAplicacao, kLogPrograma, detail});
    if (!e.next() || e.value(0).toString() == QLatin1String("S"))
        return MarkResult::AlreadySeen;
    const int estabel = e.value(1).toInt();
    const int entidade = e.value(2).toInt();
    e.finish();
    company.exec(QStringLiteral("UPDATE QARNGERAL.LOGGERAL SET VISTO_UTIL = ?, VISTO_DATAHORA = ?, HISTORICO = 'S' "
                                "WHERE EMPNRO = ? AND UTIL = ? AND APLICACAO = ? AND PROGRAMA = ? AND DETAIL = ?"),
                 {viewer, now, empNro, entryUtil, kLogAplicacao, kLogPrograma, detail});
    const bool exists =
        company
            .scalar(QStringLiteral("SELECT COUNT(*) FROM FUNC WHERE ESTABEL = ? AND CODIGO = ?"), {estabel, entidade})
            .toInt()
        > 0;
    if (!exists) {
        tx.commit();
        return MarkResult::EmployeeMissing;
    }
    // An empty and a null VISTO_UTIL both mean unseen.
    const int unseen =
        company
            .scalar(QStringLiteral("SELECT COUNT(*) FROM QARNGERAL.LOGGERAL WHERE EMPNRO = ? AND APLICACAO = ? "
                                   "AND PROGRAMA = ? AND ENTIDADE = ? AND ESTABEL = ? "
                                   "AND (VISTO_UTIL IS NULL OR VISTO_UTIL = '')"),
                    {empNro, kLogAplicacao, kLogPrograma, entidade, estabel})
            .toInt();
    if (unseen == 0)
        company.exec(QStringLiteral("UPDATE FUNC SET APROVADO = 'S' WHERE ESTABEL = ? AND CODIGO = ?"),
                     {estabel, entidade});
    tx.commit();
    return MarkResult::Marked;
}

int deleteSeenLogEntries(Database &company, int empNro, const QString &viewer)
{
    Transaction tx(company);
    const int n = company.exec(QStringLiteral("DELETE FROM QARNGERAL.LOGGERAL WHERE EMPNRO = ? AND APLICACAO = ? "
                                              "AND VISTO_UTIL = ? AND HISTORICO = 'S' AND PROGRAMA = ?"),
                               {empNro, kLogAplicacao, viewer, kLogPrograma});
    tx.commit();
    return n;
}

} // namespace zz::employees
