#include "data/BulkSql.h"
#include "data/Database.h"
#include "data/SqlDialect.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QSqlQuery>

using zz::KeyedUpdate;
using zz::test::Installation;

namespace {

// A table of its own: both engines' types, a key and a column that refuses NULL.
void makeTable(zz::Database &db)
{
    db.exec(QStringLiteral(
        "CREATE TABLE ZZKEYED (ESTABEL int NOT NULL, CODIGO int NOT NULL, TRSNRO smallint NOT NULL, "
        "DESCRED varchar(30), VALOR float, DATINI timestamp, HORAS float, SITEMPR int NOT NULL DEFAULT 0, "
        "PRIMARY KEY (ESTABEL, CODIGO, TRSNRO))"));
}

const QStringList kColumns{QStringLiteral("DESCRED"), QStringLiteral("VALOR"), QStringLiteral("DATINI")};
const QStringList kKey{QStringLiteral("ESTABEL"), QStringLiteral("CODIGO"), QStringLiteral("TRSNRO")};

// Every fixed row, a line each, as the dialect stores it.
QStringList rows(zz::Database &db)
{
    QStringList out;
    QSqlQuery q = db.query(QStringLiteral("SELECT CODIGO, TRSNRO, DESCRED, VALOR, DATINI, HORAS FROM ZZKEYED "
                                          "ORDER BY CODIGO, TRSNRO"));
    while (q.next()) {
        QStringList cells;
        for (int c = 0; c < 6; ++c) {
            const QVariant v = q.value(c);
            cells << (v.isNull() ? QStringLiteral("NULL")
                      : c == 4
                          ? zz::SqlDialect::dateFromDb(v).toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                          : v.toString());
        }
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

} // namespace

// Rows written by key: the rows that exist take the new values (their other columns stay), a
// missing one is added when asked and left out otherwise; texts, nulls, doubles and dates
// arrive as the engine stores them through the driver.
TEST(KeyedUpdate, UpdatesByKeyAndAddsOnlyWhenAsked)
{
    Installation inst;
    auto db = inst.company();
    makeTable(*db);
    for (int codigo : {1, 2})
        db->exec(QStringLiteral("INSERT INTO ZZKEYED (ESTABEL, CODIGO, TRSNRO, DESCRED, VALOR, HORAS) "
                                "VALUES (1, ?, 20, 'Antes', 1.5, 8)"),
                 {codigo});
    const QDateTime day(QDate(2024, 1, 1), QTime(0, 0));

    for (const KeyedUpdate::Missing missing : {KeyedUpdate::Missing::Skip, KeyedUpdate::Missing::Insert}) {
        SCOPED_TRACE(missing == KeyedUpdate::Missing::Skip ? "skip" : "insert");
        zz::Transaction t(*db);
        KeyedUpdate w(*db, QStringLiteral("ZZKEYED"), kColumns, kKey, missing);
        w.add(QStringLiteral("Subsídio d'Férias\t\\")).add(1234.56).add(day).add(1).add(1).add(20);
        w.endRow();
        w.add(QString()).add(0.1 + 0.2).addNull().add(1).add(2).add(20);
        w.endRow();
        w.add(QStringLiteral("Novo")).add(-7.0).add(day).add(1).add(3).add(qint64(20));
        w.endRow();
        const KeyedUpdate::Written written = w.finish();
        // A second writer of the same table in the same transaction.
        KeyedUpdate again(*db, QStringLiteral("ZZKEYED"), {QStringLiteral("DESCRED")}, kKey);
        again.add(QStringLiteral("Outro")).add(1).add(2).add(20);
        again.endRow();
        EXPECT_EQ(again.finish().updated, 1);
        t.commit();

        EXPECT_EQ(written.updated, 2);
        const bool inserted = missing == KeyedUpdate::Missing::Insert;
        EXPECT_EQ(written.inserted, inserted ? 1 : 0);
        QStringList expected{QStringLiteral("1|20|Subsídio d'Férias\t\\|1234.56|2024-01-01 00:00:00|8"),
                             QStringLiteral("2|20|Outro|0.30000000000000004|NULL|8")};
        if (inserted)
            expected << QStringLiteral("3|20|Novo|-7|2024-01-01 00:00:00|NULL");
        EXPECT_EQ(rows(*db), expected);
    }
}

// A refused row throws, and the transaction leaves the rows as they were.
TEST(KeyedUpdate, ARefusedRowThrowsAndChangesNothing)
{
    Installation inst;
    auto db = inst.company();
    makeTable(*db);
    db->exec(QStringLiteral("INSERT INTO ZZKEYED (ESTABEL, CODIGO, TRSNRO, DESCRED, VALOR, SITEMPR) "
                            "VALUES (1, 1, 20, 'Antes', 1, 3)"));
    const QStringList before = rows(*db);
    EXPECT_THROW(
        {
            zz::Transaction t(*db);
            KeyedUpdate w(*db, QStringLiteral("ZZKEYED"), {QStringLiteral("DESCRED"), QStringLiteral("SITEMPR")}, kKey,
                          KeyedUpdate::Missing::Insert);
            w.add(QStringLiteral("Depois")).add(5).add(1).add(1).add(20);
            w.endRow();
            // A new row without the situation it must have.
            w.add(QStringLiteral("Novo")).addNull().add(1).add(2).add(20);
            w.endRow();
            w.finish();
            t.commit();
        },
        std::exception);
    EXPECT_EQ(rows(*db), before);
}
