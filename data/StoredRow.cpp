#include "data/StoredRow.h"

namespace zz {

RowGone::RowGone(const QString &what, const QString &statement)
    : DbError(QStringLiteral("%1 já não existe: foi eliminado ou renumerado por outro utilizador. Nada foi gravado.")
                  .arg(what),
              statement)
{
}

bool storedRowHeld(Database &db, const QString &table, const QStringList &keys, const QVariantList &values)
{
    if (!db.inTransaction())
        throw Error(QStringLiteral("%1: a linha só se verifica dentro da transacção que grava.").arg(table));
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
