// Database errors in words the clerk can act on, on both backends; the driver's own text,
// the native code and the statement in the log.
#include "data/Database.h"
#include "platform/Log.h"
#include "tests/support/TestEnv.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

using zz::DbError;
using zz::DbFailure;
using zz::test::Installation;
using zz::test::usePostgres;

// The lines written to zz.data while one lives.
class DataLog
{
public:
    // Qt keeps a single handler for the whole process, so the one replaced here is kept and put
    // back by the destructor. Two of these alive at once must be destroyed in reverse order.
    DataLog() { m_previous = qInstallMessageHandler(&DataLog::handler); }
    ~DataLog() { qInstallMessageHandler(m_previous); }
    static QStringList &lines()
    {
        // The list is static because Qt calls the handler as a plain function, with no object to
        // reach. It therefore outlives each DataLog, and a test that checks the lines clears it
        // first.
        static QStringList l;
        return l;
    }

private:
    static void handler(QtMsgType, const QMessageLogContext &context, const QString &text)
    {
        // The category can be null and is compared by content, not by pointer. Messages of other
        // categories are dropped, not passed to the previous handler.
        if (context.category && QLatin1String(context.category) == QLatin1String("zz.data"))
            lines() << text;
    }
    QtMessageHandler m_previous = nullptr;
};

// Runs `statement` on `db` and returns the error it must raise.
DbError failureOf(zz::Database &db, const QString &statement)
{
    try {
        db.exec(statement);
    } catch (const DbError &e) {
        return e;
    }
    // ADD_FAILURE marks the test failed but lets it run on, so an empty error is returned and the
    // caller's own checks then fail too. An exception of another type is not caught here.
    ADD_FAILURE() << "no error from " << statement.toStdString();
    return DbError(QString(), QString());
}

TEST(DbFailure, DuplicateKeyIsSaidAndLogged)
{
    Installation inst;
    auto general = inst.general();
    DataLog log;
    DataLog::lines().clear();
    // Company 1 is already in the register of a new installation, so the insert meets an existing
    // primary key.
    const QString insert = QStringLiteral("INSERT INTO EMPRESAS (EMPNRO, NOME) VALUES (1, 'repetida')");
    const DbError e = failureOf(*general, insert);
    EXPECT_EQ(e.failure(), DbFailure::DuplicateKey);
    EXPECT_EQ(e.message(), QStringLiteral("Já existe um registo com esta chave"));
    EXPECT_EQ(e.keyColumns(), QStringList{QStringLiteral("EMPNRO")});
    // One failure must give exactly one line. The ASSERT also stops the test before first() is
    // called on an empty list.
    ASSERT_EQ(DataLog::lines().size(), 1);
    const QString line = DataLog::lines().first();
    EXPECT_TRUE(line.contains(insert)) << line.toStdString();
    // Each engine's own code is expected: PostgreSQL's unique violation, or SQLite's extended code
    // for a primary key, 19 + 6 * 256 = 1555.
    EXPECT_TRUE(line.contains(usePostgres() ? QStringLiteral("error 23505") : QStringLiteral("error 1555")))
        << line.toStdString();
    EXPECT_TRUE(line.contains(zz::kGeneralAlias)) << line.toStdString();
}

TEST(DbFailure, ARowLockedByAnotherWorkstationIsBusy)
{
    Installation inst;
    auto mine = inst.company();
    auto other = inst.company();
    // Made and filled before the other connection begins, so that its transaction finds the row.
    mine->exec(QStringLiteral("CREATE TABLE OCUPADA (K INTEGER PRIMARY KEY, V INTEGER)"));
    mine->exec(QStringLiteral("INSERT INTO OCUPADA (K, V) VALUES (1, 0)"));
    // The other workstation holds the row (and, on SQLite, the file) in its transaction.
    other->begin();
    other->exec(QStringLiteral("UPDATE OCUPADA SET V = 1 WHERE K = 1"));
    // PostgreSQL by default waits for a row lock without limit, which would hang the test. With
    // 100 ms the wait ends in an error on both engines.
    mine->exec(usePostgres() ? QStringLiteral("SET lock_timeout = '100ms'")
                             : QStringLiteral("PRAGMA busy_timeout = 100"));
    DataLog log;
    const DbError e = failureOf(*mine, QStringLiteral("UPDATE OCUPADA SET V = 2 WHERE K = 1"));
    EXPECT_EQ(e.failure(), DbFailure::Busy) << e.message().toStdString();
    EXPECT_EQ(e.message(), QStringLiteral("A base de dados está ocupada noutro posto; tente de novo"));
    other->rollback();
    // The same statement passes once the lock is gone, so the refusal left this connection usable.
    EXPECT_NO_THROW(mine->exec(QStringLiteral("UPDATE OCUPADA SET V = 2 WHERE K = 1")));
}

