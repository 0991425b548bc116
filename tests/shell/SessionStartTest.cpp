/*
 * Starts sessions by activating a main window over a demo installation, whose root is passed
 * through an environment variable. The first activation runs the session start, which reads the
 * computer file, opens the databases, checks the user and calls the hooks; a later one reads the
 * computer file again. A step that fails stops the start with a single message, and the tests then
 * look at what had been written by that point. The last test runs the whole program and checks its
 * exit status.
 */
#include "data/DataModules.h"
#include "data/Session.h"
#include "platform/Messages.h"
#include "shell/core/ComputerFiles.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/ProgramStart.h"
#include "shell/ui/SessionHooks.h"
#include "tests/support/TestEnv.h"

#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// A demo installation with this computer's files under its root, a main window and a
// session start wired as the program wires them.
class SessionFixture
{
public:
    // The hooks only note their names, so a test can see whether and in what order they were
    // called without their real work being done. They are filled in before the session start is
    // built from them.
    SessionFixture() : env("VELQUARISEN_ROOT", inst.root().toUtf8())
    {
        hooks.versionCheck = [this](zz::SessionStart &) { steps << QStringLiteral("version"); };
        hooks.workingDate = [this](zz::SessionStart &) { steps << QStringLiteral("date"); };
        hooks.upgradeCheck = [this](zz::SessionStart &) { steps << QStringLiteral("upgrade"); };
        start = std::make_unique<zz::SessionStart>(window, hooks);
        window.setSessionStart([this](zz::MainWindow &) { return start->run(); });
        window.setSessionEnd([this] { start->end(); });
    }
    // Ends the session while the window and the installation still exist. The window may have
    // ended it already, so end has to bear being called twice.
    ~SessionFixture() { start->end(); }

