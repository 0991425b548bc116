/*
 * Checks the version upgrade of three databases (general, standard and company) by running it on a
 * test installation and reading the result back. Two cascades of numbered steps do the work, one
 * for the standard data and one for the company. A test sets up a stored version or a starting
 * state, runs a cascade directly, through the version check or through a window, and then queries
 * tables, columns and the ACTUAL_VERSAO rows. Tests that take the company cascade to its end raise
 * the standard data first, because company step 29 writes into a general table that the standard
 * cascade brings. The failure tests rest on one rule: a cascade either reaches its last step or
 * leaves the databases as they were.
 */
#include "data/VersionUpgrade.h"
#include "data/Database.h"
#include "data/Schema.h"
#include "data/ui/VersionUpgradeWindow.h"
#include "platform/Messages.h"
#include "tests/support/TestEnv.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <ctime>
#include <iostream>

using zz::Cascade;
using zz::DbKind;
using zz::UpgradeResult;

namespace {

// The time of day is not midnight, so a test can tell a column that keeps the date alone from one
// that keeps the moment: the first reads back as 15 March 2023 00:00, the second as 09:30.
const QDateTime kDataProc(QDate(2023, 3, 15), QTime(9, 30));

// The columns of a table as lines "NAME type", names upper case, in name order.
std::string describe(zz::Database &db, const QString &table, const QString &alias = QString())
{
    // With an alias the same table name is looked up in the attached database or schema, so one
    // connection can describe both the upgraded table and its reference. Sorting takes column
    // order out of the comparison: a column added by an upgrade stands at the end of its table,
    // while the full definition may have it anywhere.
    QStringList out;
    for (const auto &c : db.dialect().columns(db, table, alias))
        out << c.name.toUpper() + QLatin1Char(' ') + c.type.toLower();
    out.sort();
    return out.join(u'\n').toStdString();
}

// Takes the list by value because it changes it. Upper case and sorting remove what depends on the
// backend's catalogue, such as PostgreSQL folding unquoted names to lower case. Duplicates stay
// in, so a table listed twice still fails the comparison.
std::string upper(QStringList l)
{
    for (QString &s : l)
        s = s.toUpper();
    l.sort();
    return l.join(u'\n').toStdString();
}

// Every table of one database against the full definition: the same tables, and in
// each the same column names with the types the backend reports for the definition
// (created for reference in a scratch database or schema).
void expectFullSchema(zz::Database &db, DbKind kind, const QString &scratch)
{
    const zz::SqlDialect &d = db.dialect();
    // Holds the SQLite reference file. It outlives the DETACH at the end of the function, so the
    // directory is removed after the connection has let go of the file.
    QTemporaryDir dir;
    if (d.isSQLite())
        db.exec(QStringLiteral("ATTACH DATABASE ? AS %1").arg(scratch), {dir.filePath(QStringLiteral("ref.db"))});
    else
        db.exec(QStringLiteral("CREATE SCHEMA %1").arg(scratch));

    // The definitions cover several databases, so those of another kind are skipped; the names
    // kept here are both the expected table list and the list of tables to compare one by one.
    QStringList expectedTables;
    for (const zz::TableDef &t : zz::fullTables()) {
        if (t.db != kind)
            continue;
        expectedTables << t.name;
        db.exec(zz::createTableSql(t, d, scratch));
    }
    // The scratch tables exist at this point, so the comparison also needs tableNames to leave
    // them out: names counted from both places would appear twice and differ from the expected
    // list.
    EXPECT_EQ(upper(d.tableNames(db)), upper(expectedTables));
    for (const QString &table : expectedTables)
        EXPECT_EQ(describe(db, table), describe(db, table, scratch)) << table.toStdString();

    // The checks above are EXPECTs, so a mismatch still reaches this clean-up. PostgreSQL refuses
    // to drop a schema that holds tables unless CASCADE is given; in SQLite detaching is enough,
    // as the file goes with its directory.
    if (d.isSQLite())
        db.exec(QStringLiteral("DETACH DATABASE %1").arg(scratch));
    else
        db.exec(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(scratch));
}

// Keeps the progress calls of a cascade in the order they arrive. The finished version stays empty
// until the cascade reports its end.
struct Recorder : zz::VersionProgress
{
    QStringList steps;
    QString finished;
    void stepStarted(const QString &v) override { steps << v; }
    void upgradeFinished(const QString &v) override { finished = v; }
};

// Members are built in the order they are declared, and this order matters: the installation
// first, then the databases opened from it, then the upgrade that works on them. Destruction runs
// the other way round. GoogleTest builds a new fixture for each test, so what one test plants or
// breaks is not carried in these objects to the next.
class VersionUpgradeTest : public ::testing::Test
{
protected:
    zz::test::Installation inst;
    std::unique_ptr<zz::Database> general = inst.general();
    std::unique_ptr<zz::Database> standard = inst.standard();
    std::unique_ptr<zz::Database> company = inst.company();
    zz::MessageRecorder messages;
    // The queries below name the company by the number 1, so this company constant has to stand
    // for the same number.
    zz::VersionUpgrade upgrade{*general, *standard, *company, zz::kDemoCompany, kDataProc};

