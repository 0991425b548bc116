/*
 * Supports going through the logged employee changes: listing a period, reading and marking an
 * entry, counting the unseen ones, approving the employee and deleting what a viewer has seen.
 * Marking sets the viewer, the time and HISTORICO together, and the other statements rely on those
 * columns. Deleting opens its own transaction, while marking and approving leave that to the
 * caller.
 */
#include "employees/store/ChangeLogReviewStore.h"

#include "data/Database.h"
#include "employees/core/ChangeLogRules.h"

namespace zz::employees {

QString logListSql(bool historico)
{
    // The window is half-open. For a period ending on 31 January, WDepois is 1 February at
    // midnight: an entry at 23:59 on the 31st is listed, one at midnight is not.
    QString sql = QStringLiteral("SELECT * FROM QARNGERAL.LOGGERAL WHERE EMPNRO = :WEmpNro AND APLICACAO = 'Salários' "
                                 "AND PROGRAMA = 'Funcionários' AND DATAHORA >= :WInicio AND DATAHORA < :WDepois");
    // The null test is needed because NULL <> 'S' is not true in SQL, and such entries would drop
    // out of the unseen list.
    if (!historico)
        sql += QStringLiteral(" AND (HISTORICO IS NULL OR HISTORICO <> 'S')");
    return sql + QStringLiteral(" ORDER BY DATAHORA, UTIL");
}

std::optional<LogEntryState> readLogEntry(Database &company, int empNro, const QString &entryUtil, int detail)
{
    QSqlQuery e =
        company.query(QStringLiteral("SELECT HISTORICO, ESTABEL, ENTIDADE FROM QARNGERAL.LOGGERAL WHERE EMPNRO = ? "
                                     "AND UTIL = ? AND APLICACAO = ? AND PROGRAMA = ? AND DETAIL = ?"),
                      {empNro, entryUtil, kLogAplicacao, kLogPrograma, detail});
    if (!e.next())
        return std::nullopt;
    return LogEntryState{e.value(0).toString() == QLatin1String("S"), e.value(1).toInt(), e.value(2).toInt()};
}

void markLogEntry(Database &company, int empNro, const QString &viewer, const QString &entryUtil, int detail,
                  const QDateTime &now)
{
    company.exec(QStringLiteral("UPDATE QARNGERAL.LOGGERAL SET VISTO_UTIL = ?, VISTO_DATAHORA = ?, HISTORICO = 'S' "
                                "WHERE EMPNRO = ? AND UTIL = ? AND APLICACAO = ? AND PROGRAMA = ? AND DETAIL = ?"),
                 {viewer, now, empNro, entryUtil, kLogAplicacao, kLogPrograma, detail});
}

// Goes by VISTO_UTIL, not by HISTORICO as the list does; markLogEntry fills both, so a marked
// entry leaves both.
int unseenLogEntries(Database &company, int empNro, int estabel, int entidade)
{
    return company
        .scalar(QStringLiteral("SELECT COUNT(*) FROM QARNGERAL.LOGGERAL WHERE EMPNRO = ? AND APLICACAO = ? "
                               "AND PROGRAMA = ? AND ENTIDADE = ? AND ESTABEL = ? "
                               "AND (VISTO_UTIL IS NULL OR VISTO_UTIL = '')"),
                {empNro, kLogAplicacao, kLogPrograma, entidade, estabel})
        .toInt();
}

void approveEmployee(Database &company, int estabel, int codigo)
{
    company.exec(QStringLiteral("UPDATE FUNC SET APROVADO = 'S' WHERE ESTABEL = ? AND CODIGO = ?"), {estabel, codigo});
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
