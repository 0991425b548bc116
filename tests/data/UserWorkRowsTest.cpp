/*
 * Exercises replaceUserRows, which swaps one user's rows in a shared work table for a new set, all
 * or nothing, and ensureUserKey, which gives an older table a key that starts with UTIL. The tests
 * write through one or two connections of an installation and read the tables back with plain SQL.
 * They go from separation between users and undoing a failed run, through large sets and kinds of
 * values, to older tables and two sessions competing for the same user. The rows handed over never
 * contain UTIL, because the user is an argument of its own.
 */
#include "data/UserWorkRows.h"
#include "data/Database.h"
#include "tests/support/HeldUserRows.h"
#include "tests/support/TestEnv.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <algorithm>
#include <latch>
#include <thread>

using zz::test::Installation;

namespace {

// Each inner list holds NUMCONT, CAIXAPREV and TOTREM in that order. The last member of WorkRows,
// the one for typed values, is left empty here.
zz::WorkRows regimes(std::vector<QVariantList> rows)
{
    return {QStringLiteral("MAPACAIXAR3"),
            {QStringLiteral("NUMCONT"), QStringLiteral("CAIXAPREV"), QStringLiteral("TOTREM")},
            std::move(rows)};
}

// Gives one user's rows as texts such as 111/3/30. Ordering by CAIXAPREV keeps the result steady,
// since SQL promises no order without it.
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
    zz::replaceUserRows(*db, QStringLiteral("ANA"),
                        {regimes({{QStringLiteral("111"), 1, 10.5}, {QStringLiteral("111"), 2, 20}})});
    zz::replaceUserRows(*db, QStringLiteral("RUI"), {regimes({{QStringLiteral("222"), 1, 7}})});
    // This run replaces both of ANA's earlier rows, 1 and 2, with the single row 3. RUI's row in
    // the same table must not be touched.
    zz::replaceUserRows(*db, QStringLiteral("ANA"), {regimes({{QStringLiteral("111"), 3, 30}})});
    EXPECT_EQ(rowsOf(*db, QStringLiteral("ANA")), QStringList{QStringLiteral("111/3/30")});
    EXPECT_EQ(rowsOf(*db, QStringLiteral("RUI")), QStringList{QStringLiteral("222/1/7")});

    // A failing row (a duplicate key) leaves the user's previous rows.
    EXPECT_THROW(zz::replaceUserRows(*db, QStringLiteral("ANA"),
                                     {regimes({{QStringLiteral("111"), 4, 1}, {QStringLiteral("111"), 4, 2}})}),
                 zz::Error);
    // The row 111/3/30 can only still be here if the removal of the old rows was undone together
    // with the failed insert.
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
    // Every value follows from i, for example N7, 7 and 7.01, so a value that slipped into a
    // neighbouring row shows up in the checks below.
    for (int i = 1; i <= 1234; ++i)
        rows.push_back({QStringLiteral("N%1").arg(i), i, i + 0.01});
    zz::replaceUserRows(*db, QStringLiteral("ANA"), {regimes(rows)});
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT COUNT(*) FROM MAPACAIXAR3 WHERE UTIL = 'ANA'")).toInt(), 1234);
    EXPECT_EQ(
        db->scalar(QStringLiteral("SELECT COUNT(DISTINCT CAIXAPREV) FROM MAPACAIXAR3 WHERE UTIL = 'ANA'")).toInt(),
        1234);
    // The sum of 1 to 1234 is 1234 * 1235 / 2 = 761995. Together with the two counts it rules out
    // a lost row hidden by a doubled one.
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT SUM(CAIXAPREV) FROM MAPACAIXAR3 WHERE UTIL = 'ANA'")).toInt(),
              1234 * 1235 / 2);
    // The first and the last row, and the rows on either side of 500 and 1000, where a border
    // between statements would show.
    for (int i : {1, 500, 501, 1000, 1001, 1234}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(
            db->scalar(QStringLiteral("SELECT NUMCONT FROM MAPACAIXAR3 WHERE UTIL = 'ANA' AND CAIXAPREV = ?"), {i})
                .toString(),
            QStringLiteral("N%1").arg(i));
        EXPECT_DOUBLE_EQ(
            db->scalar(QStringLiteral("SELECT TOTREM FROM MAPACAIXAR3 WHERE UTIL = 'ANA' AND CAIXAPREV = ?"), {i})
                .toDouble(),
            i + 0.01);
    }
    // Row 1235 repeats the key of row 1, so the failure comes after the other rows have been sent.
    // The count of 1234 then shows that the previous set is back.
    rows.push_back(rows.front()); // a duplicate in the last statement
    EXPECT_THROW(zz::replaceUserRows(*db, QStringLiteral("ANA"), {regimes(rows)}), zz::Error);
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT COUNT(*) FROM MAPACAIXAR3 WHERE UTIL = 'ANA'")).toInt(), 1234);
}

