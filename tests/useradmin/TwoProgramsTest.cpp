// Brenholt and Zazizezi on one installation: the rights Brenholt writes are the ones
// Zazizezi's next session start reads; on SQLite, another process opening, writing and closing
// the same files leaves Zazizezi's journal and writes in place, also after the clerk looked
// through the databases' folder in the program's file dialog.
#include "data/Dataset.h"
#include "data/Session.h"
#include "data/UnitDtDatabase.h"
#include "data/UserWorkRows.h"
#include "data/ui/DatasetModel.h"
#include "platform/Paths.h"
#include "shell/jobs/Rights.h"
#include "shell/jobs/SessionStart.h"
#include "shell/ui/MainWindow.h"
#include "tables/ui/TablesCommands.h"
#include "tests/support/FileDialogWalk.h"
#include "tests/useradmin/UserAdminFixture.h"
#include "useradmin/jobs/CompanyLogin.h"
#include "useradmin/store/UserStore.h"
#include "useradmin/ui/UserAdminMainWindow.h"
#include "useradmin/ui/UserRightsWindow.h"

#include <QAction>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTableView>
#include <QThread>

#include <algorithm>
#include <iostream>

using namespace zz::useradmin;
using useradmintest::chooseCompany;
using useradmintest::Company;
using useradmintest::typeLogin;
using useradmintest::whenShown;

namespace {

const QString kDisciplinar = QStringLiteral("Registo Cadastro Disciplinar");

// A Zazizezi session of this computer's session row, started as the program starts it.
struct Zazizezi
{
    Zazizezi()
    {
        start = std::make_unique<zz::SessionStart>(window, zz::SessionStart::Hooks{});
        window.setSessionStart([this](zz::MainWindow &) { return start->run(); });
        window.setSessionEnd([this] { start->end(); });
        started = window.activate();
    }
    ~Zazizezi() { start->end(); }
    bool enabled(const char *command) const { return window.command(QString::fromLatin1(command))->isEnabled(); }
    QString flag(const char *chapter, const char *program, const char *flag) const
    {
        const QString f = QString::fromLatin1(flag);
        return zz::ReadAcessosUtil(zz::sessionRightsLookup(), QString::fromUtf8(chapter), QString::fromUtf8(program),
                                   {f})
            .value(f);
    }

