/*
 * Checks that zz::Database joins several databases behind one connection and refuses files it
 * cannot use. Each test builds its own Installation, takes connections from it by alias, runs SQL
 * through them and reads the result back. The company connection sees the others under their alias
 * as a schema prefix, so one statement or one transaction can touch more than one database. The
 * last two tests work on the SQLite files themselves: what happens when one is missing or foreign,
 * and why import readers must keep away from those in use.
 */
#include "data/Database.h"
#include "platform/HeldFiles.h"
#include "platform/paradox/ParadoxTable.h"
#include "platform/spreadsheet/SheetReader.h"
#include "tests/support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

#include <gtest/gtest.h>

using zz::test::Installation;

TEST(Database, CompanyStatementsReachTheGeneralAndStandardDatabases)
{
    Installation inst;
    auto company = inst.company();
    auto standard = inst.standard();
    standard->exec(QStringLiteral("INSERT INTO SITEMPR (CODIGO, DESIGNACAO) VALUES (1, 'Activo')"));

    // UTILIZADORES has no prefix, so it resolves to the company's own database, while the two
    // prefixed tables come from the attached ones. Values fill the question marks in order.
    QSqlQuery q = company->query(
        QStringLiteral(
            "SELECT E.NOME, S.DESIGNACAO, U.NRO FROM QARNGERAL.EMPRESAS E, SQSSALSTANDARD.SITEMPR S, UTILIZADORES U "
            "WHERE E.EMPNRO = ? AND S.CODIGO = ?"),
        {1, 1});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("Empresa de Demonstração, Lda"));
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("Activo"));
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("DEMO"));

    // The standard database reaches the general one too.
    EXPECT_EQ(standard->scalar(QStringLiteral("SELECT count(*) FROM QARNGERAL.UTILPASSWORD")).toInt(), 1);
}

TEST(Database, TransactionSpansDatabasesAndRollsBackWhole)
{
    Installation inst;
    auto company = inst.company();
    {
        // The inner scope matters: the transaction ends when t is destroyed, so the counts below
        // see the state after the rollback.
        zz::Transaction t(*company);
        company->exec(QStringLiteral("INSERT INTO QARNGERAL.EMPRESAS (EMPNRO, NOME) VALUES (?, ?)"),
                      {2, QStringLiteral("Segunda")});
        // The insert above goes to the general database and this delete to the company's own, so
        // the rollback has to undo work in both.
        company->exec(QStringLiteral("DELETE FROM APLICACAODET"));
        // Not committed: both changes go.
    }
    EXPECT_EQ(company->scalar(QStringLiteral("SELECT count(*) FROM QARNGERAL.EMPRESAS")).toInt(), 1);
    EXPECT_GT(company->scalar(QStringLiteral("SELECT count(*) FROM APLICACAODET")).toInt(), 0);

    {
        zz::Transaction t(*company);
        company->exec(QStringLiteral("INSERT INTO QARNGERAL.EMPRESAS (EMPNRO, NOME) VALUES (?, ?)"),
                      {2, QStringLiteral("Segunda")});
        // The same row number 2 goes in again, which also shows that the first attempt left
        // nothing behind. Only commit() makes the change outlive the scope.
        t.commit();
    }
    auto general = inst.general();
    EXPECT_EQ(general->scalar(QStringLiteral("SELECT NOME FROM EMPRESAS WHERE EMPNRO = 2")).toString(),
              QStringLiteral("Segunda"));
}

TEST(Database, ValuesAreBoundNeverSpliced)
{
    Installation inst;
    auto general = inst.general();
    // Pasted into the statement, the quote would close the text literal and the DELETE would run.
    // Bound, it is just a name that must come back unchanged.
    const QString hostile = QStringLiteral("x'); DELETE FROM EMPRESAS; --");
    general->exec(QStringLiteral("INSERT INTO EMPRESAS (EMPNRO, NOME) VALUES (?, ?)"), {7, hostile});
    EXPECT_EQ(general->scalar(QStringLiteral("SELECT NOME FROM EMPRESAS WHERE EMPNRO = ?"), {7}).toString(), hostile);
    // One company comes with the installation and one was inserted, so 2 means that no DELETE ran.
    EXPECT_EQ(general->scalar(QStringLiteral("SELECT count(*) FROM EMPRESAS")).toInt(), 2);
    // Names in the map carry no colon, unlike those in the SQL. The name matches row 7 and the
    // number matches row 1, hence the count of 2.
    QSqlQuery q =
        general->queryNamed(QStringLiteral("SELECT count(*) FROM EMPRESAS WHERE NOME = :WNome OR EMPNRO = :WNro"),
                            {{QStringLiteral("WNome"), hostile}, {QStringLiteral("WNro"), 1}});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 2);
}

TEST(Database, ErrorsAreReportedWithTheAlias)
{
    Installation inst;
    auto general = inst.general();
    try {
        general->exec(QStringLiteral("INSERT INTO EMPRESAS (NOME_ERRADO) VALUES (1)"));
        // Reached only if exec() returns; without it, a statement wrongly accepted would let the
        // test pass.
        ADD_FAILURE() << "unknown column accepted";
    } catch (const zz::DbError &e) {
        EXPECT_TRUE(e.message().contains(zz::kGeneralAlias));
    }
    EXPECT_THROW(inst.open(QStringLiteral("SQSNADA")), zz::Error);
    // Identifiers cannot be bound like values, so a name with a semicolon and spaces has to be
    // rejected before it gets into SQL text.
    EXPECT_THROW(zz::Database::checkedIdentifier(QStringLiteral("a; DROP SCHEMA x")), zz::Error);
}

