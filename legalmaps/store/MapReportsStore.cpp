/*
 * Runs the SELECTs behind the legal maps' reports and hands back either a query to step through or
 * a single value. The work tables are filtered by UTIL, so a report sees the rows made for its own
 * user, while employees, establishments and code tables are shared by all users. Several maps need
 * more than one of these results, which the caller brings together by establishment and employee
 * code. The order of a select list matters to callers that read by position.
 */
#include "legalmaps/store/MapReportsStore.h"

namespace zz::legalmaps {

QString sessionCompanyName(Database &company, const QString &user, const QString &application)
{
    // A missing session row and a null EMPNOM both come out as an empty string.
    return company
        .scalar(QStringLiteral("SELECT EMPNOM FROM PARAMTMP WHERE UTIL = ? AND APLICACAO = ?"), {user, application})
        .toString();
}

QSqlQuery queryDeclarationRows(Database &db, const QString &user, const QString &year)
{
    // The left joins keep a declaration row whose employee is gone from FUNC. POSTAL hangs on the
    // employee's CODPOSTAL, so it is null as well whenever FOUND is null.
    return db.query(
        QStringLiteral("SELECT D.ESTABEL, D.FUNCNRO, D.IRSINCID, D.IRSVAL, D.CAIXAVAL, D.SINDICATOVAL, D.IRS_EXTRA, "
                       "F.CODIGO AS FOUND, F.NOME, F.MORADA1, F.MORADA2, F.CODPOSTAL, F.CONTRIB, F.TIPOFUNC, "
                       "P.CODIGO AS POSTAL, P.DESIGNACAO AS LOCALIDADE "
                       "FROM DECLREND D LEFT JOIN FUNC F ON F.ESTABEL = D.ESTABEL AND F.CODIGO = D.FUNCNRO "
                       "LEFT JOIN SQSSALSTANDARD.CODPOSTAL P ON P.CODIGO = F.CODPOSTAL "
                       "WHERE D.UTIL = ? AND D.ANO = ? ORDER BY D.ANO, D.ESTABEL, D.FUNCNRO"),
        {user, year});
}

QVariant companyLocality(Database &db, int companyNumber)
{
    // Read from the register in QARNGERAL by company number, not from the company's own tables.
    return db.scalar(QStringLiteral("SELECT LOCALIDADE FROM QARNGERAL.EMPRESAS WHERE EMPNRO = ?"), {companyNumber});
}

QSqlQuery queryInsuranceMapLines(Database &db, const QString &user, const QString &year, int month, int establishment,
                                 const QString &policy)
{
    // DETAIL keeps the lines in their stored sequence; the five bound values pick out one map.
    return db.query(QStringLiteral("SELECT FUNCNOME, FUNCDATANASC, CATEGORIA, TOTALDIAS, VALORCOL1, "
                                   "VALORCOL2, OBSERV FROM SEGURODET WHERE UTIL = ? AND ANO = ? AND MES = ? "
                                   "AND ESTABEL = ? AND APOLICE = ? ORDER BY DETAIL"),
                    {user, year, month, establishment, policy});
}

QSqlQuery queryInsuranceMapCopies(Database &db, const QString &user, const QString &year, int month, int establishment,
                                  const QString &policy)
{
    // Takes the same five keys as queryInsuranceMapLines, so the two results belong to the same
    // map.
    return db.query(QStringLiteral("SELECT VIA FROM SEGUROIMPR WHERE UTIL = ? AND ANO = ? AND MES = ? "
                                   "AND ESTABEL = ? AND APOLICE = ? ORDER BY VIA"),
                    {user, year, month, establishment, policy});
}

QSqlQuery queryIrsMapRows(Database &db, const QString &columns, const QString &user, const QString &year)
{
    // Column names cannot be bound as parameters, so the list goes into the statement text, while
    // user and year stay bound. The caller's order of columns decides the index of each value.
    return db.query(QStringLiteral("SELECT %1 FROM IRSMAS WHERE UTIL = ? AND ANO = ? "
                                   "ORDER BY ANO, ESTABEL, FUNCNRO")
                        .arg(columns),
                    {user, year});
}

QSqlQuery queryEmployeeTaxNumbers(Database &db)
{
    // Unlike the map rows, this has no user, year or order; a row has to be found by ESTABEL and
    // CODIGO together.
    return db.query(QStringLiteral("SELECT ESTABEL, CODIGO, CONTRIB FROM FUNC"));
}

QSqlQuery queryPersonnelMapEstablishments(Database &db, const QString &user, const QString &year)
{
    // The order by establishment agrees with queryPersonnelMapLines, so the lines of one
    // establishment lie together in the same sequence as these rows.
    return db.query(
        QStringLiteral("SELECT ESTABEL FROM QUADPESSOALMAS WHERE UTIL = ? AND ANO = ? ORDER BY ANO, ESTABEL"),
        {user, year});
}

QSqlQuery queryCategoryCodes(Database &db)
{
    // Comes back in no set order, as do the three code tables below, so it suits a look-up by
    // CODIGO rather than reading in step with the map.
    return db.query(QStringLiteral("SELECT CODIGO, CATPROF FROM SQSSALSTANDARD.CATEGORIAS"));
}

QSqlQuery queryProfessionCodes(Database &db)
{
    return db.query(QStringLiteral("SELECT CODIGO, CODPROFISS FROM SQSSALSTANDARD.PROFISSOES"));
}

QSqlQuery queryQualificationCodes(Database &db)
{
    return db.query(QStringLiteral("SELECT CODIGO, SIGLA FROM SQSSALSTANDARD.HABILITACOES"));
}

QSqlQuery queryProfessionalSituationCodes(Database &db)
{
    return db.query(QStringLiteral("SELECT CODIGO, SIGLA FROM SQSSALSTANDARD.SITPROFISSAO"));
}

QSqlQuery queryPersonnelMapEmployees(Database &db, const QString &user, const QString &year)
{
    // DISTINCT reduces the lines to one entry per employee: three lines for the same person would
    // otherwise bring that person back three times. The inner join leaves out an employee no
    // longer in FUNC, though queryPersonnelMapLines still returns the lines, so a reader of both
    // must expect a line without an employee.
    return db.query(
        QStringLiteral("SELECT F.ESTABEL, F.CODIGO, F.CATEGORIA, F.PROFISSAO, F.HABILLITER, F.LEI2098, F.SITPROFISSAO, "
                       "F.TIPOCONTRACTO, F.REGDURTRAB, F.SEXO FROM FUNC F JOIN (SELECT DISTINCT ESTABEL, FUNCNRO "
                       "FROM QUADPESSOALDET WHERE UTIL = ? AND ANO = ?) W ON W.ESTABEL = F.ESTABEL "
                       "AND W.FUNCNRO = F.CODIGO"),
        {user, year});
}

QSqlQuery queryPersonnelMapLines(Database &db, const QString &user, const QString &year)
{
    return db.query(QStringLiteral("SELECT ESTABEL, FUNCNRO, FUNCNOME, VALORCOL1, VALORCOL2, VALORCOL3, "
                                   "VALORCOL4, HORAS1, HORAS2, HORASSEM FROM QUADPESSOALDET "
                                   "WHERE UTIL = ? AND ANO = ? ORDER BY ANO, ESTABEL, DETAIL"),
                    {user, year});
}

QSqlQuery queryEstablishmentHead(Database &db, int code)
{
    // An unknown code gives a query without rows, so next() has to succeed before values are read.
    return db.query(QStringLiteral("SELECT NOME, NIF, BENEFICIARIO, MORADA1, MORADA2, CODPOSTAL, TELCODZONA, "
                                   "TELEFONE1, ACTPRINCIPAL FROM ESTABEL WHERE CODIGO = ?"),
                    {code});
}

QSqlQuery querySocialSecurityWorkerRows(Database &db, const QString &user)
{
    // Rows of one contributor number lie together, then those of each worker. FUNCNRO comes after
    // the name to keep workers with the same name apart before NATREM orders their rows.
    return db.query(QStringLiteral("SELECT NUMCONT, NUMBEN, ESTABEL, FUNCNRO, NOMEBEN, DIANASC, MESNASC, "
                                   "ANONASC, NATREM, DIASTRAB, SINDIA, VALREM, SINREM FROM MAPACAIXAR2 "
                                   "WHERE UTIL = ? ORDER BY NUMCONT, NOMEBEN, FUNCNRO, NATREM"),
                    {user});
}

QSqlQuery querySocialSecurityTotals(Database &db, const QString &user)
{
    // TIPREG leads the order but is not selected, so the same NUMCONT can turn up again further
    // down when it has several record types.
    return db.query(
        QStringLiteral("SELECT NUMCONT, CAIXAPREV, TOTREM, SINREM, TOTCON, SINCOM, TAXA, TOTREGS FROM MAPACAIXAR3 "
                       "WHERE UTIL = ? ORDER BY TIPREG, NUMCONT, CAIXAPREV"),
        {user});
}

QVariant postalCodeName(Database &db, const QString &code)
{
    return db.scalar(QStringLiteral("SELECT DESIGNACAO FROM SQSSALSTANDARD.CODPOSTAL WHERE CODIGO = ?"), {code});
}

QSqlQuery queryUnionMapRows(Database &db, const QString &user)
{
    return db.query(QStringLiteral("SELECT ESTABEL, FUNCNRO, FUNCNOME, CATEGORIA, VALINCID, VALOR "
                                   "FROM SINDICATODET WHERE UTIL = ? ORDER BY ESTABEL, FUNCNRO"),
                    {user});
}

QSqlQuery queryUnionMemberNumbers(Database &db, const QString &user)
{
    // Limited by establishment, not by employee: people of those establishments without a row in
    // the union map are returned too.
    return db.query(QStringLiteral("SELECT ESTABEL, CODIGO, CODSINDICATO FROM FUNC WHERE ESTABEL IN "
                                   "(SELECT DISTINCT ESTABEL FROM SINDICATODET WHERE UTIL = ?)"),
                    {user});
}

} // namespace zz::legalmaps
