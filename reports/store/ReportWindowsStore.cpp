/*
 * Wraps each SQL statement in a small function, so the report windows hold no query text. The
 * single-value functions return what Database::scalar gives, the lookup ones hand back a query for
 * the caller to step through, and the setup functions only store a statement in the caller's
 * Dataset. Opening that dataset and binding its parameters is left to the caller.
 */
#include "reports/store/ReportWindowsStore.h"

#include "data/Dataset.h"

namespace zz::reports {

QVariant yearParametersRow(Database &db, const QString &year)
{
    return db.scalar(QStringLiteral("SELECT REGISTO FROM PARGER WHERE ANO = ? AND REGISTO = 1"), {year});
}

QVariant openMonth(Database &db, const QString &year)
{
    return db.scalar(QStringLiteral("SELECT ULTMES FROM PARGER WHERE ANO = ? AND REGISTO = 1"), {year});
}

QVariant establishmentName(Database &db, int code)
{
    return db.scalar(QStringLiteral("SELECT NOME FROM ESTABEL WHERE CODIGO = ?"), {code});
}

QSqlQuery queryEstablishmentsLookup(Database &db)
{
    return db.query(QStringLiteral("SELECT CODIGO, NOME FROM ESTABEL ORDER BY CODIGO"));
}

QSqlQuery queryPostingCentresLookup(Database &db)
{
    // A code can stand in several CCUSTO rows with different descriptions; grouping with
    // MIN(DESIGN) keeps one row per code and takes the description that sorts first.
    return db.query(QStringLiteral("SELECT CODIGO, MIN(DESIGN) FROM CCUSTO WHERE TIPO = 'L' GROUP BY CODIGO"));
}

// MIN over an empty table still yields one row, holding NULL, so an empty FUNC is not the same as
// a query without rows.
QVariant firstEmployee(Database &db) { return db.scalar(QStringLiteral("SELECT MIN(CODIGO) FROM FUNC")); }

QVariant firstPostingCentre(Database &db)
{
    return db.scalar(QStringLiteral("SELECT MIN(CODIGO) FROM CCUSTO WHERE TIPO = 'L'"));
}

QVariant employeePhotoName(Database &db, int establishment, int employee)
{
    return db.scalar(QStringLiteral("SELECT NOMEFOTO FROM FUNC WHERE ESTABEL = ? AND CODIGO = ?"),
                     {establishment, employee});
}

void clearSavedSelection(Database &db, const QString &user, const QString &program)
{
    db.exec(QStringLiteral("DELETE FROM SALDOS WHERE UTIL = ? AND PROGRAMA = ?"), {user, program});
}

void setupSelectedReceiptsDataset(Dataset &receipts, const QString &where)
{
    // The condition is pasted in as text, so it must be complete: an empty one would leave WHERE
    // directly before ORDER BY, which is not valid SQL.
    receipts.setSql(QStringLiteral("SELECT M.TIPOFUNC, M.RECNRO, M.DATA, M.FUNCNRO, M.VALLIQUIDO FROM RECIBOMAS M "
                                   "WHERE %1 ORDER BY M.DATA, M.ESTNRO, M.FUNCNRO")
                        .arg(where));
}

void setupEmployeeReceiptsDataset(Dataset &receipts, const QString &where)
{
    receipts.setSql(QStringLiteral("SELECT M.TIPOFUNC, M.RECNRO, M.DATA, M.FUNCNRO, M.VALLIQUIDO FROM RECIBOMAS M "
                                   "WHERE %1 ORDER BY M.FUNCNRO, M.DATA")
                        .arg(where));
}

void setupCostCentreReceiptsDataset(Dataset &receipts)
{
    // TIPOFUNC <> 'L' is not true for NULL in SQL, so without the IS NULL branch the receipts with
    // no type would drop out.
    receipts.setSql(QStringLiteral("SELECT M.TIPOFUNC, M.ESTNRO, M.FUNCNRO, M.ABONOS, M.DESCONTOS, M.VALFALTAS, "
                                   "M.VALLIQUIDO FROM RECIBOMAS M WHERE M.ANO = :WAno AND M.MES = :WMes "
                                   "AND M.ESTNRO BETWEEN :WEstabel1 AND :WEstabel2 "
                                   "AND M.FUNCNRO BETWEEN :WFunc1 AND :WFunc2 "
                                   "AND (M.TIPOFUNC <> 'L' OR M.TIPOFUNC IS NULL) AND M.FECHADO = 'S' "
                                   "ORDER BY M.DATA, M.ESTNRO, M.FUNCNRO"));
}

void setupFamilyEmployeesDataset(Dataset &employees)
{
    employees.setSql(QStringLiteral("SELECT TIPOFUNC, ESTABEL, CODIGO, NOME, SIGLA, ESTADOCIVIL, REFORMADO, SEXO "
                                    "FROM FUNC ORDER BY CODIGO, ESTABEL"));
}

} // namespace zz::reports