    zz::MainWindow window;
    std::unique_ptr<zz::SessionStart> start;
    bool started = false;
};

// Brenholt with DEMO logged in to company 1.
std::unique_ptr<UserAdminMainWindow> brenholt()
{
    auto w = std::make_unique<UserAdminMainWindow>();
    chooseCompany(1);
    typeLogin(QStringLiteral("DEMO"), QStringLiteral("DEMO"));
    w->activateOnce();
    EXPECT_NE(w->payroll(), nullptr);
    return w;
}

// "&C - Acessos": ANA selected, `work` run on the window, then the window closed.
void rightsOfAna(UserAdminMainWindow &b, const std::function<void(UserRightsWindow &)> &work)
{
    int opened = 0;
    whenShown<UserRightsWindow>([&](UserRightsWindow &f) {
        ++opened;
        EXPECT_TRUE(QTest::qWaitForWindowActive(&f));
        f.users().locate(QStringLiteral("NRO"), QStringLiteral("ANA"));
        EXPECT_EQ(f.currentUser(), QStringLiteral("ANA"));
        work(f);
        f.close();
    });
    b.command(QStringLiteral("PlanodeContas1"))->trigger();
    EXPECT_EQ(opened, 1);
}

// Space on a program's box of the chapter, as the operator ticks it.
void toggle(UserRightsWindow &f, const char *chapter, const char *program, const char *flag)
{
    ASSERT_TRUE(f.chapters().locate(QStringLiteral("CAPITULO"), QString::fromUtf8(chapter)));
    ASSERT_TRUE(f.rights().locate(QStringLiteral("PROGRAMA"), QString::fromUtf8(program)));
    zz::DatasetModel &m = f.rightsModel();
    for (int column = 0; column < m.columnCount(); ++column) {
        if (f.rights().field(m.fieldOfColumn(column)).name == QLatin1String(flag)) {
            f.controls().rights->setFocus(Qt::OtherFocusReason);
            f.controls().rights->setCurrentIndex(m.index(f.rights().recNo(), column));
            QTest::keyClick(f.controls().rights, Qt::Key_Space);
            return;
        }
    }
    ADD_FAILURE() << flag;
}

int anaRows(Company &c, const QString &where = QString())
{
    return c.count(QStringLiteral("SELECT count(*) FROM APLICACAODET WHERE UTIL = 'ANA' AND EMPNRO = 1") + where);
}

QSet<QString> anaMirror(Company &c)
{
    QSet<QString> out;
    for (const QString &row : c.sod())
        if (row.contains(QStringLiteral("|ANA|")))
            out.insert(row);
    return out;
}

// ---- Several processes on the installation's SQLite files ----

// The files of the general, standard and company databases.
QStringList databaseFiles()
{
    const zz::AliasesFile aliases = zz::AliasesFile::load(zz::AliasesFile::defaultPath(zz::rootFolder()));
    return {aliases.target(zz::kGeneralAlias).sqliteFile, aliases.target(zz::kStandardAlias).sqliteFile,
            aliases.target(zz::kDemoCompanyAlias).sqliteFile};
}

// The clerk looks through the databases' folder in the program's file dialog and types the
// company's database as the file to open (refused): nothing of it may open a database file.
void browseTheDatabasesFolder(zz::MessageRecorder &messages)
{
    const QStringList files = databaseFiles();
    const zz::test::FileDialogWalk walk = zz::test::walkFileDialog(QFileInfo(files[2]).absolutePath(), files[2]);
    EXPECT_TRUE(walk.listed);
    EXPECT_TRUE(walk.stayedOpen);
    EXPECT_TRUE(walk.chosen.isEmpty());
    EXPECT_EQ(messages.shown.size(), 1) << messages.shown.join(QLatin1Char('|')).toStdString();
    messages.shown.clear();
}

// Another program on one file: the sqlite3 command, in a process of its own; its first line.
QString otherReads(const QString &file, const QString &sql)
{
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), file, sql});
    EXPECT_TRUE(p.waitForFinished(30000)) << "sqlite3 " << file.toStdString();
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// One round of a program's writes, each row named by `who` and `round`: a work row of the
// company's database (the work tables' writer), a postal code of the standard data and a log
// row of the general database through the company's connection (attached), and the log row
// again through the general database's own connection when there is one.
void writeRound(zz::Database *general, zz::Database &company, const QString &who, int round)
{
    zz::Transaction t(company);
    zz::insertUserRows(
        company, who,
        {QStringLiteral("SALDOS"),
         {QStringLiteral("PROGRAMA"), QStringLiteral("SEQUENCIA"), QStringLiteral("LEGENDA"), QStringLiteral("VALOR")},
         {{QStringLiteral("LOCKS"), round, QStringLiteral("R%1").arg(round), double(round)}}});
    company.exec(QStringLiteral("INSERT INTO SQSSALSTANDARD.CODPOSTAL (CODIGO, DESIGNACAO) VALUES (?, ?)"),
                 {QStringLiteral("%1%2").arg(who.left(1)).arg(round, 5, 10, QLatin1Char('0')), who});
    const QString log = QStringLiteral("INSERT INTO %1LOGGERAL (EMPNRO, UTIL, APLICACAO, PROGRAMA, DETAIL) "
                                       "VALUES (1, ?, ?, 'LOCKS', ?)");
    company.exec(log.arg(QStringLiteral("QARNGERAL.")), {who, QStringLiteral("EMPRESA"), round});
    t.commit();
    if (general)
        general->exec(log.arg(QString()), {who, QStringLiteral("GERAL"), round});
}