// Values of every kind a run puts in: whole numbers of any width, doubles, texts, nulls,
// and a date among them (the driver binds that table's rows).
TEST(UserWorkRows, ValuesKeepTheirKind)
{
    Installation inst(true);
    auto db = inst.company();
    // The integer types are mixed on purpose, within one column as well. 3000000000 is beyond a
    // signed 32-bit integer, so narrowing it on the way to the float column would change it.
    zz::replaceUserRows(*db, QStringLiteral("ANA"),
                        {regimes({{QStringLiteral("A"), qlonglong(1), 2.5},
                                  {QStringLiteral("B"), qulonglong(2), qlonglong(3000000000LL)},
                                  {QStringLiteral("C"), 3, QVariant()}})});
    EXPECT_EQ(rowsOf(*db, QStringLiteral("ANA")).size(), 3);
    EXPECT_EQ(rowsOf(*db, QStringLiteral("ANA")).front(), QStringLiteral("A/1/2.5"));
    EXPECT_DOUBLE_EQ(
        db->scalar(QStringLiteral("SELECT TOTREM FROM MAPACAIXAR3 WHERE UTIL = 'ANA' AND CAIXAPREV = 2")).toDouble(),
        3000000000.0);
    // A null must arrive as NULL; read as a number it would look just like a stored 0.
    EXPECT_TRUE(
        db->scalar(QStringLiteral("SELECT TOTREM FROM MAPACAIXAR3 WHERE UTIL = 'ANA' AND CAIXAPREV = 3")).isNull());

    // PARAMTMP has other columns than the helper's table, so its WorkRows is built by hand.
    // Midnight must come back as the same date and time.
    const QDateTime when(QDate(2024, 10, 31), QTime(0, 0));
    const zz::WorkRows dated{QStringLiteral("PARAMTMP"),
                             {QStringLiteral("APLICACAO"), QStringLiteral("DATA")},
                             {{QStringLiteral("X"), when}}};
    zz::replaceUserRows(*db, QStringLiteral("ANA"), {dated});
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT DATA FROM PARAMTMP WHERE UTIL = 'ANA'")).toDateTime(), when);
}