    // The version of the standard data is kept in the general database, in a row under company
    // number 9999, and not in the standard database itself.
    QString storedStandard()
    {
        return general
            ->scalar(QStringLiteral("SELECT VERSAO FROM ACTUAL_VERSAO WHERE EMPRESA = 9999 AND PROGRAMA = 'SALSTA'"))
            .toString();
    }
    // Reads the row directly rather than through testActualVersao, which creates a missing table
    // or row and would hide that it was absent.
    QString storedCompany()
    {
        return company
            ->scalar(QStringLiteral("SELECT VERSAO FROM ACTUAL_VERSAO WHERE EMPRESA = 1 AND PROGRAMA = 'SALARIOS'"))
            .toString();
    }
    // The two calls come first because an UPDATE adds no row: without them the version row might
    // be missing, the UPDATE would match nothing and the test would start from another version.
    // The tables keep their structure, so a stored version set here can be far ahead of the
    // columns that really exist.
    void setStored(const QString &standardVersion, const QString &companyVersion)
    {
        upgrade.testActualVersaoSta();
        upgrade.testActualVersao();
        general->exec(QStringLiteral("UPDATE ACTUAL_VERSAO SET VERSAO = ? WHERE EMPRESA = 9999"), {standardVersion});
        company->exec(QStringLiteral("UPDATE ACTUAL_VERSAO SET VERSAO = ? WHERE EMPRESA = 1"), {companyVersion});
    }
    // Used on columns that a cascade adds, as a sign of whether its work is there: no DETDIAS in
    // TRANS means that the standard cascade left nothing behind.
    bool hasColumn(zz::Database &db, const char *table, const char *column)
    {
        return db.dialect().columnExists(db, QString::fromLatin1(table), QString::fromLatin1(column));
    }
    // An ASSERT inside a helper leaves the helper and not the test that called it, so after a
    // failure here the test goes on and may report further errors that follow from the first one.
    void raiseStandard()
    {
        QString v = upgrade.testActualVersaoSta();
        ASSERT_EQ(upgrade.actualizaVersaoStandard(v), UpgradeResult::Upgraded)
            << messages.shown.join(u'\n').toStdString();
    }
};

} // namespace

TEST_F(VersionUpgradeTest, FreshInstallationRaisedToTheProgramsVersionsHasTheFullSchema)
{
    // The variable goes both ways: it carries the stored version into the cascade and comes back
    // with the version reached.
    QString v = upgrade.testActualVersaoSta();
    EXPECT_EQ(v, QStringLiteral("01.000"));
    Recorder standardSteps;
    EXPECT_EQ(upgrade.actualizaVersaoStandard(v, &standardSteps), UpgradeResult::Upgraded);
    EXPECT_EQ(v, zz::kVersaoStandard);
    EXPECT_EQ(standardSteps.steps.size(), 11);
    EXPECT_EQ(standardSteps.finished, zz::kVersaoStandard);

    v = upgrade.testActualVersao();
    EXPECT_EQ(v, QStringLiteral("01.000"));
    Recorder companySteps;
    EXPECT_EQ(upgrade.actualizaVersaoEmpresa(v, &companySteps), UpgradeResult::Upgraded);
    // A step is reported under the version it leads to. From 01.000 the first report is therefore
    // 01.001, and the company's 39 reports end at the program's own version; 01.000 is the
    // starting point and not a step.
    EXPECT_EQ(companySteps.steps.first(), QStringLiteral("01.001"));
    EXPECT_EQ(companySteps.steps.last(), zz::kVersaoPrograma);
    EXPECT_EQ(companySteps.steps.size(), 39);
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.shown.join(u'\n').toStdString();

    // The stored versions carry the working date: a date for the standard data, the
    // working date as it is for the company; the company's seed row stays where it was.
    EXPECT_EQ(storedStandard(), zz::kVersaoStandard);
    EXPECT_EQ(storedCompany(), zz::kVersaoPrograma);
    // SQLite has no date type of its own, so the raw value goes through dateFromDb before it is
    // compared as a date and time.
    EXPECT_EQ(zz::SqlDialect::dateFromDb(
                  general->scalar(QStringLiteral("SELECT DATULTACT FROM ACTUAL_VERSAO WHERE EMPRESA = 9999")))
                  .toDateTime(),
              QDateTime(kDataProc.date(), QTime(0, 0)));
    EXPECT_EQ(zz::SqlDialect::dateFromDb(
                  company->scalar(QStringLiteral("SELECT DATULTACT FROM ACTUAL_VERSAO WHERE EMPRESA = 1")))
                  .toDateTime(),
              kDataProc);
    EXPECT_EQ(general->scalar(QStringLiteral("SELECT VERSAO FROM ACTUAL_VERSAO WHERE EMPRESA = 1")).toString(),
              QStringLiteral("01.000"));

    expectFullSchema(*general, DbKind::General, QStringLiteral("ZZREF_G"));
    expectFullSchema(*standard, DbKind::Standard, QStringLiteral("ZZREF_S"));
    expectFullSchema(*company, DbKind::Company, QStringLiteral("ZZREF_C"));

    // The demo data written at "01.000" survives and the new columns take their values.
    EXPECT_EQ(company->scalar(QStringLiteral("SELECT UPGRADE_LICENSE FROM UTILIZADORES WHERE NRO = 'DEMO'")).toString(),
              QStringLiteral("N"));
    EXPECT_EQ(company->scalar(QStringLiteral("SELECT TIPOEMAIL FROM UTILIZADORES WHERE NRO = 'DEMO'")).toInt(), 0);
}