// Every row each writer wrote, read by another process at once; and each file whole.
void expectEveryRow(const QList<std::pair<QString, int>> &writers, bool withGeneral)
{
    const QStringList files = databaseFiles();
    for (const auto &[who, rounds] : writers) {
        SCOPED_TRACE(who.toStdString());
        const QString n = QString::number(rounds);
        EXPECT_EQ(otherReads(files[2], QStringLiteral("SELECT count(DISTINCT SEQUENCIA) FROM SALDOS WHERE UTIL = '%1' "
                                                      "AND PROGRAMA = 'LOCKS'")
                                           .arg(who)),
                  n);
        EXPECT_EQ(
            otherReads(files[1], QStringLiteral("SELECT count(*) FROM CODPOSTAL WHERE DESIGNACAO = '%1'").arg(who)), n);
        EXPECT_EQ(otherReads(files[0], QStringLiteral("SELECT count(*) FROM LOGGERAL WHERE UTIL = '%1' AND "
                                                      "APLICACAO = 'EMPRESA'")
                                           .arg(who)),
                  n);
        if (withGeneral && who == QLatin1String("ZAZIZEZI")) {
            EXPECT_EQ(otherReads(files[0], QStringLiteral("SELECT count(*) FROM LOGGERAL WHERE UTIL = '%1' AND "
                                                          "APLICACAO = 'GERAL'")
                                               .arg(who)),
                      n);
        }
    }
    for (const QString &file : files)
        EXPECT_EQ(otherReads(file, QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"))
            << file.toStdString();
}

// The other program of the tests below, run by them in a process of its own (this test program
// again, with ZZ_OTHER_PROGRAM): each round starts it as it starts (Zazizezi's session;
// Brenholt's company choice and login), writes and ends it, closing every connection.
struct OtherProgram
{
    OtherProgram(const QString &which, int rounds)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ZZ_OTHER_PROGRAM"), which);
        env.insert(QStringLiteral("ZZ_OTHER_ROUNDS"), QString::number(rounds));
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(QCoreApplication::applicationFilePath(),
                      {QStringLiteral("--gtest_also_run_disabled_tests"),
                       QStringLiteral("--gtest_filter=TwoPrograms.DISABLED_OtherProgram")});
    }
    void expectPassed()
    {
        const QString out = QString::fromUtf8(process.readAll());
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 0) << out.toStdString();
        EXPECT_TRUE(out.contains(QStringLiteral("[  PASSED  ] 1 test"))) << out.toStdString();
    }
    QProcess process;
};

// Zazizezi's session writes round after round while the other program, in its own process,
// starts, writes and ends round after round; then another process finds every row of both and
// each file whole, while Zazizezi still runs and after it ended.
void writeBesideAnotherProgram(const QString &which, const QString &who)
{
    Company c;
    zz::registerTablesCommands();
    // 25 rounds take a few seconds; ZZ_TWO_PROGRAMS_ROUNDS makes a longer trial by hand.
    const int kOtherRounds = std::max(25, qEnvironmentVariableIntValue("ZZ_TWO_PROGRAMS_ROUNDS"));
    int mine = 0;
    {
        Zazizezi z;
        ASSERT_TRUE(z.started) << c.messages.shown.join(QLatin1Char('|')).toStdString();
        zz::Database &general = z.start->general();
        zz::Database &company = *zz::DTDATABASE().SALARIOS;
        // Every file with its journal, then the file dialog on their folder.
        writeRound(&general, company, QStringLiteral("ZAZIZEZI"), ++mine);
        browseTheDatabasesFolder(c.messages);
        OtherProgram other(which, kOtherRounds);
        QElapsedTimer clock;
        clock.start();
        while (!other.process.waitForFinished(20)) {
            writeRound(&general, company, QStringLiteral("ZAZIZEZI"), ++mine);
            ASSERT_LT(clock.elapsed(), 60000 + 2000 * kOtherRounds) << "the other program did not end";
        }
        other.expectPassed();
        // Once the other program closed its last connection.
        writeRound(&general, company, QStringLiteral("ZAZIZEZI"), ++mine);
        std::cout << "[ rounds   ] " << mine << " by Zazizezi, " << kOtherRounds << " by the other program in "
                  << clock.elapsed() << " ms\n";
        expectEveryRow({{QStringLiteral("ZAZIZEZI"), mine}, {who, kOtherRounds}}, true);
    }
    expectEveryRow({{QStringLiteral("ZAZIZEZI"), mine}, {who, kOtherRounds}}, true);
}

} // namespace

