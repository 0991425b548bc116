#include "data/UserWorkRows.h"

#include "data/Database.h"

#include <algorithm>
#include <optional>

namespace zz {

void replaceUserRows(Database &db, const QString &user, const std::vector<WorkRows> &tables)
{
    std::optional<Transaction> own;
    if (!db.inTransaction())
        own.emplace(db);
    for (const WorkRows &t : tables) {
        const QString table = Database::checkedIdentifier(t.table);
        db.exec(QStringLiteral("DELETE FROM %1 WHERE UTIL = ?").arg(table), {user});
        if (t.rows.empty())
            continue;
        QStringList names{QStringLiteral("UTIL")};
        for (const QString &c : t.columns)
            names << Database::checkedIdentifier(c);
        for (const QVariantList &row : t.rows)
            if (row.size() != t.columns.size())
                throw Error(QStringLiteral("Linha de %1 com %2 valores em vez de %3")
                                .arg(table)
                                .arg(row.size())
                                .arg(t.columns.size()));
        // PostgreSQL answers each statement over the connection: many rows a statement
        // spare tens of thousands of round trips. SQLite runs in the process: one a row.
        const qsizetype perStatement =
            db.dialect().isPostgres() ? std::max<qsizetype>(1, std::min<qsizetype>(500, 30000 / names.size())) : 1;
        const QString one = QLatin1Char('(') + QStringList(names.size(), QStringLiteral("?")).join(QLatin1Char(','))
                            + QLatin1Char(')');
        auto statement = [&](qsizetype rows) {
            return db.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
                                  .arg(table, names.join(QLatin1Char(',')),
                                       QStringList(rows, one).join(QLatin1Char(','))));
        };
        std::optional<QSqlQuery> full;
        if (static_cast<qsizetype>(t.rows.size()) >= perStatement)
            full = statement(perStatement);
        QVariantList values;
        values.reserve(names.size() * perStatement);
        qsizetype inBatch = 0;
        for (std::size_t r = 0; r < t.rows.size(); ++r) {
            values << user;
            values << t.rows[r];
            if (++inBatch == perStatement) {
                db.run(*full, values);
                values.clear();
                inBatch = 0;
            }
        }
        if (inBatch > 0) {
            QSqlQuery rest = statement(inBatch);
            db.run(rest, values);
        }
    }
    if (own)
        own->commit();
}

void ensureUserKey(Database &db, const QString &table, const QStringList &keyColumns)
{
    const QString t = Database::checkedIdentifier(table);
    const SqlDialect &d = db.dialect();
    if (!d.columnExists(db, t, QStringLiteral("UTIL"))) {
        Transaction tx(db);
        db.exec(d.addColumn(t, QStringLiteral("UTIL"), QStringLiteral("varchar(15)")));
        db.exec(QStringLiteral("DELETE FROM %1 WHERE UTIL IS NULL").arg(t));
        tx.commit();
    }
    QStringList cols{QStringLiteral("UTIL")};
    for (const QString &c : keyColumns)
        cols << Database::checkedIdentifier(c);
    db.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS IX_%1_UTIL ON %1 (%2)").arg(t, cols.join(QStringLiteral(", "))));
}

} // namespace zz