TEST_F(VersionUpgradeTest, EmployeeNumbersAndCentTotalsFitTheirColumns)
{
    // The version check raises both databases, so the inserts below meet the column types as they
    // are after the last step.
    const zz::VersionCheckResult r = zz::runVersionCheck(*general, *standard, *company, 1, kDataProc);
    ASSERT_EQ(r.companyResult, UpgradeResult::Upgraded);
    // Employee and establishment numbers as large as FUNC.CODIGO takes them.
    const QVariantList big{70000, 40000};
    // The statements have their two placeholders in the same order, establishment then employee,
    // so one list serves them all. Both numbers are above 32767, the largest 16-bit value, which
    // PostgreSQL would refuse in a smallint column. EXPECT_NO_THROW lets the loop go on, so one
    // run names each table that is too narrow.
    for (const char *sql :
         {"INSERT INTO RECMOVIM (DATAPROC, ESTABEL, CODIGO, TRSNRO) VALUES ('2023-03-01', ?, ?, 1)",
          "INSERT INTO FUNCFIXAS (ESTABEL, CODIGO, TRSNRO) VALUES (?, ?, 1)",
          "INSERT INTO FUNCSUBSID (ESTABEL, CODIGO, DETAIL) VALUES (?, ?, 1)",
          "INSERT INTO FUNCCALC (UTIL, ESTABEL, CODIGO) VALUES ('U', ?, ?)",
          "INSERT INTO FUNCCALCDET (UTIL, ESTABEL, CODIGO, FAMILIA, NOME) VALUES ('U', ?, ?, 'F', 'N')",
          "INSERT INTO WORKRECMOVIM (UTIL, ESTABEL, FUNCNRO, TRSNRO) VALUES ('U', ?, ?, 1)"})
        EXPECT_NO_THROW(company->exec(QString::fromLatin1(sql), big)) << sql;
    // Reading the number back shows that it was stored whole: 40000 cut to 16 bits would come back
    // as -25536.
    EXPECT_EQ(company->scalar(QStringLiteral("SELECT CODIGO FROM FUNCSUBSID WHERE ESTABEL = 70000")).toInt(), 40000);
    // A month's declaration totals of a large company, in cents.
    company->exec(QStringLiteral("INSERT INTO MAPA_DMRAT1 (UTIL, TIPOREG, RS_VALOR) VALUES ('U', '004', ?)"),
                  {qlonglong(2500000000LL)});
    // 2,500,000,000 is above 2,147,483,647, the largest 32-bit integer, so the value is both bound
    // and read as a 64-bit number.
    EXPECT_EQ(company->scalar(QStringLiteral("SELECT RS_VALOR FROM MAPA_DMRAT1")).toLongLong(), 2500000000LL);
    // A user code of 15 characters in the cheque sheets.
    EXPECT_NO_THROW(company->exec(QStringLiteral("INSERT INTO CHEQIMPR (UTIL, CHQNRO, PAGNRO) VALUES (?, '1', 1)"),
                                  {QStringLiteral("UTILIZADOR15CHR")}));
}