// Rows given as typed values store what the same values in QVariants store, after any QVariant
// rows of the table; a count that does not fill whole rows is refused before anything is written.
TEST(UserWorkRows, TypedValuesStoreAsTheirVariants)
{
    Installation inst(true);
    auto db = inst.company();
    const QStringList columns{QStringLiteral("NUMCONT"), QStringLiteral("CAIXAPREV"), QStringLiteral("TOTREM"),
                              QStringLiteral("SINREM")};
    // An SQL NULL and an empty text both read back as "", so the two CASE flags at the end tell
    // them apart. The first row gives A&'x/1/2.5/-/00, and the third, whose TOTREM is null, has 1
    // as its first flag.
    const auto stored = [&](const QString &user) {
        QStringList out;
        QSqlQuery q = db->query(QStringLiteral("SELECT NUMCONT, CAIXAPREV, TOTREM, SINREM, "
                                               "CASE WHEN TOTREM IS NULL THEN 1 ELSE 0 END, "
                                               "CASE WHEN SINREM IS NULL THEN 1 ELSE 0 END "
                                               "FROM MAPACAIXAR3 WHERE UTIL = ? ORDER BY CAIXAPREV"),
                                {user});
        while (q.next())
            out << QStringLiteral("%1/%2/%3/%4/%5%6")
                       .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                            q.value(4).toString(), q.value(5).toString());
        return out;
    };
    // The reference set, all in QVariants. It holds what is easily spoilt on the way: an ampersand
    // and a quote in a text, a double that needs all its digits, a null number, and a null QString
    // beside an empty one.
    zz::replaceUserRows(*db, QStringLiteral("ANA"),
                        {{QStringLiteral("MAPACAIXAR3"),
                          columns,
                          {{QStringLiteral("A&'x"), 1, 2.5, QStringLiteral("-")},
                           {QStringLiteral("B"), 2, 0.1 + 0.2, QString()},
                           {QStringLiteral("C"), 3, QVariant(), QString(QLatin1String(""))}},
                          {}}});
    zz::WorkRows typed{
        QStringLiteral("MAPACAIXAR3"), columns, {{QStringLiteral("A&'x"), 1, 2.5, QStringLiteral("-")}}, {}};
    // The flat list is read row by row in column order: eight values over four columns make two
    // rows. They follow the first row, which is still given in QVariants, so the three rows must
    // equal ANA's.
    typed.values = {QStringLiteral("B"), 2, 0.1 + 0.2,       QString(),
                    QStringLiteral("C"), 3, zz::WorkValue(), QString(QLatin1String(""))};
    zz::replaceUserRows(*db, QStringLiteral("RUI"), {typed});
    const QStringList variants = stored(QStringLiteral("ANA"));
    ASSERT_EQ(variants.size(), 3);
    EXPECT_EQ(stored(QStringLiteral("RUI")), variants);

    // Two values for four columns fill only half a row. RUI's three rows must still be there after
    // the refusal.
    zz::WorkRows ragged{QStringLiteral("MAPACAIXAR3"), columns, {}, {QStringLiteral("D"), 9}};
    EXPECT_THROW(zz::replaceUserRows(*db, QStringLiteral("RUI"), {ragged}), zz::Error);
    EXPECT_EQ(stored(QStringLiteral("RUI")), variants);
}

// A table with neither a user column nor a key is converted on the first call, and a repeated call
// has to pass without an error.
TEST(UserWorkRows, AnOlderTableGetsItsUserColumnOnce)
{
    Installation inst(true);
    auto db = inst.company();
    // The installation creates the table in its present shape, so it is dropped and made again in
    // the older one.
    db->exec(QStringLiteral("DROP TABLE MAPACAIXAR3"));
    db->exec(QStringLiteral("CREATE TABLE MAPACAIXAR3 (NUMCONT varchar(11), CAIXAPREV int, TOTREM float)"));
    db->exec(QStringLiteral("INSERT INTO MAPACAIXAR3 VALUES ('999', 1, 5)"));
    zz::ensureUserKey(*db, QStringLiteral("MAPACAIXAR3"), {QStringLiteral("NUMCONT"), QStringLiteral("CAIXAPREV")});
    zz::ensureUserKey(*db, QStringLiteral("MAPACAIXAR3"), {QStringLiteral("NUMCONT"), QStringLiteral("CAIXAPREV")});
    // The row 999 belongs to no user and is not carried over, so the table is empty after the
    // conversion.
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT COUNT(*) FROM MAPACAIXAR3")).toInt(), 0);
    zz::replaceUserRows(*db, QStringLiteral("ANA"), {regimes({{QStringLiteral("111"), 1, 1}})});
    EXPECT_EQ(rowsOf(*db, QStringLiteral("ANA")), QStringList{QStringLiteral("111/1/1")});
}

