/*
 * Prepares per-user work tables and replaces one user's rows in them in bulk. ensureUserTables
 * makes sure a table has its UTIL column, on which the DELETE and the inserts of
 * replaceUserRowsBulk depend. Both functions open a transaction only when the caller has none, and
 * commit only what they opened, after the last table.
 */
#include "reports/WorkRows.h"

#include "data/BulkSql.h"
#include "data/Database.h"
#include "data/Schema.h"
#include "data/SqlDialect.h"
#include "platform/Error.h"

#include <optional>

namespace zz::reports {

void ensureUserTables(Database &db, std::initializer_list<QString> tables)
{
    const SqlDialect &d = db.dialect();
    std::optional<Transaction> own;
    for (const QString &t : tables) {
        if (d.columnExists(db, t, QStringLiteral("UTIL")))
            continue;
        const TableDef *def = findFullTable(t, DbKind::Company);
        if (!def)
            throw Error(QStringLiteral("Tabela %1 sem definição").arg(t));
        // The transaction starts at the first table that has to be rebuilt, so a call that finds
        // every table in order opens none. Inside a caller's transaction, the commit stays with
        // the caller.
        if (!own && !db.inTransaction())
            own.emplace(db);
        if (d.tableExists(db, t))
            db.exec(QStringLiteral("DROP TABLE %1").arg(Database::checkedIdentifier(t)));
        createTable(db, *def);
    }
    if (own)
        own->commit();
}

namespace {

bool isWhole(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

} // namespace

void replaceUserRowsBulk(Database &db, const QString &user, const std::vector<zz::WorkRows> &tables)
{
    // At most one of the two handles is set; with neither, the general replaceUserRows does the
    // work.
    sqlite3 *lite = sqliteHandle(db);
    pg_conn *pg = lite ? nullptr : pgHandle(db);
    if (!lite && !pg) {
        replaceUserRows(db, user, tables);
        return;
    }
    std::optional<Transaction> own;
    if (!db.inTransaction())
        own.emplace(db);
    for (const zz::WorkRows &t : tables) {
        const QString table = Database::checkedIdentifier(t.table);
        // The delete comes before the check for empty rows, so a table with no new rows still
        // loses the user's old ones.
        db.exec(QStringLiteral("DELETE FROM %1 WHERE UTIL = ?").arg(table), {user});
        if (t.rows.empty())
            continue;
        QStringList names{QStringLiteral("UTIL")};
        for (const QString &c : t.columns)
            names << Database::checkedIdentifier(c);
        // All rows are checked before the first is written, since the values are matched to the
        // columns by position alone.
        for (const QVariantList &row : t.rows)
            if (row.size() != t.columns.size())
                throw Error(QStringLiteral("Linha de %1 com %2 valores em vez de %3")
                                .arg(table)
                                .arg(row.size())
                                .arg(t.columns.size()));
        if (lite) {
            SqliteStatement insert(lite, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                             .arg(table, names.join(QLatin1Char(',')),
                                                  QStringList(names.size(), QStringLiteral("?")).join(QLatin1Char(','))));
            // The user is parameter 1 of every row and is bound just once, outside the loop. The
            // column values follow from parameter 2, hence i + 2 below: column 0 goes to parameter
            // 2.
            insert.bind(1, user);
            // Texts are bound in place: they must live until the row is written.
            std::vector<QString> texts;
            // With room for one text per column, emplace_back never reallocates, so strings
            // already bound for this row do not move.
            texts.reserve(static_cast<std::size_t>(t.columns.size()));
            for (const QVariantList &row : t.rows) {
                texts.clear();
                for (int i = 0; i < row.size(); ++i) {
                    const QVariant &v = row.at(i);
                    if (v.isNull())
                        insert.bindNull(i + 2);
                    else if (isWhole(v))
                        insert.bind(i + 2, v.toInt());
                    else if (v.typeId() == QMetaType::Double)
                        insert.bind(i + 2, v.toDouble());
                    else
                        insert.bind(i + 2, texts.emplace_back(v.toString()));
                }
                insert.exec();
            }
        } else {
            PgCopy copy(pg, QStringLiteral("COPY %1 (%2) FROM STDIN").arg(table, names.join(QLatin1Char(','))));
            for (const QVariantList &row : t.rows) {
                copy.add(user);
                for (const QVariant &v : row) {
                    if (v.isNull())
                        copy.addNull();
                    else if (isWhole(v))
                        copy.add(v.toInt());
                    else if (v.typeId() == QMetaType::Double)
                        copy.add(v.toDouble());
                    else
                        copy.add(v.toString());
                }
                copy.endRow();
            }
            // The COPY has to be ended before the connection can take the next table's DELETE or
            // the commit.
            copy.finish();
        }
    }
    if (own)
        own->commit();
}

} // namespace zz::reports
