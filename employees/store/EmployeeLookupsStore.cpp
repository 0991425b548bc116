/*
 * Each function either runs one SELECT on the company database or returns the text of one for a
 * dataset to run. Those that run it give back a single value or a QSqlQuery whose columns the
 * caller reads by position, so the column order of a SELECT is part of its contract. Callers'
 * values are bound, with ? in the statements run here and with names in the returned texts; the
 * bool flags only choose between fixed pieces of SQL. Nothing is written and no state is kept.
 */
#include "employees/store/EmployeeLookupsStore.h"

#include "data/Database.h"

namespace zz::employees {

QVariant yearPhotoFolder(Database &company, const QString &year)
{
    return company.scalar(QStringLiteral("SELECT PATHFOTO FROM PARGER WHERE ANO = ? AND REGISTO = 1"), {year});
}

// Unlike yearPhotoFolder, this lets the caller tell a year without a row (next gives false) from a
// row whose folders are empty.
QSqlQuery yearFolders(Database &company, const QString &year)
{
    return company.query(QStringLiteral("SELECT PATHINFFUNC, PATHFOTO FROM PARGER WHERE ANO = ? AND REGISTO = 1"),
                         {year});
}

// The captions are columns 0 to 7 and the photos folder is column 8, so RECIBOVIA3 is read with
// value(2).
QSqlQuery yearReceiptCaptions(Database &company, const QString &year)
{
    return company.query(
        QStringLiteral("SELECT RECIBOVIA1, RECIBOVIA2, RECIBOVIA3, RECIBOVIA4, RECIBOVIA5, RECIBOVIA6, RECIBOVIA7, "
                       "RECIBOVIA8, PATHFOTO FROM PARGER WHERE ANO = ? AND REGISTO = 1"),
        {year});
}

int yearLetterheadRows(Database &company, const QString &year)
{
    return company.scalar(QStringLiteral("SELECT COUNT(*) FROM PARGEROBS WHERE ANO = ?"), {year}).toInt();
}

QVariant firstEstablishment(Database &company)
{
    return company.scalar(QStringLiteral("SELECT MIN(CODIGO) FROM ESTABEL"));
}

QVariant lastEstablishment(Database &company)
{
    return company.scalar(QStringLiteral("SELECT MAX(CODIGO) FROM ESTABEL"));
}

// An aggregate without GROUP BY gives one row even over an empty table, so next succeeds and both
// values are NULL: check the values, not the row.
QSqlQuery establishmentBounds(Database &company)
{
    return company.query(QStringLiteral("SELECT MIN(CODIGO), MAX(CODIGO) FROM ESTABEL"));
}

QSqlQuery establishmentName(Database &company, int code)
{
    return company.query(QStringLiteral("SELECT NOME FROM ESTABEL WHERE CODIGO = ?"), {code});
}

QSqlQuery establishmentsByCode(Database &company)
{
    return company.query(QStringLiteral("SELECT CODIGO, NOME FROM ESTABEL ORDER BY CODIGO"));
}

QVariant employeeName(Database &company, int estabel, int codigo)
{
    return company.scalar(QStringLiteral("SELECT NOME FROM FUNC WHERE ESTABEL = ? AND CODIGO = ?"), {estabel, codigo});
}

QVariant employeePhotoName(Database &company, int estabel, int codigo)
{
    return company.scalar(QStringLiteral("SELECT NOMEFOTO FROM FUNC WHERE ESTABEL = ? AND CODIGO = ?"),
                          {estabel, codigo});
}

// The inner join drops an employee whose CATEGORIA is NULL or unknown, so no row here does not
// prove that he is missing; employeeName still finds him.
QSqlQuery employeeWithCategory(Database &company, int estabel, int codigo)
{
    return company.query(
        QStringLiteral("SELECT F.NOME, F.NOMEFOTO, C.DESIGNACAO FROM FUNC F INNER JOIN SQSSALSTANDARD.CATEGORIAS C "
                       "ON C.CODIGO = F.CATEGORIA WHERE F.ESTABEL = ? AND F.CODIGO = ?"),
        {estabel, codigo});
}

// The join serves only as a filter, since no category column is selected.
QSqlQuery establishmentEmployeesWithCategory(Database &company, int estabel, bool byName)
{
    return company.query(
        QStringLiteral("SELECT F.CODIGO, F.NOME FROM FUNC F INNER JOIN SQSSALSTANDARD.CATEGORIAS C ON C.CODIGO = "
                       "F.CATEGORIA WHERE F.ESTABEL = ? ORDER BY ")
            + (byName ? QStringLiteral("F.NOME") : QStringLiteral("F.CODIGO")),
        {estabel});
}

// Orders by name or number alone, not by establishment first: number 5 of establishment 1 and
// number 5 of establishment 2 come side by side, in no set order between them.
QSqlQuery employeesByEstablishment(Database &company, bool byName)
{
    return company.query(QStringLiteral("SELECT ESTABEL, CODIGO, NOME FROM FUNC ORDER BY ")
                         + (byName ? QStringLiteral("NOME") : QStringLiteral("CODIGO")));
}

// Same rows and orders as employeesByEstablishment; only the column positions differ, so the two
// cannot be swapped under a caller that reads by index.
QSqlQuery employeesByCode(Database &company, bool byName)
{
    return company.query(QStringLiteral("SELECT CODIGO, NOME, ESTABEL FROM FUNC ORDER BY ")
                         + (byName ? QStringLiteral("NOME") : QStringLiteral("CODIGO")));
}

// The two ranges are tested separately and include both ends: establishments 1 to 2 with numbers
// 10 to 20 give numbers 10 to 20 in each, not a run from 1/10 to 2/20. A lower bound above its
// upper one gives no rows. The IS NULL test is needed because NULL <> 'D' is not true in SQL and
// would drop employees without an ACTUAL.
QSqlQuery employeesInRange(Database &company, int estabel1, int estabel2, int codigo1, int codigo2)
{
    return company.query(
        QStringLiteral(
            "SELECT ESTABEL, CODIGO, NOME, TIPOFUNC, NOMEFOTO, CATEGORIA FROM FUNC WHERE ESTABEL BETWEEN ? AND ? "
            "AND CODIGO BETWEEN ? AND ? AND (ACTUAL IS NULL OR ACTUAL <> 'D') ORDER BY ESTABEL, CODIGO"),
        {estabel1, estabel2, codigo1, codigo2});
}

QSqlQuery yearCostCentres(Database &company, const QString &year)
{
    return company.query(QStringLiteral("SELECT CODIGO, DESIGN FROM CCUSTO WHERE ANO = ? ORDER BY CODIGO"), {year});
}

QVariant categoryDesignation(Database &company, int categoria)
{
    return company.scalar(QStringLiteral("SELECT DESIGNACAO FROM SQSSALSTANDARD.CATEGORIAS WHERE CODIGO = ?"),
                          {categoria});
}

bool hasFixedTransaction(Database &company, int estabel, int codigo, int trsNro)
{
    return company
               .scalar(QStringLiteral("SELECT COUNT(*) FROM FUNCFIXAS WHERE ESTABEL = ? AND CODIGO = ? AND TRSNRO = ?"),
                       {estabel, codigo, trsNro})
               .toInt()
           > 0;
}

// Unlike employeesInRange, this keeps the rows whose ACTUAL is 'D' and orders by number alone, so
// establishments are mixed.
QString employeesInRangeSql()
{
    return QStringLiteral("SELECT * FROM FUNC WHERE ESTABEL BETWEEN :WEstabel1 AND :WEstabel2 "
                          "AND CODIGO BETWEEN :WCodigo1 AND :WCodigo2 ORDER BY CODIGO");
}

QString employeesByCodeSql() { return QStringLiteral("SELECT ESTABEL, CODIGO, NOME FROM FUNC ORDER BY CODIGO"); }

QString employeesByNameSql() { return QStringLiteral("SELECT ESTABEL, CODIGO, NOME FROM FUNC ORDER BY NOME"); }

// The :WActual parameter exists only when bySituation is true, so it can be set only then. The
// comparison never matches a NULL ACTUAL; such employees appear only in the unfiltered grid.
QString registerGridSql(bool bySituation)
{
    QString sql =
        QStringLiteral("SELECT ESTABEL, CODIGO, NOME, SIGLA, TIPOFUNC, ACTIVIDADE, ACTUAL, CARTAONRO FROM FUNC");
    if (bySituation)
        sql += QStringLiteral(" WHERE ACTUAL = :WActual");
    sql += QStringLiteral(" ORDER BY ESTABEL, CODIGO");
    return sql;
}

// The WHERE fixes ESTABEL and CODIGO, so in effect the rows come out by SEQUENCIAL.
QString trainingActionsSql()
{
    return QStringLiteral("SELECT * FROM FUNCFORMACAO WHERE ESTABEL = :WESTABEL AND CODIGO = :WCODIGO "
                          "ORDER BY ESTABEL, CODIGO, SEQUENCIAL");
}

QString salarySimulationSql() { return QStringLiteral("SELECT * FROM SIMULAFUNC WHERE UTIL = :WUtil ORDER BY CODIGO"); }

} // namespace zz::employees
