/*
 * Supplies range fields with their limits and look-up dialogs with their rows, straight from
 * ESTABEL and FUNC. The limits come either from the sorted order of employees or from plain
 * minimum and maximum numbers, and the two can differ for the same establishments.
 */
#include "shell/store/RangeStore.h"

#include "data/Database.h"

#include <QSqlQuery>

namespace zz::range {

Bounds establishmentBounds(Database &company)
{
    QSqlQuery q = company.query(QStringLiteral("SELECT MIN(CODIGO), MAX(CODIGO) FROM ESTABEL"));
    Bounds b;
    // MIN over an empty table still returns one row, holding null, so the null test is what
    // detects that there are no establishments.
    if (q.next() && !q.value(0).isNull()) {
        b.first = q.value(0).toInt();
        b.last = q.value(1).toInt();
        b.found = true;
    }
    return b;
}

Bounds employeeBounds(Database &company, int estabelFrom, int estabelTo)
{
    Bounds b;
    // Both %1 marks take the same direction, so the descending query is the exact reverse of the
    // ascending one. With employees 5 and 90 in establishment 1 and 3 and 40 in establishment 2,
    // the result is 5 and 40.
    const QString sql =
        QStringLiteral("SELECT CODIGO FROM FUNC WHERE ESTABEL BETWEEN ? AND ? AND CODIGO BETWEEN ? AND ? "
                       "ORDER BY ESTABEL %1, CODIGO %1")
        + company.dialect().limit(1);
    const QVariantList values{estabelFrom, estabelTo, 0, 99999999};
    QSqlQuery first = company.query(sql.arg(QStringLiteral("ASC")), values);
    if (!first.next())
        return b;
    b.first = first.value(0).toInt();
    QSqlQuery last = company.query(sql.arg(QStringLiteral("DESC")), values);
    if (last.next())
        b.last = last.value(0).toInt();
    b.found = true;
    return b;
}

Bounds employeeNumberBounds(Database &company, int estabelFrom, int estabelTo)
{
    const QString codes = QStringLiteral(" FROM FUNC WHERE ESTABEL BETWEEN ? AND ?");
    Bounds b;
    b.first = company.scalar(QStringLiteral("SELECT MIN(CODIGO)") + codes, {estabelFrom, estabelTo}).toInt();
    b.last = company.scalar(QStringLiteral("SELECT MAX(CODIGO)") + codes, {estabelFrom, estabelTo}).toInt();
    // Null results read as 0. For the employees of the example above this method gives 3 and 90.
    b.found = b.first != 0 || b.last != 0;
    return b;
}

QList<QStringList> employeeLookupRows(Database &company, bool byName)
{
    QList<QStringList> rows;
    // Without byName the rows run by CODIGO across all establishments, although ESTABEL is the
    // first column.
    QSqlQuery q =
        company.query(byName ? QStringLiteral("SELECT NOME, ESTABEL, CODIGO, TIPOFUNC FROM FUNC ORDER BY NOME")
                             : QStringLiteral("SELECT ESTABEL, CODIGO, NOME, TIPOFUNC FROM FUNC ORDER BY CODIGO"));
    while (q.next())
        rows << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()};
    return rows;
}

QList<QStringList> establishmentLookupRows(Database &company)
{
    QList<QStringList> rows;
    QSqlQuery q = company.query(QStringLiteral("SELECT CODIGO, NOME FROM ESTABEL ORDER BY CODIGO"));
    while (q.next())
        rows << QStringList{q.value(0).toString(), q.value(1).toString()};
    return rows;
}

} // namespace zz::range
