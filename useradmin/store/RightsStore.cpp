#include "useradmin/store/RightsStore.h"

#include "data/Dataset.h"
#include "data/Schema.h"
#include "data/StoredRow.h"

namespace zz::useradmin {

namespace {
const QString kSod = kGeneralAlias + QStringLiteral(".SOD_APLICACAODET");

QSqlQuery readReportRows(Database &payroll, const QString &select, const QString &tail, int empNro,
                         const QString &aplicacao, const QString &util)
{
    QString sql = select + QStringLiteral(" FROM APLICACAODET WHERE EMPNRO = ? AND APLICACAO = ? AND ACEDER = 'S'");
    QVariantList values{empNro, aplicacao};
    if (!util.isEmpty()) {
        sql += QStringLiteral(" AND UTIL = ?");
        values << util;
    }
    return payroll.query(sql + QLatin1Char(' ') + tail, values);
}
} // namespace

int fillMissingRights(Database &payroll, const QString &aplicacao, int empNro, const QString &util)
{
    Transaction t(payroll);
    // The user first, as his deletion takes him before his rights: a colleague deleting him waits
    // for this commit and deletes what it wrote, and one that went before leaves no user to fill.
    holdStoredRow(payroll, QStringLiteral("UTILIZADORES"), {QStringLiteral("NRO")}, {util},
                  QStringLiteral("O utilizador %1").arg(util));
    // Two supervisors filling the same user at once must not both insert.
    payroll.exec(payroll.dialect().lockForWrite(QStringLiteral("APLICACAODET")));
    const bool supervisor =
        payroll.scalar(QStringLiteral("SELECT SUPUTIL FROM UTILIZADORES WHERE NRO = ?"), {util}).toString().trimmed()
        == QLatin1String("S");
    QStringList flags;
    for (const QString &value : defaultRights(supervisor))
        flags << QStringLiteral("'%1'").arg(value);
    const int written = payroll.exec(
        QStringLiteral("INSERT INTO APLICACAODET (APLICACAO, CAPITULO, PROGRAMA, EMPNRO, UTIL, %1) "
                       "SELECT M.APLICACAO, M.CAPITULO, M.PROGRAMA, CAST(? AS integer), CAST(? AS varchar(15)), %2 "
                       "FROM APLICACAOMST M WHERE M.APLICACAO = ? AND NOT EXISTS (SELECT 1 FROM APLICACAODET D "
                       "WHERE D.APLICACAO = M.APLICACAO AND D.CAPITULO = M.CAPITULO AND D.PROGRAMA = M.PROGRAMA "
                       "AND D.EMPNRO = ? AND D.UTIL = ?)")
            .arg(rightsFlags().join(QStringLiteral(", ")), flags.join(QStringLiteral(", "))),
        {empNro, util, aplicacao, empNro, util});
    t.commit();
    return written;
}

void setupChapterRightsDataset(Dataset &workDet, Database &payroll)
{
    workDet.setDatabase(&payroll);
    workDet.setSql(QStringLiteral("SELECT * FROM APLICACAODET WHERE APLICACAO = :WAplicacao AND CAPITULO = :WCapitulo "
                                  "AND EMPNRO = :WEmpNro AND UTIL = :WUtil ORDER BY PROGRAMA"));
    workDet.setTable(QStringLiteral("APLICACAODET"),
                     {QStringLiteral("APLICACAO"), QStringLiteral("CAPITULO"), QStringLiteral("PROGRAMA"),
                      QStringLiteral("EMPNRO"), QStringLiteral("UTIL")});
}

void setupChaptersDataset(Dataset &chapters, Database &payroll)
{
    chapters.setDatabase(&payroll);
    chapters.setSql(QStringLiteral("SELECT * FROM APLICACAOCAP WHERE APLICACAO = :WAplicacao"));
}

QSqlQuery readReportUsers(Database &payroll, int empNro, const QString &aplicacao, const QString &util)
{
    return readReportRows(payroll, QStringLiteral("SELECT UTIL, EMPNRO, APLICACAO"),
                          QStringLiteral("GROUP BY UTIL, EMPNRO, APLICACAO ORDER BY UTIL, APLICACAO"), empNro,
                          aplicacao, util);
}

QSqlQuery readReportPrograms(Database &payroll, int empNro, const QString &aplicacao, const QString &util)
{
    return readReportRows(payroll,
                          QStringLiteral("SELECT UTIL, EMPNRO, APLICACAO, CAPITULO, PROGRAMA, INSERIR, ELIMINAR, "
                                         "IMPRIMIR"),
                          QStringLiteral("ORDER BY APLICACAO, CAPITULO, PROGRAMA"), empNro, aplicacao, util);
}

bool createSodTableIfMissing(Database &payroll)
{
    if (payroll.dialect().tableExists(payroll, QStringLiteral("SOD_APLICACAODET"), kGeneralAlias))
        return false;
    const TableDef *t = findFullTable(QStringLiteral("SOD_APLICACAODET"), DbKind::General);
    if (!t)
        throw Error(QStringLiteral("Falta a definição da tabela SOD_APLICACAODET."));
    payroll.exec(createTableSql(*t, payroll.dialect(), kGeneralAlias));
    return true;
}

void refreshSodAplicacaoDet(Database &payroll)
{
    // A program of the mirror matches a rights row by company, application, chapter and
    // program, whatever the user and the letter case. The mirror's rows of a program that
    // some rights row still names give way to the rows that may open it; a program no
    // rights row names any more keeps its rows.
    const auto same = [](const QString &a, const QString &b) {
        return QStringLiteral("%1.EMPNRO = %2.EMPNRO AND UPPER(%1.APLICACAO) = UPPER(%2.APLICACAO) AND "
                              "UPPER(%1.CAPITULO) = UPPER(%2.CAPITULO) AND UPPER(%1.PROGRAMA) = UPPER(%2.PROGRAMA)")
            .arg(a, b);
    };
    Transaction t(payroll);
    payroll.exec(payroll.dialect().lockForWrite(kSod));
    payroll.exec(QStringLiteral("DELETE FROM %1 WHERE EXISTS (SELECT 1 FROM APLICACAODET D WHERE %2)")
                     .arg(kSod, same(QStringLiteral("D"), QStringLiteral("SOD_APLICACAODET"))));
    payroll.exec(QStringLiteral("INSERT INTO %1 (EMPNRO, UTIL, APLICACAO, CAPITULO, PROGRAMA) "
                                "SELECT D.EMPNRO, D.UTIL, D.APLICACAO, D.CAPITULO, D.PROGRAMA FROM APLICACAODET D "
                                "WHERE D.ACEDER = 'S' AND NOT EXISTS (SELECT 1 FROM %1 S WHERE %2)")
                     .arg(kSod, same(QStringLiteral("S"), QStringLiteral("D"))));
    t.commit();
}

} // namespace zz::useradmin