// A map table keyed without the user (as older databases have it, with or without UTIL) is
// made again keyed by the user, so two users' maps of one month no longer collide.
TEST(UserWorkRows, AnOlderTableKeyedWithoutTheUserIsKeyedByHim)
{
    // Both older shapes have the same four key columns. They differ only in whether UTIL exists,
    // so a check for the column alone would miss the second.
    const struct
    {
        const char *what;
        QString older;
    } cases[] = {
        {"no user column", QStringLiteral("CREATE TABLE SEGUROMAS (ANO varchar(4) not null, MES smallint not null, "
                                          "ESTABEL int not null, APOLICE varchar(20) not null, SEGUROVALOR float, "
                                          "PRIMARY KEY (ANO, MES, ESTABEL, APOLICE))")},
        {"user column out of the key",
         QStringLiteral("CREATE TABLE SEGUROMAS (ANO varchar(4) not null, MES smallint not null, ESTABEL int not null, "
                        "APOLICE varchar(20) not null, SEGUROVALOR float, UTIL varchar(15), "
                        "PRIMARY KEY (ANO, MES, ESTABEL, APOLICE))")},
    };
    const QStringList key{QStringLiteral("ANO"), QStringLiteral("MES"), QStringLiteral("ESTABEL"),
                          QStringLiteral("APOLICE")};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Installation inst(true);
        auto db = inst.company();
        // The new installation gives the shape to reach: UTIL first, then the four columns in
        // their order. The same comparison is made again after the conversion.
        EXPECT_EQ(db->dialect().primaryKeyColumns(*db, QStringLiteral("SEGUROMAS")), QStringList{"UTIL"} + key);
        db->exec(QStringLiteral("DROP TABLE SEGUROMAS"));
        db->exec(c.older);
        // The name in lower case must find the same table, and the columns still come back in
        // upper case and in key order.
        EXPECT_EQ(db->dialect().primaryKeyColumns(*db, QStringLiteral("seguromas")), key);
        zz::ensureUserKey(*db, QStringLiteral("SEGUROMAS"), key);
        EXPECT_EQ(db->dialect().primaryKeyColumns(*db, QStringLiteral("SEGUROMAS")), QStringList{"UTIL"} + key);
        const zz::WorkRows month{QStringLiteral("SEGUROMAS"),
                                 key + QStringList{QStringLiteral("SEGUROVALOR")},
                                 {{QStringLiteral("2024"), 3, 1, QStringLiteral("55"), 100.0}}};
        // Both users store the same four key values. Under the older key the second run would
        // clash with the first; with UTIL in the key both rows stay, hence the count of 2.
        zz::replaceUserRows(*db, QStringLiteral("ANA"), {month});
        zz::replaceUserRows(*db, QStringLiteral("RUI"), {month});
        EXPECT_EQ(db->scalar(QStringLiteral("SELECT COUNT(*) FROM SEGUROMAS WHERE UTIL IN ('ANA', 'RUI')")).toInt(), 2);
    }
}

