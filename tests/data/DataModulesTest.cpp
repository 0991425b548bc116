/*
 * Checks how a session's data modules are built, used and torn down against a real installation. A
 * helper makes the session values for the demo company, and building DataModules from them opens
 * the connections, writes the session's PARAMTMP row and makes the modules reachable through
 * global accessors such as DTEMPRESAS. Those accessors work only while the object lives, so the
 * tests control its life with blocks. Results are often read back through a separate connection,
 * which shows what was really stored. The tests also cover datasets whose tables may be absent,
 * and sessions with and without an accounting database.
 */
#include "data/DataModules.h"
#include "data/RightsCatalogue.h"
#include "data/UnitDtDatabase.h"
#include "data/UnitDtEmpresas.h"
#include "data/UnitDtFiles.h"
#include "data/UnitDtTabelas.h"
#include "data/UnitDtVersao.h"
#include "data/ui/UpdateErrorDialog.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

using zz::DataModules;
using zz::Session;
using zz::test::Installation;

namespace {

// The session values the session start would have set for the demo company.
Session demoSession(const Installation &inst)
{
    Session s;
    s.aliases = inst.aliases();
    auto general = inst.general();
    QSqlQuery e = general->query(QStringLiteral("SELECT NOME, BDSALARIOS, BDCONTAB FROM EMPRESAS WHERE EMPNRO = ?"),
                                 {zz::kDemoCompany});
    // Moves the query to its first row, without which the reads below have no values. It cannot be
    // an ASSERT, because GoogleTest allows those only in functions that return nothing, so a
    // missing company is reported and the function goes on.
    EXPECT_TRUE(e.next());
    s.UtilActual = QStringLiteral("DEMO");
    s.AplicacaoActual = zz::kAplicacao;
    s.EmpNroActual = zz::kDemoCompany;
    s.EmpNomActual = e.value(0).toString();
    s.BdSalarios = e.value(1).toString();
    s.BdContab = e.value(2).toString();
    // The database user and password are kept for each pair of user and company, so both values
    // set above are needed to find them.
    QSqlQuery p =
        general->query(QStringLiteral("SELECT BDUSERNAME, BDPASSWORD FROM UTILPASSWORD WHERE UTIL = ? AND EMPRESA = ?"),
                       {s.UtilActual, s.EmpNroActual});
    EXPECT_TRUE(p.next());
    s.ParamUserEmpr = p.value(0).toString();
    s.ParamPassEmpr = zz::Secret(p.value(1).toString());
    // A fixed date, so the tests can expect month 3 and day 7 without a leading zero.
    s.DataProc = QDateTime(QDate(2024, 3, 7), QTime(0, 0));
    s.AnoTrabalho = QStringLiteral("2024");
    return s;
}

// The defaults stand when no row is found: count 0, company 0 and empty texts.
struct ParamRow
{
    int count = 0;
    int empNro = 0;
    QString empNom, ano, mes, dia;
    QDateTime data, hora;
};

// Reads the stored row through the given connection and not through the modules' dataset, so a
// change still waiting in the dataset would not show here.
ParamRow paramRow(zz::Database &company, const QString &util)
{
    ParamRow r;
    // Counted apart from the read below, which takes only the first row. A second row for the same
    // user and application would otherwise pass unnoticed.
    r.count = company
                  .scalar(QStringLiteral("SELECT count(*) FROM PARAMTMP WHERE UTIL = ? AND APLICACAO = ?"),
                          {util, zz::kAplicacao})
                  .toInt();
    QSqlQuery q = company.query(QStringLiteral("SELECT EMPNRO, EMPNOM, DATA, HORA, ANO, MES, DIA FROM PARAMTMP "
                                               "WHERE UTIL = ? AND APLICACAO = ?"),
                                {util, zz::kAplicacao});
    if (q.next()) {
        r.empNro = q.value(0).toInt();
        r.empNom = q.value(1).toString();
        r.data = zz::SqlDialect::dateFromDb(q.value(2)).toDateTime();
        r.hora = zz::SqlDialect::dateFromDb(q.value(3)).toDateTime();
        r.ano = q.value(4).toString();
        r.mes = q.value(5).toString();
        r.dia = q.value(6).toString();
    }
    return r;
}

TEST(DataModules, WriteParamInsertsThenUpdatesTheSameUserAndApplicationRow)
{
    Installation inst;
    auto general = inst.general();
    auto company = inst.company();
    // Another user's row for the same application. It must come through both sessions unchanged,
    // which shows that the update is limited by user and not only by application.
    company->exec(QStringLiteral("INSERT INTO PARAMTMP (UTIL, APLICACAO, EMPNRO, EMPNOM, ANO) VALUES (?, ?, ?, ?, ?)"),
                  {QStringLiteral("OUTRO"), zz::kAplicacao, 1, QStringLiteral("Outra sessão"), QStringLiteral("2020")});
    Session s = demoSession(inst);
    // Taken before the modules are built, so the time they store cannot be earlier than this.
    const QTime before = QTime::currentTime();
    {
        // Building the object is enough to write the parameter row; nothing else is called before
        // it is read. The enclosing block ends the object's life at a known point.
        DataModules modules(s, *general);
        EXPECT_EQ(DataModules::current(), &modules);
        const ParamRow r = paramRow(*company, s.UtilActual);
        EXPECT_EQ(r.count, 1);
        EXPECT_EQ(r.empNro, 1);
        EXPECT_EQ(r.empNom, s.EmpNomActual);
        EXPECT_EQ(r.data, s.DataProc);
        EXPECT_EQ(r.ano, QStringLiteral("2024"));
        EXPECT_EQ(r.mes, QStringLiteral("3"));
        EXPECT_EQ(r.dia, QStringLiteral("7"));
        // HORA carries only a time of day, and its date part is this fixed day.
        EXPECT_EQ(r.hora.date(), QDate(1899, 12, 30));
        // The start time is cut to whole seconds and the stored time gets one second of slack, so
        // lost fractions do not matter. A start at 10:00:05.8 is compared as 10:00:05, and a
        // stored 10:00:05 passes.
        EXPECT_GE(r.hora.time().addSecs(1), QTime(before.hour(), before.minute(), before.second()));

        // The session row is on the shared dataset, as the footers show it.
        zz::Dataset &p = zz::DTEMPRESAS().PARAMTMP;
        // The values are given in the order of the field names. A failure here is fatal, because
        // the next check reads the row this call moves to.
        ASSERT_TRUE(p.locate(QStringLiteral("UTIL;APLICACAO"), {s.UtilActual, s.AplicacaoActual}));
        EXPECT_EQ(p.value(QStringLiteral("EMPNOM")).toString(), s.EmpNomActual);
        // The row was not only posted to the dataset but also applied, so nothing is left waiting
        // to be written.
        EXPECT_FALSE(p.updatesPending());
        EXPECT_EQ(p.updateRecordsToShow(),
                  zz::RecordType::Modified | zz::RecordType::Inserted | zz::RecordType::Unmodified);

        // The working date changed later does not rewrite it; WriteParam does.
        s.DataProc = QDateTime(QDate(2024, 11, 25), QTime(0, 0));
        EXPECT_EQ(paramRow(*company, s.UtilActual).mes, QStringLiteral("3"));
        // Takes the new date from the session object that was changed after the modules were
        // built. The modules work on that object and not on a copy, so it must outlive them.
        zz::DTEMPRESAS().WriteParam();
        const ParamRow again = paramRow(*company, s.UtilActual);
        EXPECT_EQ(again.count, 1);
        EXPECT_EQ(again.mes, QStringLiteral("11"));
        EXPECT_EQ(again.dia, QStringLiteral("25"));
    }
    // Ending the block clears the current object. From then on an accessor throws instead of
    // handing out a module that is gone.
    EXPECT_EQ(DataModules::current(), nullptr);
    EXPECT_THROW(zz::DTEMPRESAS(), zz::Error);

    // A second session of the same user overwrites the same row.
    s.EmpNomActual = QStringLiteral("Nome mudado");
    s.DataProc = QDateTime(QDate(2025, 1, 2), QTime(0, 0));
    s.AnoTrabalho = QStringLiteral("2025");
    {
        // Built and destroyed at once: the write on building is all this step needs. The row of
        // the first session is still there, so this has to update it.
        DataModules modules(s, *general);
    }
    const ParamRow r = paramRow(*company, s.UtilActual);
    EXPECT_EQ(r.count, 1);
    EXPECT_EQ(r.empNom, QStringLiteral("Nome mudado"));
    EXPECT_EQ(r.ano, QStringLiteral("2025"));
    EXPECT_EQ(r.mes, QStringLiteral("1"));
    EXPECT_EQ(r.dia, QStringLiteral("2"));
    // One row for each user: the demo user's, written by both sessions, and the one planted at the
    // start.
    EXPECT_EQ(company->scalar(QStringLiteral("SELECT count(*) FROM PARAMTMP")).toInt(), 2);
    EXPECT_EQ(paramRow(*company, QStringLiteral("OUTRO")).empNom, QStringLiteral("Outra sessão"));
}

TEST(DataModules, DeclareEveryDatasetAndOpenOnlyWhatExists)
{
    Installation inst;
    auto general = inst.general();
    Session s = demoSession(inst);
    DataModules modules(s, *general);

    // No accounting database for the demo company.
    EXPECT_EQ(zz::DTDATABASE().CONTAB, nullptr);
    // Fatal, since the next line reads through this pointer.
    ASSERT_NE(zz::DTDATABASE().SALARIOS, nullptr);
    EXPECT_EQ(zz::DTDATABASE().SALARIOS->alias(), zz::kDemoCompanyAlias);
    EXPECT_EQ(zz::DTDATABASE().SALSTANDARD->alias(), zz::kStandardAlias);

    zz::TDTEMPRESAS &emp = zz::DTEMPRESAS();
    for (zz::Dataset *d : {&emp.PARAMTMP, &emp.APLICACAOCAP, &emp.APLICACAOMST, &emp.APLICACAODET})
        EXPECT_TRUE(d->isOpen()) << d->name().toStdString();
    // The change log is not opened with the others. Its company and user parameters are set
    // further down, before it is opened.
    EXPECT_FALSE(emp.LOGGERAL.isOpen());
    // The rights table holds one row for each entry of the catalogue once the modules are built.
    EXPECT_EQ(emp.APLICACAOMST.recordCount(), static_cast<int>(zz::rightsCatalogue().size()));
    EXPECT_TRUE(emp.PARAMTMP.hasUpdateErrorHandler());
    EXPECT_EQ(emp.LOGGERAL.database(), general.get());

    // The change log's statements are keyed by its six key columns.
    emp.LOGGERAL.setParam(QStringLiteral("WEmpNro"), 1);
    emp.LOGGERAL.setParam(QStringLiteral("WUtil"), QStringLiteral("DEMO"));
    ASSERT_TRUE(emp.LOGGERAL.openIfTableExists());
    // Only the end of the statement is compared, as that is what picks the row. The OLD_
    // parameters stand for the values before the change, so a row is still found after its key
    // columns were edited.
    EXPECT_TRUE(emp.LOGGERAL.updateSql(zz::UpdateKind::Delete)
                    .endsWith(QStringLiteral(
                        "WHERE EMPNRO = :OLD_EMPNRO AND UTIL = :OLD_UTIL AND APLICACAO = :OLD_APLICACAO "
                        "AND PROGRAMA = :OLD_PROGRAMA AND DETAIL = :OLD_DETAIL AND DATAHORA = :OLD_DATAHORA")));
    emp.LOGGERAL.append();
    emp.LOGGERAL.setValue(QStringLiteral("EMPNRO"), 1);
    emp.LOGGERAL.setValue(QStringLiteral("UTIL"), QStringLiteral("DEMO"));
    emp.LOGGERAL.setValue(QStringLiteral("APLICACAO"), QStringLiteral("Salários"));
    emp.LOGGERAL.setValue(QStringLiteral("PROGRAMA"), QStringLiteral("SALP003"));
    emp.LOGGERAL.setValue(QStringLiteral("DETAIL"), 1);
    emp.LOGGERAL.setValue(QStringLiteral("DATAHORA"), QDateTime(QDate(2024, 3, 7), QTime(9, 15, 2)));
    // Post keeps the new row in the dataset, and applyUpdates then sends it to the database. The
    // check below reads it with a separate query, and the seconds must survive because DATAHORA is
    // part of the key.
    emp.LOGGERAL.post();
    emp.LOGGERAL.applyUpdates();
    EXPECT_EQ(zz::SqlDialect::dateFromDb(general->scalar(QStringLiteral("SELECT DATAHORA FROM LOGGERAL"))).toDateTime(),
              QDateTime(QDate(2024, 3, 7), QTime(9, 15, 2)));

    // The reference and payroll tables come with later schema steps: declared, not opened.
    struct Expect
    {
        // What a dataset declares whether or not its table exists: table name, update key, and
        // whether a failed update has a handler.
        zz::Dataset *ds;
        QString table;
        QStringList key;
        bool dialog;
    };
    zz::TDTTABELAS &tab = zz::DTTABELAS();
    zz::TDTFILES &files = zz::DTFILES();
    // A sample with single and compound keys, and with and without a handler. SALDOS2 is the case
    // with no key at all.
    const Expect expected[] = {
        {&tab.PARGER, "PARGER", {"ANO", "REGISTO"}, true},
        {&tab.EMPRESAQP, "EMPRESAQP", {"REGISTO"}, false},
        {&tab.CCUSTO, "CCUSTO", {"ANO", "CODIGO"}, true},
        {&tab.BANCOS, "BANCOS", {"CODIGO"}, false},
        {&tab.TURNOSDET, "TURNOSDET", {"CODIGO", "DIASEM"}, true},
        {&tab.IRSDET, "IRSDET", {"CODIGO", "DETAIL"}, false},
        {&tab.SITPROFISSAO, "SITPROFISSAO", {"CODIGO"}, false},
        {&tab.CAIXAPREV, "CAIXAPREV", {"CODIGO"}, true},
        {&files.FUNC, "FUNC", {"ESTABEL", "CODIGO"}, false},
        {&files.RECMOVIM, "RECMOVIM", {"DATAPROC", "ESTABEL", "CODIGO", "TRSNRO"}, false},
        {&files.FUNCPDISCIPLINAR_DOCS,
         "FUNCPDISCIPLINAR_DOCS",
         {"ESTABEL", "CODIGO", "PROCNRO", "FASE", "DATA", "PAGINA"},
         false},
        {&files.SALDOS2, "SALDOS2", {}, false},
    };
    for (const Expect &e : expected) {
        EXPECT_EQ(e.ds->table(), e.table);
        EXPECT_EQ(e.ds->updateKey(), e.key) << e.table.toStdString();
        EXPECT_EQ(e.ds->hasUpdateErrorHandler(), e.dialog) << e.table.toStdString();
    }
    // Each opens exactly when its table is there (its selection then runs on it).
    for (zz::Dataset *d : tab.datasets()) {
        // Asked before opening, so the result of the open is compared with a separate answer. The
        // test therefore holds for whatever set of tables the installation has.
        const bool exists = d->tableExists();
        EXPECT_EQ(d->openIfTableExists(), exists) << d->name().toStdString();
        EXPECT_EQ(d->isOpen(), exists) << d->name().toStdString();
    }
    for (zz::Dataset *d : files.datasets()) {
        const bool exists = d->tableExists();
        EXPECT_EQ(d->openIfTableExists(), exists) << d->name().toStdString();
        EXPECT_EQ(d->isOpen(), exists) << d->name().toStdString();
        // None of the datasets in this module has an update error handler, unlike the reference
        // tables, where it varies from table to table.
        EXPECT_FALSE(d->hasUpdateErrorHandler()) << d->name().toStdString();
    }
    // The two modules' datasets do not all share one database: transactions come from the standard
    // data, establishments from the company's payroll database.
    EXPECT_EQ(tab.TRANS.database(), zz::DTDATABASE().SALSTANDARD.get());
    EXPECT_EQ(tab.ESTABEL.database(), zz::DTDATABASE().SALARIOS.get());
    // A detail dataset points at the very master object of its module, so the addresses are
    // compared and not the table names.
    EXPECT_EQ(tab.IRSDET.master(), &tab.IRSMAS);
    EXPECT_EQ(files.FUNCFIXAS.master(), &files.FUNC);
    EXPECT_EQ(files.QUADPESSOALDET.master(), &files.QUADPESSOALMAS);

    // A table that arrives joins in.
    tab.SECTORES.close();
    // IF EXISTS lets the test run whether or not the installation already has this table. Dropping
    // it gives the absent case first, and creating it gives the other.
    zz::DTDATABASE().SALARIOS->exec(QStringLiteral("DROP TABLE IF EXISTS SECTORES"));
    EXPECT_FALSE(tab.SECTORES.openIfTableExists());
    EXPECT_FALSE(tab.SECTORES.isOpen());
    zz::DTDATABASE().SALARIOS->exec(QStringLiteral("CREATE TABLE SECTORES (CODIGO smallint NOT NULL PRIMARY KEY, "
                                                   "DESIGNACAO varchar(25))"));
    // Code 2 goes in before code 1, so finding "Armazém" on the first row shows that the rows do
    // not come in the order they were inserted.
    zz::DTDATABASE().SALARIOS->exec(QStringLiteral("INSERT INTO SECTORES VALUES (2, 'Fabrico'), (1, 'Armazém')"));
    ASSERT_TRUE(tab.SECTORES.openIfTableExists());
    EXPECT_EQ(tab.SECTORES.value(QStringLiteral("DESIGNACAO")).toString(), QStringLiteral("Armazém"));

    // The situations grid lists only rows whose situation is known.
    auto *pay = zz::DTDATABASE().SALARIOS.get();
    files.FUNCSITEMPR.close();
    tab.SITEMPR.close();
    // The two tables live in different databases, the employees' situations in payroll and the
    // list of situations in the standard data. Each statement must go to its own connection.
    pay->exec(QStringLiteral("DROP TABLE IF EXISTS FUNCSITEMPR"));
    zz::DTDATABASE().SALSTANDARD->exec(QStringLiteral("DROP TABLE IF EXISTS SITEMPR"));
    pay->exec(QStringLiteral(
        "CREATE TABLE FUNCSITEMPR (ESTABEL integer NOT NULL, CODIGO integer NOT NULL, ANO varchar(4) NOT NULL, "
        "MES smallint NOT NULL, SITEMPR integer NOT NULL, ACTUAL varchar(1), "
        "PRIMARY KEY (ESTABEL, CODIGO, ANO, MES))"));
    zz::DTDATABASE().SALSTANDARD->exec(QStringLiteral("CREATE TABLE SITEMPR (CODIGO integer NOT NULL PRIMARY KEY, "
                                                      "DESIGNACAO varchar(25), ACTIVIDADE varchar(1))"));
    zz::DTDATABASE().SALSTANDARD->exec(QStringLiteral("INSERT INTO SITEMPR VALUES (1, 'Activo', 'S')"));
    // Only the first row should be listed. The second has situation 0, which is not in SITEMPR,
    // and the third belongs to employee 8.
    pay->exec(QStringLiteral("INSERT INTO FUNCSITEMPR VALUES (1, 7, '2024', 1, 1, 'S'), (1, 7, '2024', 2, 0, 'S'), "
                             "(1, 8, '2024', 1, 1, 'S')"));
    // The selection takes year, establishment and employee from these parameters, so they are set
    // before the dataset is opened.
    files.FUNCSITEMPR.setParam(QStringLiteral("WANO"), QStringLiteral("2024"));
    files.FUNCSITEMPR.setParam(QStringLiteral("WESTABEL"), 1);
    files.FUNCSITEMPR.setParam(QStringLiteral("WCODIGO"), 7);
    ASSERT_TRUE(files.FUNCSITEMPR.openIfTableExists());
    EXPECT_EQ(files.FUNCSITEMPR.recordCount(), 1);
    // The description is not a column of FUNCSITEMPR as created above. It is found in SITEMPR
    // through the situation code.
    EXPECT_EQ(files.FUNCSITEMPR.value(QStringLiteral("SITEMPRDES")).toString(), QStringLiteral("Activo"));
}

// A company that names an accounting database must be able to reach it, or no session starts. The
// failure must leave no current modules and no PARAMTMP row, so that nothing suggests a session is
// running.
TEST(DataModules, AMissingAccountingDatabaseStopsTheSessionAndLeavesNothingBehind)
{
    Installation inst;
    auto general = inst.general();
    Session s = demoSession(inst);
    s.BdContab = QStringLiteral("SQSCONTABNADA");
    // The constructor itself throws, so no object exists and no destructor runs for it. Whatever
    // it had set up by then has to be undone on the way out.
    EXPECT_THROW(DataModules(s, *general), zz::Error);
    EXPECT_EQ(DataModules::current(), nullptr);
    EXPECT_EQ(inst.company()->scalar(QStringLiteral("SELECT count(*) FROM PARAMTMP")).toInt(), 0);
}

TEST(DataModules, TheAccountingConnectionJoinsWhenTheCompanyHasOne)
{
    Installation inst;
    auto general = inst.general();
    Session s = demoSession(inst);
    // Any alias of the installation serves as the accounting database here.
    s.BdContab = zz::kGeneralAlias;
    // The connections module can be built alone from a session, without the whole set of modules.
    zz::TDTDATABASE dbs(s);
    ASSERT_NE(dbs.CONTAB, nullptr);
    EXPECT_EQ(dbs.CONTAB->alias(), zz::kGeneralAlias);
    // A query that returns rows shows that the connection is open and usable, which the alias
    // alone would not prove. EMPRESAS is there because the alias chosen is that of the general
    // database.
    EXPECT_GT(dbs.CONTAB->scalar(QStringLiteral("SELECT count(*) FROM EMPRESAS")).toInt(), 0);
}

} // namespace