TEST_F(VersionUpgradeTest, StoredVersion015RunsSteps16To39Only)
{
    raiseStandard();
    // Running the steps by hand gives the tables the form that belongs to 01.015. Setting the
    // stored version alone would make step 16 and those after it work on tables that lack the
    // earlier changes.
    for (int k = 1; k <= 15; ++k)
        upgrade.runStep(Cascade::Company, k);
    setStored(zz::kVersaoStandard, QStringLiteral("01.015"));

    QString v = upgrade.testActualVersao();
    Recorder r;
    EXPECT_EQ(upgrade.actualizaVersaoEmpresa(v, &r), UpgradeResult::Upgraded);
    QStringList expected;
    // The number is padded to three digits with zeros, as in the stored versions: 16 becomes
    // 01.016. Comparing the whole list checks order and gaps as well as the count.
    for (int k = 16; k <= 39; ++k)
        expected << QStringLiteral("01.%1").arg(k, 3, 10, QLatin1Char('0'));
    EXPECT_EQ(r.steps, expected);
    EXPECT_EQ(storedCompany(), zz::kVersaoPrograma);
    // The first fifteen steps and the later run together must end at the same tables as one
    // unbroken cascade.
    expectFullSchema(*company, DbKind::Company, QStringLiteral("ZZREF_C"));
}

