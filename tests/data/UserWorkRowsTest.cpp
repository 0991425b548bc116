#include "data/Database.h"
#include "data/UserWorkRows.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

using zz::test::Installation;

namespace {

zz::WorkRows regimes(std::vector<QVariantList> rows)
{
    return {QStringLiteral("MAPACAIXAR3"), {QStringLiteral("NUMCONT"), QStringLiteral("CAIXAPREV"), QStringLiteral("TOTREM")},
            std::move(rows)};
}

QStringList rowsOf(zz::Database &db, const QString &user)
{
    QStringList out;
    QSqlQuery q = db.query(QStringLiteral("SELECT NUMCONT, CAIXAPREV, TOTREM FROM MAPACAIXAR3 WHERE UTIL = ? "
                                          "ORDER BY CAIXAPREV"),
                           {user});
    while (q.next())
        out << QStringLiteral("%1/%2/%3").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
    return out;
}

} // namespace

TEST(UserWorkRows, EachUserReplacesOnlyHisOwnRowsAllOrNothing)
{
    Installation inst(true);
    auto db = inst.company();
    zz::replaceUserRows(*db, QStringLiteral("ANA"), {regimes({{QStringLiteral("111"), 1, 10.5}, {QStringLiteral("111"), 2, 20}})});
    zz::replaceUserRows(*db, QStringLiteral("RUI"), {regimes({{QStringLiteral("222"), 1, 7}})});
    zz::replaceUserRows(*db, QStringLiteral("ANA"), {regimes({{QStringLiteral("111"), 3, 30}})});
    EXPECT_EQ(rowsOf(*db, QStringLiteral("ANA")), QStringList{QStringLiteral("111/3/30")});
    EXPECT_EQ(rowsOf(*db, QStringLiteral("RUI")), QStringList{QStringLiteral("222/1/7")});

    // A failing row (a duplicate key) leaves the user's previous rows.
    EXPECT_THROW(zz::replaceUserRows(*db, QStringLiteral("ANA"),
                                     {regimes({{QStringLiteral("111"), 4, 1}, {QStringLiteral("111"), 4, 2}})}),
                 zz::Error);
    EXPECT_EQ(rowsOf(*db, QStringLiteral("ANA")), QStringList{QStringLiteral("111/3/30")});

    // No rows: the user's are gone, the others' stay.
    zz::replaceUserRows(*db, QStringLiteral("ANA"), {regimes({})});
    EXPECT_TRUE(rowsOf(*db, QStringLiteral("ANA")).isEmpty());
    EXPECT_EQ(rowsOf(*db, QStringLiteral("RUI")).size(), 1);
}

// Many rows: PostgreSQL gets them several hundred to a statement; every row lands once,
// with its values, across the statements' borders, and a failure in the last one undoes all.
TEST(UserWorkRows, ManyRowsAcrossStatements)
{
    Installation inst(true);
    auto db = inst.company();
    std::vector<QVariantList> rows;
    for (int i = 1; i <= 1234; ++i)
        rows.push_back({QStringLiteral("N%1").arg(i), i, i + 0.01});
    zz::replaceUserRows(*db, QStringLiteral("ANA"), {regimes(rows)});
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT COUNT(*) FROM MAPACAIXAR3 WHERE UTIL = 'ANA'")).toInt(), 1234);
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT COUNT(DISTINCT CAIXAPREV) FROM MAPACAIXAR3 WHERE UTIL = 'ANA'")).toInt(),
              1234);
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT SUM(CAIXAPREV) FROM MAPACAIXAR3 WHERE UTIL = 'ANA'")).toInt(),
              1234 * 1235 / 2);
    for (int i : {1, 500, 501, 1000, 1001, 1234}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(db->scalar(QStringLiteral("SELECT NUMCONT FROM MAPACAIXAR3 WHERE UTIL = 'ANA' AND CAIXAPREV = ?"), {i})
                      .toString(),
                  QStringLiteral("N%1").arg(i));
        EXPECT_DOUBLE_EQ(
            db->scalar(QStringLiteral("SELECT TOTREM FROM MAPACAIXAR3 WHERE UTIL = 'ANA' AND CAIXAPREV = ?"), {i}).toDouble(),
            i + 0.01);
    }
    rows.push_back(rows.front());   // a duplicate in the last statement
    EXPECT_THROW(zz::replaceUserRows(*db, QStringLiteral("ANA"), {regimes(rows)}), zz::Error);
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT COUNT(*) FROM MAPACAIXAR3 WHERE UTIL = 'ANA'")).toInt(), 1234);
}

TEST(UserWorkRows, AnOlderTableGetsItsUserColumnOnce)
{
    Installation inst(true);
    auto db = inst.company();
    db->exec(QStringLiteral("DROP TABLE MAPACAIXAR3"));
    db->exec(QStringLiteral("CREATE TABLE MAPACAIXAR3 (NUMCONT varchar(11), CAIXAPREV int, TOTREM float)"));
    db->exec(QStringLiteral("INSERT INTO MAPACAIXAR3 VALUES ('999', 1, 5)"));
    zz::ensureUserKey(*db, QStringLiteral("MAPACAIXAR3"), {QStringLiteral("NUMCONT"), QStringLiteral("CAIXAPREV")});
    zz::ensureUserKey(*db, QStringLiteral("MAPACAIXAR3"), {QStringLiteral("NUMCONT"), QStringLiteral("CAIXAPREV")});
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT COUNT(*) FROM MAPACAIXAR3")).toInt(), 0);
    zz::replaceUserRows(*db, QStringLiteral("ANA"), {regimes({{QStringLiteral("111"), 1, 1}})});
    EXPECT_EQ(rowsOf(*db, QStringLiteral("ANA")), QStringList{QStringLiteral("111/1/1")});
}
