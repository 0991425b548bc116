/*
 * Answers small lookups with one SQL statement per call on the database the caller passes, keeping
 * no state between calls. A lookup by code returns empty text when no row matches, which looks the
 * same as a row with an empty name.
 */
#include "tables/store/RefTablesStore.h"

#include "data/Database.h"

namespace zz::tables {

QString postalCodeName(Database &standard, const QString &code)
{
    QSqlQuery q = standard.query(QStringLiteral("SELECT DESIGNACAO FROM CODPOSTAL WHERE CODIGO = ?"), {code});
    return q.next() ? q.value(0).toString() : QString();
}

QList<QStringList> costCentresByName(Database &payroll, const QVariant &year)
{
    QList<QStringList> rows;
    QSqlQuery q = payroll.query(
        QStringLiteral("SELECT DESIGN, CODIGO FROM CCUSTO WHERE ANO = ? ORDER BY DESIGN, CODIGO"), {year});
    while (q.next())
        rows << QStringList{q.value(0).toString(), q.value(1).toString()};
    return rows;
}

QString designationOf(Database &payroll, const char *table, int code)
{
    // A table name cannot be a bound value, so it goes into the text; the code is bound.
    QSqlQuery q = payroll.query(
        QStringLiteral("SELECT DESIGNACAO FROM %1 WHERE CODIGO = ?").arg(QString::fromLatin1(table)), {code});
    return q.next() ? q.value(0).toString() : QString();
}

QSqlQuery detailRowsByCode(Database &db, const QString &table)
{
    // The open query is returned unread, so the caller steps through it with next().
    return db.query(QStringLiteral("SELECT * FROM %1 ORDER BY CODIGO, DETAIL").arg(table));
}

int refreshFixedShortNames(Database &company)
{
    // Without the EXISTS test, a row with no matching transaction would have its short name set to
    // null.
    return company.exec(
        QStringLiteral("UPDATE FUNCFIXAS SET DESCRED = (SELECT T.DESCRED FROM SQSSALSTANDARD.TRANS T WHERE T.CODIGO = "
                       "FUNCFIXAS.TRSNRO) "
                       "WHERE EXISTS (SELECT 1 FROM SQSSALSTANDARD.TRANS T WHERE T.CODIGO = FUNCFIXAS.TRSNRO)"));
}

} // namespace zz::tables