TEST_F(VersionUpgradeTest, VersionsAboveTheProgramsRunAndRecordNothing)
{
    // Both versions are one step above the last one the program knows. The windows open all the
    // same, because the stored version differs from the program's, but the cascade finds no step
    // to run and ends with NoNextStep and without a message.
    setStored(QStringLiteral("01.012"), QStringLiteral("01.040"));
    // Kept for comparison at the end: a cascade that ran nothing must not rewrite the date of the
    // version row either.
    const QVariant before = company->scalar(QStringLiteral("SELECT DATULTACT FROM ACTUAL_VERSAO WHERE EMPRESA = 1"));

    const zz::VersionCheckResult r = zz::runVersionCheck(*general, *standard, *company, 1, kDataProc);
    EXPECT_TRUE(r.standardWindowShown);
    EXPECT_TRUE(r.companyWindowShown);
    EXPECT_EQ(r.standardResult, UpgradeResult::NoNextStep);
    EXPECT_EQ(r.companyResult, UpgradeResult::NoNextStep);
    EXPECT_EQ(storedStandard(), QStringLiteral("01.012"));
    EXPECT_EQ(storedCompany(), QStringLiteral("01.040"));
    EXPECT_EQ(company->scalar(QStringLiteral("SELECT DATULTACT FROM ACTUAL_VERSAO WHERE EMPRESA = 1")), before);
    // The tables are still those of a new installation, since only the version text was changed.
    // If a cascade had wrongly begun at its first step, these columns would now exist.
    EXPECT_FALSE(hasColumn(*standard, "TRANS", "DETDIAS"));
    EXPECT_FALSE(hasColumn(*company, "UTILIZADORES", "TIPOEMAIL"));
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(VersionUpgradeTest, VersionsAtTheProgramsOpenNoWindow)
{
    // Equal versions are the case without a window; the tests with a lower and with a higher
    // stored version both see one open.
    setStored(zz::kVersaoStandard, zz::kVersaoPrograma);
    const zz::VersionCheckResult r = zz::runVersionCheck(*general, *standard, *company, 1, kDataProc);
    EXPECT_FALSE(r.standardWindowShown);
    EXPECT_FALSE(r.companyWindowShown);
    EXPECT_EQ(r.standardVersion, zz::kVersaoStandard);
    EXPECT_EQ(r.companyVersion, zz::kVersaoPrograma);
}

TEST_F(VersionUpgradeTest, VersionCheckRaisesBothDatabasesThroughTheWindows)
{
    const zz::VersionCheckResult r = zz::runVersionCheck(*general, *standard, *company, 1, kDataProc);
    // The result holds the version found before the upgrade, 01.000, and not the one reached; that
    // one is read from the tables below.
    EXPECT_EQ(r.standardVersion, QStringLiteral("01.000"));
    EXPECT_EQ(r.standardResult, UpgradeResult::Upgraded);
    EXPECT_EQ(r.companyResult, UpgradeResult::Upgraded);
    EXPECT_EQ(storedStandard(), zz::kVersaoStandard);
    EXPECT_EQ(storedCompany(), zz::kVersaoPrograma);
}

TEST_F(VersionUpgradeTest, NewCompanyDatabaseTakesTheGeneralDatabasesSeedRow)
{
    // Without its version table the company database looks new, so testActualVersao has to create
    // the table and fill it from the general database.
    company->exec(QStringLiteral("DROP TABLE ACTUAL_VERSAO"));
    general->exec(
        QStringLiteral("INSERT INTO ACTUAL_VERSAO (EMPRESA, PROGRAMA, VERSAO, DATULTACT) VALUES (?, ?, ?, ?)"),
        {1, QStringLiteral("SALARIOS"), QStringLiteral("01.039"), QDate(2020, 5, 4)});
    // 01.039 and the date below can have come only from the general row: a row made afresh would
    // say 01.000, as the second half of the test shows.
    EXPECT_EQ(upgrade.testActualVersao(), QStringLiteral("01.039"));
    EXPECT_EQ(
        zz::SqlDialect::dateFromDb(company->scalar(QStringLiteral("SELECT DATULTACT FROM ACTUAL_VERSAO"))).toDateTime(),
        QDateTime(QDate(2020, 5, 4), QTime(0, 0)));

    // A company unknown to the general database gets a seed row at "01.000", and copies it.
    company->exec(QStringLiteral("DROP TABLE ACTUAL_VERSAO"));
    // The same three databases are now used under company number 7, which has no row anywhere. The
    // row is made in the general database first and then copied, so afterwards both hold exactly
    // one.
    zz::VersionUpgrade other(*general, *standard, *company, 7, kDataProc);
    EXPECT_EQ(other.testActualVersao(), QStringLiteral("01.000"));
    EXPECT_EQ(general->scalar(QStringLiteral("SELECT VERSAO FROM ACTUAL_VERSAO WHERE EMPRESA = 7")).toString(),
              QStringLiteral("01.000"));
    EXPECT_EQ(company->scalar(QStringLiteral("SELECT count(*) FROM ACTUAL_VERSAO WHERE EMPRESA = 7")).toInt(), 1);
    // Asked again, nothing is added.
    EXPECT_EQ(other.testActualVersao(), QStringLiteral("01.000"));
    EXPECT_EQ(general->scalar(QStringLiteral("SELECT count(*) FROM ACTUAL_VERSAO WHERE EMPRESA = 7")).toInt(), 1);
    EXPECT_EQ(company->scalar(QStringLiteral("SELECT count(*) FROM ACTUAL_VERSAO WHERE EMPRESA = 7")).toInt(), 1);
}

TEST_F(VersionUpgradeTest, Step2EmptiesTheCalendarAndRebuildsSituationsFor2005)
{
    raiseStandard();
    // Step 2 looks up an employee's situation code here and takes the activity letter into ACTUAL:
    // code 1 gives S and code 2 gives D.
    standard->exec(QStringLiteral("INSERT INTO SITEMPR (CODIGO, DESIGNACAO, ACTIVIDADE) VALUES (1, 'Activo', 'S'), "
                                  "(2, 'Demitido', 'D')"));
    // Employee numbers above the 16-bit range must survive as they are.
    company->exec(QStringLiteral("INSERT INTO FUNC (ESTABEL, CODIGO, NOME, SITEMPRESA) VALUES (1, 10, 'A', 1), "
                                 "(1, 11, 'B', 2), (2, 40000, 'C', 1), (1, 12, 'D', 99), (1, 13, 'E', NULL)"));
    // A row for the step to remove; without it the empty calendar checked below would prove
    // nothing.
    company->exec(QStringLiteral("INSERT INTO CALENDARIO (DATA, ANO, TIPODIA) VALUES (?, '2023', 'TB')"),
                  {QDate(2023, 1, 2)});
    // A database that already had the situations table keeps nothing of it.
    zz::createTable(*company, *zz::findFullTable(QStringLiteral("FUNCSITEMPR"), DbKind::Company));
    // The row of 2004 shows whether the old content is dropped. If it survived, the total would be
    // 37 and the check on the year would find one row.
    company->exec(
        QStringLiteral("INSERT INTO FUNCSITEMPR (ESTABEL, CODIGO, ANO, MES, SITEMPR) VALUES (1, 10, '2004', 1, 1)"));

    QString v = upgrade.testActualVersao();
    ASSERT_EQ(upgrade.actualizaVersaoEmpresa(v), UpgradeResult::Upgraded) << messages.shown.join(u'\n').toStdString();

    EXPECT_EQ(company->scalar(QStringLiteral("SELECT count(*) FROM CALENDARIO")).toInt(), 0);
    // Three employees have a situation that SITEMPR knows, and each gets twelve months: 3 x 12 =
    // 36. Situation 99 is not in the table and the last employee has none, so these two get no
    // rows.
    EXPECT_EQ(company->scalar(QStringLiteral("SELECT count(*) FROM FUNCSITEMPR")).toInt(), 36);
    EXPECT_EQ(company->scalar(QStringLiteral("SELECT count(*) FROM FUNCSITEMPR WHERE ANO <> '2005'")).toInt(), 0);
    struct Case
    {
        int estabel, codigo;
        // Zero months means that no row is expected. The other values are then not compared,
        // because min and max over no rows are NULL.
        int months;
        const char *actual;
    };
    for (const Case &c : {Case{1, 10, 12, "S"}, Case{1, 11, 12, "D"}, Case{2, 40000, 12, "S"}, Case{1, 12, 0, ""},
                          Case{1, 13, 0, ""}}) {
        // When the smallest and the largest ACTUAL are both the expected letter, each of the
        // employee's rows holds it, so one query checks twelve months.
        QSqlQuery q = company->query(QStringLiteral("SELECT count(*), min(MES), max(MES), min(ACTUAL), max(ACTUAL) "
                                                    "FROM FUNCSITEMPR WHERE ESTABEL = ? AND CODIGO = ?"),
                                     {c.estabel, c.codigo});
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), c.months) << c.codigo;
        if (c.months) {
            EXPECT_EQ(q.value(1).toInt(), 1);
            EXPECT_EQ(q.value(2).toInt(), 12);
            EXPECT_EQ(q.value(3).toString(), QString::fromLatin1(c.actual));
            EXPECT_EQ(q.value(4).toString(), QString::fromLatin1(c.actual));
        }
    }
    // Step 8 dates the fixed transactions; step 29 approves every employee.
    EXPECT_EQ(company->scalar(QStringLiteral("SELECT count(*) FROM FUNC WHERE APROVADO = 'S'")).toInt(), 5);
}