TEST(TwoPrograms, DISABLED_OtherProgram)
{
    const QString which = qEnvironmentVariable("ZZ_OTHER_PROGRAM");
    const int rounds = qEnvironmentVariableIntValue("ZZ_OTHER_ROUNDS");
    ASSERT_FALSE(which.isEmpty()) << "run by the tests below";
    zz::MessageRecorder messages;
    zz::registerTablesCommands();
    for (int round = 1; round <= rounds; ++round) {
        if (which == QLatin1String("zazizezi")) {
            Zazizezi z;
            ASSERT_TRUE(z.started) << messages.shown.join(QLatin1Char('|')).toStdString();
            writeRound(&z.start->general(), *zz::DTDATABASE().SALARIOS, QStringLiteral("OUTRO"), round);
        } else {
            auto b = brenholt();
            ASSERT_NE(b->payroll(), nullptr) << messages.shown.join(QLatin1Char('|')).toStdString();
            writeRound(nullptr, *b->payroll(), QStringLiteral("BRENHOLT"), round);
            b->close();
        }
        QThread::msleep(10);
    }
}

TEST(TwoPrograms, AnotherProcessOpeningEachFileLeavesZazizezisJournal)
{
    if (zz::test::usePostgres())
        GTEST_SKIP() << "SQLite files";
    Company c;
    zz::registerTablesCommands();
    Zazizezi z;
    ASSERT_TRUE(z.started) << c.messages.shown.join(QLatin1Char('|')).toStdString();
    zz::Database &general = z.start->general();
    zz::Database &company = *zz::DTDATABASE().SALARIOS;
    // Each connection has read its file (the journal files are there).
    writeRound(&general, company, QStringLiteral("ZAZIZEZI"), 1);
    zz::DTDATABASE().SALSTANDARD->exec(QStringLiteral("UPDATE TRANS SET DESIGNACAO = DESIGNACAO"));
    browseTheDatabasesFolder(c.messages);
    for (const QString &file : databaseFiles()) {
        SCOPED_TRACE(file.toStdString());
        ASSERT_TRUE(QFileInfo::exists(file + QStringLiteral("-wal")));
        EXPECT_NE(otherReads(file, QStringLiteral("SELECT count(*) FROM sqlite_master")), QStringLiteral("0"));
        EXPECT_TRUE(QFileInfo::exists(file + QStringLiteral("-wal")));
        EXPECT_TRUE(QFileInfo::exists(file + QStringLiteral("-shm")));
    }
    // What Zazizezi writes afterwards, through each connection, is read at once.
    writeRound(&general, company, QStringLiteral("ZAZIZEZI"), 2);
    zz::DTDATABASE().SALSTANDARD->exec(QStringLiteral("INSERT INTO CODPOSTAL (CODIGO, DESIGNACAO) VALUES (?, ?)"),
                                       {QStringLiteral("S00001"), QStringLiteral("PADRAO")});
    expectEveryRow({{QStringLiteral("ZAZIZEZI"), 2}}, true);
    EXPECT_EQ(
        otherReads(databaseFiles()[1], QStringLiteral("SELECT DESIGNACAO FROM CODPOSTAL WHERE CODIGO = 'S00001'")),
        QStringLiteral("PADRAO"));
}

TEST(TwoPrograms, TwoZazizezisWriteTheSameTablesInTurn)
{
    if (zz::test::usePostgres())
        GTEST_SKIP() << "SQLite files";
    writeBesideAnotherProgram(QStringLiteral("zazizezi"), QStringLiteral("OUTRO"));
}

TEST(TwoPrograms, ZazizeziAndBrenholtWriteTheSameTablesInTurn)
{
    if (zz::test::usePostgres())
        GTEST_SKIP() << "SQLite files";
    writeBesideAnotherProgram(QStringLiteral("brenholt"), QStringLiteral("BRENHOLT"));
}