// A missing, empty or foreign file is named with the alias, whether it is the connection's own
// or an attached one, and the file is left as it was; the clock's database is only left out.
TEST(Database, AFileThatIsNoDatabaseIsRefusedByName)
{
    if (zz::test::usePostgres())
        GTEST_SKIP() << "SQLite files";
    Installation inst;
    const zz::AliasesFile aliases = inst.aliases();
    const QString general = aliases.target(zz::kGeneralAlias).sqliteFile;
    const struct
    {
        const char *what;
        QByteArray contents; // what the general database's file is made to hold; null: removed
        const char *message;
    } cases[] = {
        {"removed", QByteArray(), "Base de dados inexistente para o alias QARNGERAL: %1"},
        {"empty", QByteArray(""), "O ficheiro %1 do alias QARNGERAL não é uma base de dados"},
        {"text", QByteArray("isto não é uma base de dados, é um texto bastante comprido para o cabeçalho\n"),
         "O ficheiro %1 do alias QARNGERAL não é uma base de dados"},
    };
    // The real database is set aside, not deleted, because the clock part at the end needs it
    // back.
    const QString kept = general + QStringLiteral(".guardado");
    ASSERT_TRUE(QFile::rename(general, kept));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(general);
        if (!c.contents.isNull()) {
            QFile f(general);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.contents);
        }
        const QString expected = QString::fromUtf8(c.message).arg(general);
        // Its own connection, and attached to the company's.
        for (const QString &alias : {zz::kGeneralAlias, zz::kDemoCompanyAlias}) {
            try {
                inst.open(alias);
                ADD_FAILURE() << alias.toStdString() << " opened";
            } catch (const zz::Error &e) {
                EXPECT_TRUE(e.message().startsWith(expected)) << e.message().toStdString();
            }
        }
        // SQLite by default creates a missing file when it opens one, so the refusal must come
        // before that.
        if (c.contents.isNull()) {
            EXPECT_FALSE(QFileInfo::exists(general)) << "SQLite made a new file";
        } else {
            QFile f(general);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), c.contents);
        }
    }
    // QFile::rename does not overwrite an existing file, so the last case's text file has to go
    // first.
    QFile::remove(general);
    ASSERT_TRUE(QFile::rename(kept, general));

    // The clock's file, foreign: the company opens without it.
    const QString clock = QDir(inst.root()).filePath(QStringLiteral("Dados/VESKOR.db"));
    {
        // The block closes the file, and so flushes it, before the database is opened.
        QFile f(clock);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'x'));
    }
    zz::AliasTarget target = aliases.target(zz::kDemoCompanyAlias);
    zz::AliasTarget clockTarget = target;
    clockTarget.alias = zz::kClockAlias;
    clockTarget.sqliteFile = clock;
    auto company = zz::Database::open(target, {aliases.target(zz::kGeneralAlias), clockTarget});
    QSqlQuery q = company->query(QStringLiteral("PRAGMA database_list"));
    QStringList names;
    while (q.next())
        names << q.value(1).toString();
    EXPECT_EQ(names, (QStringList{QStringLiteral("main"), QStringLiteral("QARNGERAL")}));
    EXPECT_EQ(company->scalar(QStringLiteral("SELECT count(*) FROM QARNGERAL.EMPRESAS")).toInt(), 1);
}

// A file the clerk picks for an import is never one the program holds open (closing a second
// descriptor of it would drop SQLite's locks): it is refused before it is opened.
TEST(Database, AFileTheClerkPicksIsNeverADatabaseTheProgramHolds)
{
    if (zz::test::usePostgres())
        GTEST_SKIP() << "SQLite files";
    Installation inst;
    auto company = inst.company();
    company->exec(QStringLiteral("UPDATE UTILIZADORES SET LOGGERAL = 'N'"));
    const QString file = inst.aliases().target(zz::kDemoCompanyAlias).sqliteFile;
    const QString general = inst.aliases().target(zz::kGeneralAlias).sqliteFile;
    // The list covers the company's file, the -wal and -shm files SQLite keeps beside it in WAL
    // mode, and the general database, which is held through the company connection.
    for (const QString &held : {file, file + QStringLiteral("-wal"), file + QStringLiteral("-shm"), general}) {
        SCOPED_TRACE(held.toStdString());
        EXPECT_TRUE(zz::heldOpenHere(held));
        try {
            zz::spreadsheet::Sheet::read(held);
            ADD_FAILURE() << "read";
        } catch (const zz::Error &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("base de dados que o programa tem aberta")))
                << e.message().toStdString();
        }
        // Unlike Sheet::read, which throws, check() returns the reason as text.
        EXPECT_EQ(zz::ParadoxTable::check(held), QStringLiteral("é uma base de dados que o programa tem aberta"));
    }
    // Another file of the same name elsewhere is read as usual.
    const QString other = QDir(inst.root()).filePath(QStringLiteral("QARNGERAL.db"));
    {
        QFile f(other);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("curto");
    }
    // The match cannot rest on the bare file name. This file gets past the held-open check and is
    // turned down for its contents instead.
    EXPECT_FALSE(zz::heldOpenHere(other));
    EXPECT_EQ(zz::ParadoxTable::check(other), QStringLiteral("não é uma tabela Paradox"));
}