TEST_F(VersionUpgradeTest, Step8DatesExistingFixedTransactionsAroundToday)
{
    raiseStandard();
    // The fixed transaction has to be in place between steps 7 and 8, because step 8 dates the
    // rows it finds. A full cascade would leave no moment to insert it.
    for (int k = 1; k <= 7; ++k)
        upgrade.runStep(Cascade::Company, k);
    company->exec(QStringLiteral("INSERT INTO FUNCFIXAS (ESTABEL, CODIGO, TRSNRO, VALOR) VALUES (1, 1, 1, 800)"));
    upgrade.runStep(Cascade::Company, 8);
    QSqlQuery q = company->query(QStringLiteral("SELECT DATINI, DATFIM FROM FUNCFIXAS"));
    ASSERT_TRUE(q.next());
    const QDate today = QDate::currentDate();
    // The dates count from the machine's current day and not from the working date. The spans are
    // 5 x 365 and 10 x 365 days with no leap days added, so they miss the calendar anniversary:
    // from 15 March 2023 they would give 16 March 2018 and 12 March 2033.
    EXPECT_EQ(zz::SqlDialect::dateFromDb(q.value(0)).toDateTime(), QDateTime(today.addDays(-1825), QTime(0, 0)));
    EXPECT_EQ(zz::SqlDialect::dateFromDb(q.value(1)).toDateTime(), QDateTime(today.addDays(3650), QTime(0, 0)));
}

TEST_F(VersionUpgradeTest, Step29RegistersTheSegregationActionsOnce)
{
    // A program missing from the company's catalogue gives no action.
    company->exec(QStringLiteral("DELETE FROM APLICACAOMST WHERE CAPITULO = 'Tabelas' AND PROGRAMA = 'Turnos'"));
    raiseStandard();
    QString v = upgrade.testActualVersao();
    ASSERT_EQ(upgrade.actualizaVersaoEmpresa(v), UpgradeResult::Upgraded) << messages.shown.join(u'\n').toStdString();

    // Runs the query anew at each call, so the same expression can be checked before and after the
    // step is repeated.
    const auto count = [&] { return general->scalar(QStringLiteral("SELECT count(*) FROM SOD_ACTIONS")).toInt(); };
    EXPECT_EQ(count(), 34);
    EXPECT_EQ(
        general->scalar(QStringLiteral("SELECT count(*) FROM SOD_ACTIONS WHERE ACTION_REF = 'SAL-SALP016'")).toInt(),
        0);
    // The step meets its own rows here. It must recognise them, since a plain insert would raise
    // the count above 34.
    upgrade.runStep(Cascade::Company, 29);
    EXPECT_EQ(count(), 34);

    struct Case
    {
        // The display name and the catalogue's program name are separate texts: the name
        // Profissões has its accent, while the program is stored as Profissoes.
        const char *ref, *function, *name, *description, *chapter, *program;
    };
    for (const Case &c :
         {Case{"SAL-SALP000", "AM090401", "Parametros Gerais", "Parametros Gerais", "Tabelas", "Parametros Gerais"},
          Case{"SAL-SALP004", "HR040101", "Profissões", "Tabela de Profissões", "Tabelas", "Profissoes"},
          Case{"SAL-SALPLOG", "HR040105", "Aprovação de alterações",
               "Aprovação de alteração de ficha de funcionário e de valores fixos de remunerações", "Log",
               "Aprovacao Alteracoes"}}) {
        // The texts are read as UTF-8 because some have accents; read as Latin-1, each accented
        // letter would become two characters and match nothing. The action reference alone does
        // not pick one row, since SAL-SALP030 stands in two, so the function reference is part of
        // the search.
        QSqlQuery q =
            general->query(QStringLiteral("SELECT ACTION_NAME, ACTION_DESC, COUNTRY, LEITURA, CAPITULO, PROGRAMA, "
                                          "APLICACAO FROM SOD_ACTIONS WHERE ACTION_REF = ? AND FUNCTION_REF = ?"),
                           {QString::fromUtf8(c.ref), QString::fromUtf8(c.function)});
        ASSERT_TRUE(q.next()) << c.ref;
        EXPECT_EQ(q.value(0).toString().trimmed(), QString::fromUtf8(c.name));
        EXPECT_EQ(q.value(1).toString(), QString::fromUtf8(c.description));
        EXPECT_EQ(q.value(2).toString(), QStringLiteral("PT"));
        EXPECT_EQ(q.value(3).toInt(), 0);
        EXPECT_EQ(q.value(4).toString(), QString::fromUtf8(c.chapter));
        EXPECT_EQ(q.value(5).toString(), QString::fromUtf8(c.program));
        EXPECT_EQ(q.value(6).toString(), QStringLiteral("LUMARVIA"));
    }
    EXPECT_EQ(
        general->scalar(QStringLiteral("SELECT count(*) FROM SOD_ACTIONS WHERE ACTION_REF = 'SAL-SALP030'")).toInt(),
        2);
}