    std::unique_ptr<zz::Database> general() { return inst.general(); }
    // Replaces the whole file. A failed ASSERT leaves only this function, not the test that called
    // it.
    void writeComputerFile(const QByteArray &text)
    {
        QFile f(inst.root() + QStringLiteral("/Programas/Computador/Computador.txt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }

    // The order of these members matters: inst supplies the root for env, env is in force before
    // the window is built, and start is destroyed before the window it refers to.
    zz::test::Installation inst;
    zz::test::ScopedEnv env;
    zz::MessageRecorder messages;
    zz::MainWindow window;
    zz::SessionStart::Hooks hooks;
    std::unique_ptr<zz::SessionStart> start;
    QStringList steps;
};

} // namespace

TEST(SessionStart, OpensTheDemoSession)
{
    SessionFixture f;
    // The checks that follow describe an open session, so the test stops here if the start fails.
    ASSERT_TRUE(f.window.activate());
    EXPECT_TRUE(f.messages.shown.isEmpty()) << f.messages.shown.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(f.steps, (QStringList{"version", "date", "upgrade"}));

    const zz::Session &s = zz::session();
    EXPECT_EQ(s.UtilActual, QStringLiteral("DEMO"));
    EXPECT_EQ(s.EmpNroActual, 1);
    EXPECT_EQ(s.BdSalarios, zz::kDemoCompanyAlias);
    EXPECT_EQ(s.NomeComputador, QStringLiteral("PC-TESTE"));
    EXPECT_EQ(s.TipoComputador, QStringLiteral("S"));
    EXPECT_EQ(s.AplicacaoActual, QStringLiteral("LUMARVIA"));
    EXPECT_EQ(s.CapituloActual, QStringLiteral("Seguranca"));
    EXPECT_EQ(s.FlagConsultaLog, QStringLiteral("S"));
    EXPECT_EQ(f.window.contextMenuPolicy(), Qt::CustomContextMenu);
    EXPECT_EQ(f.window.button(QStringLiteral("BotPassord"))->text(), QStringLiteral("DEMO"));
    EXPECT_EQ(f.window.findChild<QLineEdit *>(QStringLiteral("Edit_EmpNom"))->text(),
              QStringLiteral("Empresa de Demonstração, Lda"));
    EXPECT_TRUE(f.window.command(QStringLiteral("Sair1"))->isEnabled());

    // The session row of this user was written.
    auto company = f.inst.company();
    EXPECT_EQ(
        company->scalar(QStringLiteral("SELECT EMPNOM FROM PARAMTMP WHERE UTIL = 'DEMO' AND APLICACAO = 'LUMARVIA'"))
            .toString(),
        QStringLiteral("Empresa de Demonstração, Lda"));

    // A later activation re-reads the computer files and starts nothing else.
    f.steps.clear();
    // The hooks stay silent this time, while the activation count goes on to 2.
    ASSERT_TRUE(f.window.activate());
    EXPECT_TRUE(f.steps.isEmpty());
    EXPECT_EQ(f.window.activationCount(), 2);
}

TEST(SessionStart, EveryFatalErrorEndsTheStartWithItsMessage)
{
    struct Case
    {
        const char *what;
        std::function<void(SessionFixture &)> breakIt;
        QString message;
        // Tells how far the start got. The session row is written before the user and password are
        // checked, so those failures leave one row behind and the earlier ones leave none.
        bool paramTmpWritten;
    };
    // Both helpers turn an SQL text into a step that damages one database. They keep only the
    // pointer, which is enough for string literals because these last as long as the program.
    const auto onGeneral = [](const char *sql) {
        return [sql](SessionFixture &f) { f.general()->exec(QString::fromUtf8(sql)); };
    };
    const auto onCompany = [](const char *sql) {
        return [sql](SessionFixture &f) { f.inst.company()->exec(QString::fromUtf8(sql)); };
    };
    // With the computer renamed to OUTRO-PC no session row matches and the company number stays 0,
    // which is the number in the message. The next case finds its row but points it at company 9.
    const Case cases[] = {
        {"no session row for this computer", [](SessionFixture &f) { f.writeComputerFile("OUTRO-PC\r\n"); },
         QStringLiteral("Empresa Inexistente : 0"), false},
        {"unknown company", onGeneral("UPDATE PARAMUTIL SET EMPNRO = 9"), QStringLiteral("Empresa Inexistente : 9"),
         false},
        {"no credentials row", onGeneral("DELETE FROM UTILPASSWORD"), zz::kMsgAcessoEmpresa, false},
        {"empty database user", onGeneral("UPDATE UTILPASSWORD SET BDUSERNAME = ''"), zz::kMsgAcessoEmpresa, false},
        {"no payroll database", onGeneral("UPDATE EMPRESAS SET BDSALARIOS = ''"), zz::kMsgSemBdSalarios, false},
        {"unknown user", onCompany("DELETE FROM UTILIZADORES"), QStringLiteral("Utilizador Inexistente : DEMO"), true},
        {"wrong password", onGeneral("UPDATE PARAMUTIL SET PASSWOR = 'ERRADA'"), zz::kMsgPasswordInvalida, true},
        {"password typed where the hash belongs",
         [](SessionFixture &f) { f.inst.company()->exec(QStringLiteral("UPDATE UTILIZADORES SET PASSWOR = 'DEMO'")); },
         zz::kMsgPasswordInvalida, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A new installation for each case keeps the damage of one from reaching the next.
        SessionFixture f;
        c.breakIt(f);
        EXPECT_FALSE(f.window.activate());
        EXPECT_EQ(f.messages.shown, QStringList{c.message});
        EXPECT_EQ(f.messages.beeps, 1);
        // Nothing after the failing step ran.
        EXPECT_TRUE(f.steps.isEmpty());
        // The button shows the user only after a successful start, so it must still be blank.
        EXPECT_TRUE(f.window.button(QStringLiteral("BotPassord"))->text().isEmpty());
        auto company = f.inst.company();
        EXPECT_EQ(company->scalar(QStringLiteral("SELECT count(*) FROM PARAMTMP")).toInt(), c.paramTmpWritten ? 1 : 0);
    }
}

TEST(SessionStart, EmptyComputerFileLineEndsTheProgramOnAnyActivation)
{
    SessionFixture f;
    ASSERT_TRUE(f.window.activate());
    // The first line still names the right computer; the blank second line alone is enough to end
    // the session, even though it was already running.
    f.writeComputerFile("PC-TESTE\r\n\r\n");
    EXPECT_FALSE(f.window.activate());
    EXPECT_EQ(f.messages.shown, QStringList{QStringLiteral("Parâmetros de Pc_Name não definidos ...")});
    EXPECT_EQ(f.window.activationCount(), 0); // closed: the session ended
    EXPECT_EQ(zz::DataModules::current(), nullptr);
}

// Uses the program's own hooks in place of the recording ones, so the versions stored in the
// databases really change.
TEST(SessionStart, ProgramHooksRaiseBothDatabasesAndShowTheMainWindow)
{
    zz::test::Installation inst;
    zz::test::ScopedEnv env("VELQUARISEN_ROOT", inst.root().toUtf8());
    zz::MessageRecorder messages;
    zz::MainWindow window;
    zz::SessionStart start(window, zz::defaultSessionHooks());
    window.setSessionStart([&](zz::MainWindow &) { return start.run(); });
    window.show();
    ASSERT_TRUE(window.activate());
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.shown.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(zz::session().VersaoPrograma, QStringLiteral("01.039"));

    // The two databases carry separate versions: the company's is stored under its number, 1, and
    // the general one under 9999, each with its own program name.
    auto company = inst.company();
    EXPECT_EQ(
        company->scalar(QStringLiteral("SELECT VERSAO FROM ACTUAL_VERSAO WHERE EMPRESA = 1 AND PROGRAMA = 'SALARIOS'"))
            .toString(),
        QStringLiteral("01.039"));
    EXPECT_EQ(
        inst.general()
            ->scalar(QStringLiteral("SELECT VERSAO FROM ACTUAL_VERSAO WHERE EMPRESA = 9999 AND PROGRAMA = 'SALSTA'"))
            .toString(),
        QStringLiteral("01.011"));

    // A picture of the main window for people to look at.
    window.resize(1280, 800);
    // The backend name is part of the file name, so runs on different backends do not overwrite
    // each other's picture.
    window.grab().save(QStringLiteral(ZZ_BUILD_DIR "/main-window-%1.png").arg(zz::test::backendName()));
    // There is no fixture here to do it, so the session is ended by hand while the window and the
    // installation still exist.
    start.end();
}

TEST(SessionStart, ASetUpErrorEndsTheProgramWithANonZeroStatus)
{
    struct Case
    {
        const char *what;
        std::function<void(zz::test::Installation &)> breakIt;
        QString message;
        // Marks the cases that remove or empty the database file itself, which a PostgreSQL run
        // does not have.
        bool sqliteOnly;
    };
    const auto companyFile = [](zz::test::Installation &inst) {
        return inst.root() + QStringLiteral("/Dados/") + zz::kDemoCompanyAlias + QStringLiteral(".db");
    };
    const auto computerFile = [](zz::test::Installation &inst, const QByteArray &text) {
        QFile f(inst.root() + QStringLiteral("/Programas/Computador/Computador.txt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    };
    // The texts may be just a part of the message, since they are looked for with contains. The
    // unknown company is set up through SQL and so runs on both backends.
    const Case cases[] = {
        {"company database removed", [&](zz::test::Installation &inst) { QFile::remove(companyFile(inst)); },
         QStringLiteral("Base de dados inexistente para o alias SQSSALEMP0001"), true},
        {"zero-byte company database", [&](zz::test::Installation &inst) { QFile(companyFile(inst)).resize(0); },
         QStringLiteral("não é uma base de dados"), true},
        {"zero-byte computer-name file", [&](zz::test::Installation &inst) { computerFile(inst, QByteArray()); },
         zz::kMsgPcNameUndefined, false},
        {"unknown company",
         [](zz::test::Installation &inst) { inst.general()->exec(QStringLiteral("UPDATE PARAMUTIL SET EMPNRO = 9")); },
         QStringLiteral("Empresa Inexistente : 9"), false},
    };
    for (const Case &c : cases) {
        if (c.sqliteOnly && zz::test::usePostgres())
            continue;
        SCOPED_TRACE(c.what);
        zz::test::Installation inst;
        zz::test::ScopedEnv env("VELQUARISEN_ROOT", inst.root().toUtf8());
        c.breakIt(inst);
        zz::MessageRecorder messages;
        // A program that stays alive would be ended here, with another status.
        QTimer guard;
        // Gives the program 15 seconds. The status 99 cannot be mistaken for the expected 1, and
        // the flag shows that the guard had to step in.
        guard.setSingleShot(true);
        bool stillRunning = false;
        QObject::connect(&guard, &QTimer::timeout, [&] {
            stillRunning = true;
            QCoreApplication::exit(99);
        });
        guard.start(15000);
        // The fault is already in place, so the program meets it during its own start and has to
        // return by itself.
        const int status = zz::runProgram(*qApp, {});
        guard.stop();
        EXPECT_FALSE(stillRunning);
        EXPECT_EQ(status, 1);
        ASSERT_EQ(messages.shown.size(), 1);
        EXPECT_TRUE(messages.shown.at(0).contains(c.message)) << messages.shown.at(0).toStdString();
        EXPECT_EQ(zz::DataModules::current(), nullptr);
        // The end leaves nothing pending: a loop run afterwards runs until it is told to stop.
        QEventLoop loop;
        // A quit request left over from the program would end this loop before the zero-delay
        // timer fired, and ran would stay false.
        bool ran = false;
        QTimer::singleShot(0, &loop, [&] {
            ran = true;
            loop.quit();
        });
        loop.exec();
        EXPECT_TRUE(ran);
    }
}