// One user's run twice at once (two windows, two workstations), each on a connection of its
// own: the second waits for the first and its rows replace the first's whole, on both backends.
TEST(UserWorkRows, OneUserTwiceAtOnceEndsWithOneRunsRows)
{
    Installation inst(true);
    auto first = inst.company();
    auto second = inst.company();
    // Each thread gets a connection of its own, because a database connection must not be used
    // from two threads at once.
    zz::Database *dbs[] = {first.get(), second.get()};
    std::vector<QVariantList> rows[2];
    QStringList expected[2];
    // The two runs have the same 300 keys and differ only in TOTREM, 1 for the first and 2 for the
    // second, so a mixture of both is recognisable.
    for (int run = 0; run < 2; ++run)
        for (int regime = 1; regime <= 300; ++regime) {
            rows[run].push_back({QStringLiteral("111"), regime, double(run + 1)});
            expected[run] << QStringLiteral("111/%1/%2").arg(regime).arg(run + 1);
        }
    // Sorting as text puts 111/10/1 before 111/2/1, unlike the numeric order of rowsOf. The rows
    // read back are therefore sorted the same way before they are compared.
    std::sort(expected[0].begin(), expected[0].end());
    std::sort(expected[1].begin(), expected[1].end());
    // How the two threads overlap differs from trial to trial, so the race is run several times.
    for (int trial = 0; trial < 15; ++trial) {
        SCOPED_TRACE(trial);
        // The latch lets both threads go only when both have arrived. It can be used once, so each
        // trial makes a new one.
        std::latch start(2);
        QString failures[2];
        auto run = [&](int i) {
            // An exception that leaves a thread's function ends the whole program, so the message
            // is stored and checked after the joins. Each thread writes only to its own element.
            try {
                start.arrive_and_wait();
                zz::replaceUserRows(*dbs[i], QStringLiteral("ANA"), {regimes(rows[i])});
            } catch (const zz::Error &e) {
                failures[i] = e.message();
            }
        };
        std::thread a(run, 0), b(run, 1);
        a.join();
        b.join();
        for (const QString &f : failures)
            EXPECT_TRUE(f.isEmpty()) << f.toStdString();
        // Either run may come last, so both results are right, but the set must be whole: 300 rows
        // with a single TOTREM.
        QStringList now = rowsOf(*first, QStringLiteral("ANA"));
        std::sort(now.begin(), now.end());
        EXPECT_TRUE(now == expected[0] || now == expected[1]) << now.size() << " rows";
    }
}

// The same user's lock held by another session (a run stopped half way, a colleague's session
// left open): a second run waits a few seconds at most, is refused and writes nothing; another
// user's run is not held up. On SQLite the lock is the database's: the refusal comes once the
// engine's busy timeout has passed, for any user.
TEST(UserWorkRows, ASecondRunOfOneUserIsRefusedWhileAnotherSessionHoldsItsLock)
{
    Installation inst(true);
    auto db = inst.company();
    zz::replaceUserRows(*db, QStringLiteral("ANA"), {regimes({{QStringLiteral("111"), 1, 10}})});
    {
        // Holds ANA's lock from another session until the end of this block. The last run of the
        // test therefore has to stand outside it.
        const zz::test::HeldUserRows held(inst, QStringLiteral("ANA"), *db);
        QElapsedTimer waited;
        waited.start();
        try {
            zz::replaceUserRows(*db, QStringLiteral("ANA"), {regimes({{QStringLiteral("222"), 2, 20}})});
            ADD_FAILURE() << "written while the lock was held";
        } catch (const zz::Error &e) {
            EXPECT_EQ(e.message(), zz::test::HeldUserRows::refusal());
        }
        if (zz::test::usePostgres()) {
            // On PostgreSQL the run must really wait before it gives up, with 100 ms allowed for
            // the clocks, and must not wait without limit.
            EXPECT_GE(waited.elapsed(), zz::kUserRowsWait.count() - 100);
            EXPECT_LT(waited.elapsed(), zz::test::HeldUserRows::longestWaitMs());
            zz::replaceUserRows(*db, QStringLiteral("RUI"), {regimes({{QStringLiteral("333"), 3, 30}})});
            EXPECT_EQ(rowsOf(*db, QStringLiteral("RUI")), QStringList{QStringLiteral("333/3/30")});
        }
        // The refused run must have closed its transaction, or the connection could not start the
        // next run cleanly.
        EXPECT_FALSE(db->inTransaction());
        // The old row is read while the lock is still held: the refusal came before anything of
        // ANA's was replaced.
        EXPECT_EQ(rowsOf(*db, QStringLiteral("ANA")), QStringList{QStringLiteral("111/1/10")});
    }
    // Let go, the next run writes at once.
    zz::replaceUserRows(*db, QStringLiteral("ANA"), {regimes({{QStringLiteral("222"), 2, 20}})});
    EXPECT_EQ(rowsOf(*db, QStringLiteral("ANA")), QStringList{QStringLiteral("222/2/20")});
}