TEST_F(VersionUpgradeTest, AFailingStatementIsShownAndLeavesEverythingAsItWas)
{
    raiseStandard();
    // A column that step 14 adds is already there: the step fails.
    company->exec(company->dialect().addColumn(QStringLiteral("UTILIZADORES"), QStringLiteral("TIPOEMAIL"),
                                               QStringLiteral("smallint")));
    // Step 2 empties the calendar long before step 14 fails, so this row is there at the end only
    // if that deletion was undone.
    company->exec(QStringLiteral("INSERT INTO CALENDARIO (DATA, ANO, TIPODIA) VALUES (?, '2023', 'TB')"),
                  {QDate(2023, 1, 2)});

    QString v = upgrade.testActualVersao();
    EXPECT_EQ(upgrade.actualizaVersaoEmpresa(v), UpgradeResult::Failed);
    // After a failure the variable names the step that failed, while the stored version stays at
    // 01.000. The two must not be confused when the upgrade is started again.
    EXPECT_EQ(v, QStringLiteral("01.014"));
    ASSERT_EQ(messages.shown.size(), 1);
    // The message has to name the column. Case is ignored because PostgreSQL reports unquoted
    // names in lower case.
    EXPECT_TRUE(messages.shown.first().contains(QStringLiteral("tipoemail"), Qt::CaseInsensitive))
        << messages.shown.first().toStdString();
    EXPECT_GE(messages.beeps, 1);
    EXPECT_EQ(storedCompany(), QStringLiteral("01.000"));
    // SQLite and PostgreSQL can both roll back changes to tables as well as to rows, so the column
    // and the table added before the failure must be gone, not just the data.
    EXPECT_FALSE(hasColumn(*company, "FUNC", "ACTUAL"));
    EXPECT_FALSE(company->dialect().tableExists(*company, QStringLiteral("FUNCSITEMPR")));
    EXPECT_EQ(company->scalar(QStringLiteral("SELECT count(*) FROM CALENDARIO")).toInt(), 1);

    // Once the cause is gone the next start runs the same steps again, to the end.
    company->exec(QStringLiteral("ALTER TABLE UTILIZADORES DROP COLUMN TIPOEMAIL"));
    // The version has to be read again: the variable still says 01.014, and a cascade given that
    // would go on after step 14 although the earlier steps had been undone.
    v = upgrade.testActualVersao();
    EXPECT_EQ(v, QStringLiteral("01.000"));
    EXPECT_EQ(upgrade.actualizaVersaoEmpresa(v), UpgradeResult::Upgraded);
    EXPECT_EQ(storedCompany(), zz::kVersaoPrograma);
}

TEST_F(VersionUpgradeTest, AFailingStandardStepUndoesTheGeneralDatabasesStepToo)
{
    // With RETENSAO already in TRANS, step 10 of the standard cascade cannot add it, and nine
    // steps have run by then.
    standard->exec(standard->dialect().addColumn(QStringLiteral("TRANS"), QStringLiteral("RETENSAO"),
                                                 QStringLiteral("varchar(1)")));
    QString v = upgrade.testActualVersaoSta();
    EXPECT_EQ(upgrade.actualizaVersaoStandard(v), UpgradeResult::Failed);
    EXPECT_EQ(v, QStringLiteral("01.010"));
    EXPECT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(storedStandard(), QStringLiteral("01.000"));
    EXPECT_FALSE(hasColumn(*standard, "TRANS", "DETDIAS"));
    // These two changes belong to the general database but to the same cascade. Undoing the
    // standard database alone would leave them behind, and the next start would run into them.
    EXPECT_FALSE(general->dialect().tableExists(*general, QStringLiteral("SOD_ACTIONS")));
    EXPECT_FALSE(hasColumn(*general, "LOGGERAL", "ESTABEL"));
}