TEST(TwoPrograms, BrenholtsRightsTakeEffectAtZazizezisNextStart)
{
    Company c;
    zz::registerTablesCommands();
    c.addUser(QStringLiteral("ANA"), QStringLiteral("SEGREDO"), QStringLiteral("N"));
    c.payroll->exec(QStringLiteral("DELETE FROM APLICACAOMST WHERE PROGRAMA = ?"), {kDisciplinar});
    c.general->exec(QStringLiteral("UPDATE PARAMUTIL SET UTIL = 'ANA', PASSWOR = 'SEGREDO'"));

    // (1) ANA's first selection: a row of an ordinary user's rights for each of the 60
    // programs; the supervisor then takes them all away.
    {
        auto b = brenholt();
        rightsOfAna(*b, [](UserRightsWindow &) {});
        b->close();
    }
    EXPECT_EQ(anaRows(c), 60);
    EXPECT_EQ(anaRows(c, QStringLiteral(" AND ACEDER = 'S' AND INSERIR = 'S' AND IMPRIMIR = 'S' AND MAIL = 'N'")), 60);
    c.payroll->exec(
        QStringLiteral("UPDATE APLICACAODET SET ACEDER = 'N', INSERIR = 'N', IMPRIMIR = 'N' WHERE UTIL = 'ANA'"));

    // (2) Her session: everything denied; the catalogue gets its program back.
    auto running = std::make_unique<Zazizezi>();
    ASSERT_TRUE(running->started) << c.messages.shown.join(QLatin1Char('|')).toStdString();
    for (const bool allowed : zz::readMainWindowRights(zz::sessionRightsLookup()))
        EXPECT_FALSE(allowed);
    EXPECT_FALSE(running->enabled("TAB001"));
    EXPECT_EQ(c.count(QStringLiteral("SELECT count(*) FROM APLICACAOMST WHERE PROGRAMA = ?"), {kDisciplinar}), 1);

    // (3) Brenholt grants two tables and closes; her selection gave the program registered
    // meanwhile an ordinary user's rights.
    {
        auto b = brenholt();
        rightsOfAna(*b, [&](UserRightsWindow &f) {
            EXPECT_EQ(anaRows(c), 61);
            toggle(f, "Tabelas", "Codigos Postais", "ACEDER");
            toggle(f, "Tabelas", "Codigos Postais", "INSERIR");
            toggle(f, "Tabelas", "Sectores", "ACEDER");
            toggle(f, "Tabelas", "Sectores", "IMPORTAR");
        });
        b->close();
    }
    EXPECT_EQ(c.count(QStringLiteral(
                          "SELECT count(*) FROM APLICACAODET WHERE UTIL = 'ANA' AND PROGRAMA = ? AND ACEDER = 'S'"),
                      {kDisciplinar}),
              1);

    // (4) The running session keeps what it read; a new one follows the ticks.
    EXPECT_FALSE(running->enabled("TAB001"));
    // Both programs share this process's session values: the payroll session's user is ANA.
    zz::session().UtilActual = QStringLiteral("ANA");
    EXPECT_FALSE(zz::readMainWindowRights(zz::sessionRightsLookup()).value(QStringLiteral("TAB001"), true));
    running.reset();
    {
        Zazizezi z;
        ASSERT_TRUE(z.started);
        EXPECT_TRUE(z.enabled("TAB001"));
        EXPECT_TRUE(z.enabled("TAB005"));
        EXPECT_FALSE(z.enabled("TAB002"));
        EXPECT_EQ(z.flag("Tabelas", "Codigos Postais", "INSERIR"), QStringLiteral("S"));
        EXPECT_EQ(z.flag("Tabelas", "Sectores", "IMPORTAR"), QStringLiteral("S"));
        EXPECT_EQ(z.flag("Tabelas", "Sectores", "INSERIR"), QStringLiteral("N"));
    }
    const QString chapter =
        c.payroll->scalar(QStringLiteral("SELECT CAPITULO FROM APLICACAOMST WHERE PROGRAMA = ?"), {kDisciplinar})
            .toString();
    const QString disciplinar = QStringLiteral("1|ANA|LUMARVIA|%1|%2").arg(chapter, kDisciplinar);
    const QSet<QString> granted{QStringLiteral("1|ANA|LUMARVIA|Tabelas|Codigos Postais"),
                                QStringLiteral("1|ANA|LUMARVIA|Tabelas|Sectores"), disciplinar};
    EXPECT_EQ(anaMirror(c), granted);
    EXPECT_EQ(c.sod().size(), 61 + 3);

    // (5) Revoking the postal codes disables them at the next start and drops the mirrored
    // row at the close.
    {
        auto b = brenholt();
        rightsOfAna(*b, [&](UserRightsWindow &f) {
            EXPECT_EQ(anaRows(c), 61);
            toggle(f, "Tabelas", "Codigos Postais", "ACEDER");
        });
        {
            Zazizezi z;
            ASSERT_TRUE(z.started);
            EXPECT_FALSE(z.enabled("TAB001"));
            EXPECT_TRUE(z.enabled("TAB005"));
        }
        EXPECT_EQ(anaMirror(c), granted) << "mirrored when Brenholt closes";
        b->close();
    }
    EXPECT_EQ(anaMirror(c), (QSet<QString>{QStringLiteral("1|ANA|LUMARVIA|Tabelas|Sectores"), disciplinar}));

    // (7) ANA deleted: her start ends, and nothing of hers is mirrored.
    {
        auto b = brenholt();
        EXPECT_EQ(deleteUser(*b->payroll(), QStringLiteral("ANA")), DeleteResult::Deleted);
        b->close();
    }
    EXPECT_TRUE(anaMirror(c).isEmpty());
    c.messages.shown.clear();
    Zazizezi z;
    EXPECT_FALSE(z.started);
    EXPECT_EQ(c.messages.shown, QStringList{QStringLiteral("Utilizador Inexistente : ANA")});
}