TEST(DbFailure, ALostConnectionIsSaid)
{
    if (!usePostgres())
        GTEST_SKIP() << "a database file has no connection to lose";
    Installation inst;
    auto mine = inst.company();
    auto admin = inst.company();
    const int pid = mine->scalar(QStringLiteral("SELECT pg_backend_pid()")).toInt();
    // The server process behind `mine` is ended from a second connection; `mine` meets the loss at
    // its next statement.
    admin->exec(QStringLiteral("SELECT pg_terminate_backend(?)"), {pid});
    DataLog log;
    DataLog::lines().clear();
    const DbError e = failureOf(*mine, QStringLiteral("SELECT 1"));
    EXPECT_EQ(e.failure(), DbFailure::ConnectionLost) << e.message().toStdString();
    EXPECT_TRUE(e.message().startsWith(QStringLiteral("Perdeu-se a ligação à base de dados")))
        << e.message().toStdString();
    EXPECT_FALSE(DataLog::lines().isEmpty());
}

TEST(DbFailure, AReadOnlyDatabaseRefusesInWords)
{
    Installation inst;
    auto db = inst.company();
    if (usePostgres())
        db->exec(QStringLiteral("SET default_transaction_read_only = on"));
    else
        db->exec(QStringLiteral("PRAGMA query_only = 1"));
    // The refusal doesn't depend on PARGER having rows: both engines reject the statement itself.
    const DbError e = failureOf(*db, QStringLiteral("DELETE FROM PARGER"));
    EXPECT_EQ(e.failure(), DbFailure::PermissionDenied) << e.message().toStdString();
    EXPECT_TRUE(e.message().contains(QStringLiteral("não permite esta operação"))) << e.message().toStdString();
}

TEST(DbFailure, ASitesOwnRefusalKeepsItsWordsWithoutTheDriversEnglish)
{
    Installation inst;
    auto db = inst.company();
    db->exec(QStringLiteral("CREATE TABLE RECUSA (K INTEGER)"));
    if (usePostgres()) {
        // PostgreSQL's trigger needs a function that already exists, while SQLite's carries its
        // body within itself. Both raise the same text.
        db->exec(QStringLiteral("CREATE FUNCTION recusa() RETURNS trigger LANGUAGE plpgsql AS "
                                "$$ BEGIN RAISE EXCEPTION 'recusado pelo posto'; END $$"));
        db->exec(
            QStringLiteral("CREATE TRIGGER recusa BEFORE INSERT ON RECUSA FOR EACH ROW EXECUTE FUNCTION recusa()"));
    } else {
        db->exec(QStringLiteral(
            "CREATE TRIGGER recusa BEFORE INSERT ON RECUSA BEGIN SELECT RAISE(ABORT, 'recusado pelo posto'); END"));
    }
    const DbError e = failureOf(*db, QStringLiteral("INSERT INTO RECUSA (K) VALUES (1)"));
    EXPECT_EQ(e.failure(), DbFailure::Other);
    EXPECT_TRUE(e.message().contains(QStringLiteral("recusado pelo posto"))) << e.message().toStdString();
    // Qt's SQLite driver opens its own error texts with "Unable to", which must not reach the
    // clerk beside the site's words.
    EXPECT_FALSE(e.message().contains(QStringLiteral("Unable to"))) << e.message().toStdString();
}

} // namespace