TEST_F(VersionUpgradeTest, AVersionWhoseNumberIsNotDigitsIsAnError)
{
    // The part after the dot is not a number, so no next step can be worked out. Unlike a version
    // that is merely too high, which ends silently with NoNextStep, this one fails with a message.
    setStored(QStringLiteral("01.0A1"), QStringLiteral("01.000"));
    QString v = upgrade.testActualVersaoSta();
    EXPECT_EQ(upgrade.actualizaVersaoStandard(v), UpgradeResult::Failed);
    EXPECT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(storedStandard(), QStringLiteral("01.0A1"));
    EXPECT_FALSE(hasColumn(*standard, "TRANS", "DETDIAS"));
}

TEST_F(VersionUpgradeTest, CompanyWindowShowsTheNewVersionAndCloses)
{
    raiseStandard();
    QString v = upgrade.testActualVersao();
    zz::CompanyDataUpgradeWindow w(upgrade, v);
    EXPECT_EQ(w.objectName(), QStringLiteral("GERFVERSAO"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Actualização de Versão ..."));
    // Before the window runs, its label shows the version it was given.
    EXPECT_EQ(w.findChild<QLabel *>(QStringLiteral("Label_ActVersao"))->text(), QStringLiteral("01.000"));
    // This call returns when the window closes, and nothing in the test closes it: a window that
    // stayed open after a successful upgrade would block here.
    EXPECT_EQ(w.exec(), QDialog::Accepted);
    EXPECT_EQ(w.result(), UpgradeResult::Upgraded);
    EXPECT_EQ(w.findChild<QLabel *>(QStringLiteral("LabelVersao"))->text(), zz::kVersaoPrograma);
    // isHidden tells whether the label itself was hidden. isVisible would be false for both labels
    // by now, because their window is closed.
    EXPECT_FALSE(w.findChild<QLabel *>(QStringLiteral("LabelVersao"))->isHidden());
    EXPECT_TRUE(w.findChild<QLabel *>(QStringLiteral("Label_ActVersao"))->isHidden());
    EXPECT_EQ(storedCompany(), zz::kVersaoPrograma);

    // This window is built but not shown or run, so the checks are on its name and title alone.
    zz::StandardDataUpgradeWindow s(upgrade, zz::kVersaoStandard);
    EXPECT_EQ(s.objectName(), QStringLiteral("GERFVERSAO1"));
    EXPECT_EQ(s.windowTitle(), QStringLiteral("Actualização de Versão ... Sqssalstandard"));
}

TEST_F(VersionUpgradeTest, WindowStaysOpenAfterAFailure)
{
    // With DETDIAS already in TRANS the standard cascade fails when it tries to add the column.
    standard->exec(standard->dialect().addColumn(QStringLiteral("TRANS"), QStringLiteral("DETDIAS"),
                                                 QStringLiteral("varchar(1)")));
    zz::StandardDataUpgradeWindow w(upgrade, upgrade.testActualVersaoSta());
    // Shown with show and not exec: the window is expected to stay open after a failure, and exec
    // would then not return.
    w.show();
    QElapsedTimer t;
    t.start();
    // The upgrade runs from the event loop, so the test has to keep events moving while it waits.
    // The limit of 60 seconds ends the wait if no message comes.
    while (messages.shown.isEmpty() && t.elapsed() < 60000)
        QTest::qWait(20);
    // The message arrives before the window has finished with the failure. This short wait gives
    // it the chance to close, so that finding it open means something.
    QTest::qWait(50);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.result(), UpgradeResult::Failed);
    EXPECT_TRUE(w.findChild<QLabel *>(QStringLiteral("LabelVersao"))->isHidden());
    w.close();
    EXPECT_EQ(storedStandard(), QStringLiteral("01.000"));
}

TEST_F(VersionUpgradeTest, CompanyCascadeOnAnEmptyDatabaseIsQuick)
{
    raiseStandard();
    QString v = upgrade.testActualVersao();
    // The program's own time: what other programs take of the machine does not count.
    const std::clock_t start = std::clock();
    ASSERT_EQ(upgrade.actualizaVersaoEmpresa(v), UpgradeResult::Upgraded);
    // Processor ticks become milliseconds: with 1,000,000 ticks a second, 2,500,000 ticks are 2500
    // ms. The difference is widened to 64 bits before the multiplication, which could overflow a
    // narrower clock type.
    const qint64 ms = qint64(std::clock() - start) * 1000 / CLOCKS_PER_SEC;
    std::cout << "company cascade on " << zz::test::backendName().toStdString() << ": " << ms << " ms of CPU\n";
    // With PostgreSQL the statements are carried out in the server's process, whose time this
    // clock does not count, so the limit is checked for SQLite alone.
    if (!zz::test::usePostgres()) {
        EXPECT_LT(ms, 5000);
    }
}
