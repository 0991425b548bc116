/*
 * Runs one SELECT per report need with its values bound and, save for the company check, hands
 * back the query for the caller to step through. The bank-of-hours print queries share the user's
 * BNCHORAS_IMPR rows as their selection, so those rows must be written before the queries run. The
 * disciplinary pair takes the same ranges, but only the employees' query filters by situation and
 * category, so entries can come back for employees it left out.
 */
#include "employees/store/ReportRowsStore.h"

#include "data/Database.h"

#include <QVariantList>

namespace zz::employees {

QSqlQuery hoursMapRows(Database &company, const QDate &data1, const QDate &data2, int estabel1, int estabel2,
                       int codigo1, int codigo2)
{
    // Both dates are included. The inner join leaves out employees without a movement in the
    // period.
    return company.query(
        QStringLiteral("SELECT F.ESTABEL, F.CODIGO, F.NOME, B.DATA, B.DESIGNACAO, B.NHORAS, B.TIPO, B.NHORAS_SALDO "
                       "FROM FUNC F JOIN FUNCBANCOHORAS B ON B.ESTABEL = F.ESTABEL AND B.CODIGO = F.CODIGO "
                       "WHERE B.DATA >= ? AND B.DATA <= ? AND F.ESTABEL BETWEEN ? AND ? AND F.CODIGO BETWEEN ? AND ? "
                       "ORDER BY F.ESTABEL, F.CODIGO, B.DATA, B.TIPO"),
        {data1, data2, estabel1, estabel2, codigo1, codigo2});
}

QSqlQuery changeLogReportRows(Database &company, int empNro, const QString &aplicacao, const QDateTime &start,
                              const QDateTime &end, bool historico)
{
    // The LEFT JOIN keeps entries whose ENTIDADE matches no employee, with NOME NULL. The end is
    // excluded: 1 March to 1 April, both at midnight, takes the whole of March.
    QString sql =
        QStringLiteral("SELECT L.UTIL, L.DATAHORA, L.ESTABEL, L.ENTIDADE, F.NOME, L.ASSUNTO_SIGLA, L.ASSUNTO "
                       "FROM QARNGERAL.LOGGERAL L LEFT JOIN FUNC F ON F.ESTABEL = L.ESTABEL AND F.CODIGO = L.ENTIDADE "
                       "WHERE L.EMPNRO = ? AND L.APLICACAO = ? AND L.DATAHORA >= ? AND L.DATAHORA < ?");
    // NULL <> 'S' is not true in SQL, so entries without a HISTORICO need their own test to be
    // kept.
    if (!historico)
        sql += QStringLiteral(" AND (L.HISTORICO IS NULL OR L.HISTORICO <> 'S')");
    sql += QStringLiteral(" ORDER BY L.DATAHORA, L.UTIL");
    return company.query(sql, {empNro, aplicacao, start, end});
}

QSqlQuery disciplinaryEmployees(Database &company, int estabel1, int estabel2, int codigo1, int codigo2,
                                const QString &situation, bool byName)
{
    QString sql =
        QStringLiteral("SELECT F.ESTABEL, F.CODIGO, F.NOME, F.NOMEFOTO, F.ACTUAL, F.TIPOFUNC, C.DESIGNACAO FROM FUNC F "
                       "INNER JOIN SQSSALSTANDARD.CATEGORIAS C ON C.CODIGO = F.CATEGORIA "
                       "WHERE F.ESTABEL BETWEEN ? AND ? AND F.CODIGO BETWEEN ? AND ?");
    QVariantList values{estabel1, estabel2, codigo1, codigo2};
    if (!situation.isEmpty()) {
        // Bound after the four range values because its mark comes last in the text.
        values << situation;
        sql += QStringLiteral(" AND F.ACTUAL = ?");
    }
    // By name, the order within an establishment differs from that of disciplinaryEntries, which
    // goes by CODIGO, so the two results can't be walked in step.
    sql += byName ? QStringLiteral(" ORDER BY F.ESTABEL, F.NOME") : QStringLiteral(" ORDER BY F.ESTABEL, F.CODIGO");
    return company.query(sql, values);
}

QSqlQuery disciplinaryEntries(Database &company, int estabel1, int estabel2, int codigo1, int codigo2)
{
    return company.query(
        QStringLiteral(
            "SELECT ESTABEL, CODIGO, FASE, DATA, MEMO FROM FUNCPDISCIPLINAR WHERE ESTABEL BETWEEN ? AND ? "
            "AND CODIGO BETWEEN ? AND ? AND FASE BETWEEN 1 AND 4 ORDER BY ESTABEL, CODIGO, PROCNRO, FASE, DATA"),
        {estabel1, estabel2, codigo1, codigo2});
}

bool hoursPrintCompanyFound(Database &company, int empNro)
{
    // The constant 1 is never NULL, so a null result means no row was found.
    return !company.scalar(QStringLiteral("SELECT 1 FROM QARNGERAL.EMPRESAS WHERE EMPNRO = ?"), {empNro}).isNull();
}

QSqlQuery hoursPrintCopies(Database &company, const QString &util)
{
    return company.query(QStringLiteral("SELECT DOCNRO, VIA FROM BNCHORAS_IMPR WHERE UTIL = ?"), {util});
}

QSqlQuery hoursPrintReceipts(Database &company, const QString &util)
{
    // IN gives each receipt once however many print rows name it: two receipts with two captions
    // each make four print rows but two rows here. When the employee is gone the receipt still
    // comes, with the establishment and category columns NULL too, as both joins hang on FUNC.
    return company.query(
        QStringLiteral("SELECT R.RECNRO, R.DATA, R.ESTNRO, R.FUNCNRO, R.ABONOS, R.DESCONTOS, R.SALDO, F.ESTABEL, "
                       "F.NOME, F.CONTRIB, F.BENEFICIARIO, F.NOMEFOTO, E.CODIGO, E.SEGURADORA, E.APOLICE, C.DESIGNACAO "
                       "FROM RECMAS_BNCHORAS R "
                       "LEFT JOIN FUNC F ON F.ESTABEL = R.ESTNRO AND F.CODIGO = R.FUNCNRO "
                       "LEFT JOIN ESTABEL E ON E.CODIGO = F.ESTABEL "
                       "LEFT JOIN SQSSALSTANDARD.CATEGORIAS C ON C.CODIGO = F.CATEGORIA "
                       "WHERE R.RECNRO IN (SELECT DOCNRO FROM BNCHORAS_IMPR WHERE UTIL = ?)"),
        {util});
}

QSqlQuery hoursPrintLines(Database &company, const QString &util)
{
    return company.query(
        QStringLiteral("SELECT RECNRO, DATA, TIPO, DESIGNACAO, NHORAS FROM RECDET_BNCHORAS WHERE RECNRO IN "
                       "(SELECT DOCNRO FROM BNCHORAS_IMPR WHERE UTIL = ?) ORDER BY RECNRO, DATA, TIPO"),
        {util});
}

} // namespace zz::employees
