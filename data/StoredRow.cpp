#include "data/StoredRow.h"

#include "data/BulkSql.h"

namespace zz {

QString agreeingWith(const QString &what, const QString &masculine)
{
    const bool feminine = what.startsWith(QLatin1String("A ")) || what.startsWith(QLatin1String("As "));
    if (!feminine || !masculine.endsWith(QLatin1Char('o')))
        return masculine;
    return masculine.left(masculine.size() - 1) + QLatin1Char('a');
}

RowGone::RowGone(const QString &what, const QString &statement)
    : DbError(QStringLiteral("%1 já não existe: foi %2 ou %3 por outro utilizador. Nada foi gravado.")
                  .arg(what, agreeingWith(what, QStringLiteral("eliminado")),
                       agreeingWith(what, QStringLiteral("renumerado"))),
              statement)
{
}

namespace {

void requireTransaction(Database &db, const QString &table)
{
    if (!db.inTransaction())
        throw Error(QStringLiteral("%1: a linha só se verifica dentro da transacção que grava.").arg(table));
}

} // namespace

bool storedRowHeld(Database &db, const QString &table, const QStringList &keys, const QVariantList &values)
{
    requireTransaction(db, table);
    QStringList where;
    for (const QString &k : keys)
        where << k + QStringLiteral(" = ?");
    QString sql = QStringLiteral("SELECT 1 FROM %1 WHERE %2").arg(table, where.join(QStringLiteral(" AND ")));
    if (db.dialect().isSQLite()) {
        // Taking the write lock first: no colleague writes between this read and the commit.
        db.exec(db.dialect().lockForWrite(table));
    } else {
        // Blocks a colleague's DELETE or key change until the commit; a plain change of the row's other
        // columns goes on.
        sql += QStringLiteral(" FOR KEY SHARE");
    }
    return db.query(sql, values).next();
}

void storedRowsHeld(Database &db, const QString &table, const QStringList &columns, const QString &where,
                    const QVariantList &values, const std::function<void(const NativeQuery &)> &row)
{
    requireTransaction(db, table);
    // PostgreSQL: the table held from every colleague's change until the commit, one lock in place
    // of a row lock written into each of thousands of rows; the write transactions of a run are
    // short. SQLite: the write lock, as for one row.
    db.exec(db.dialect().holdAgainstWriters(table));
    NativeQuery q(
        db, QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(columns.join(QStringLiteral(", ")), table, where), values);
    while (q.next())
        row(q);
}

void holdStoredRow(Database &db, const QString &table, const QStringList &keys, const QVariantList &values,
                   const QString &what)
{
    if (!storedRowHeld(db, table, keys, values))
        throw RowGone(what, table);
}

int execChanging(Database &db, const QString &statement, const QVariantList &values, const QString &what)
{
    const int n = db.exec(statement, values);
    if (n == 0)
        throw RowGone(what, statement);
    return n;
}

} // namespace zz