TEST(TwoPrograms, ASessionReadsItsOwnCompanysRightsRow)
{
    Company c;
    zz::registerTablesCommands();
    c.addUser(QStringLiteral("ANA"), QStringLiteral("SEGREDO"), QStringLiteral("N"));
    // A second company on the same payroll database.
    c.general->exec(QStringLiteral("INSERT INTO EMPRESAS (EMPNRO, NOME, BDSALARIOS) "
                                   "SELECT 2, 'Segunda', BDSALARIOS FROM EMPRESAS WHERE EMPNRO = 1"));
    c.general->exec(QStringLiteral("INSERT INTO UTILPASSWORD (UTIL, EMPRESA, BDUSERNAME, BDPASSWORD) "
                                   "SELECT UTIL, 2, BDUSERNAME, BDPASSWORD FROM UTILPASSWORD WHERE UTIL = 'ANA'"));
    // Company 1 allows the postal codes and the sectors; company 2 denies the postal
    // codes and has no row for the sectors.
    c.addRight(QStringLiteral("ANA"), QStringLiteral("Tabelas"), QStringLiteral("Codigos Postais"), QStringLiteral("S"),
               1);
    c.addRight(QStringLiteral("ANA"), QStringLiteral("Tabelas"), QStringLiteral("Codigos Postais"), QStringLiteral("N"),
               2);
    c.addRight(QStringLiteral("ANA"), QStringLiteral("Tabelas"), QStringLiteral("Sectores"), QStringLiteral("S"), 1);
    struct Case
    {
        int empNro;
        bool postais;
    };
    for (const Case k : {Case{2, false}, Case{1, true}}) {
        SCOPED_TRACE(k.empNro);
        c.general->exec(QStringLiteral("UPDATE PARAMUTIL SET UTIL = 'ANA', PASSWOR = 'SEGREDO', EMPNRO = ?"),
                        {k.empNro});
        Zazizezi z;
        ASSERT_TRUE(z.started) << c.messages.shown.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(z.enabled("TAB001"), k.postais);
        EXPECT_TRUE(z.enabled("TAB005")) << "no row of its own: any company's row";
        EXPECT_FALSE(z.enabled("TAB002"));
    }
}
