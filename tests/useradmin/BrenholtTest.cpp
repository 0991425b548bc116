/*
 * Runs the start of user administration through its real dialogs: a company is chosen, a
 * supervisor logs in, the payroll database opens and the menu commands become enabled. The dialogs
 * hold up the call that opens them, so the answers are queued with whenShown, chooseCompany or
 * typeLogin before activateOnce, changeCompany or a menu trigger. The Company fixture holds the
 * databases and collects messages and beeps, which are cleared between cases. The rights mirror
 * read by sod() is filled when an opened company is left, by closing the window or by changing
 * company.
 */
#include "data/Dataset.h"
#include "data/Session.h"
#include "platform/Credentials.h"
#include "shell/jobs/SessionStart.h"
#include "tests/useradmin/UserAdminFixture.h"
#include "useradmin/store/UserStore.h"
#include "useradmin/ui/CompanyChoiceDialog.h"
#include "useradmin/ui/LoginDialog.h"
#include "useradmin/ui/UserAdminMainWindow.h"
#include "useradmin/ui/UsersWindow.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace zz::useradmin;
using useradmintest::chooseCompany;
using useradmintest::Company;
using useradmintest::typeLogin;
using useradmintest::whenShown;

TEST(BrenholtCompanyDialog, TakesACompanyFrom1To9999WithAPayrollDatabase)
{
    Company c;
    // Each refused row fails for one reason: 0 and 10000 name a database, so only their number can
    // stop them, while 5 has a good number and only its empty BDSALARIOS can. Company 1 is not
    // inserted because the fixture already has it.
    c.general->exec(QStringLiteral("INSERT INTO EMPRESAS (EMPNRO, NOME, BDSALARIOS) VALUES "
                                   "(0, 'Zero', 'X'), (9999, 'Ultima', 'SQSSALEMP9999'), (10000, 'Fora', 'X'), "
                                   "(5, 'Sem base', '')"));
    const zz::DbCredentials login = zz::readGeneralCredentials(c.inst.aliases().credentialsLibrary());
    struct Case
    {
        int empNro;
        bool accepted;
        QString message;
        // Only the missing payroll database beeps; a number out of range shows its message
        // silently.
        int beeps;
    };
    const Case cases[] = {
        {1, true, QString(), 0},
        {9999, true, QString(), 0},
        {0, false, kMsgChooseCompany, 0},
        {10000, false, kMsgChooseCompany, 0},
        {5, false, kMsgNoPayrollDatabase, 1},
    };
    for (const Case &k : cases) {
        c.messages.shown.clear();
        c.messages.beeps = 0;
        CompanyChoiceDialog d(c.inst.aliases(), login);
        // choose() works on the current row of the list, so the cursor has to stand on the company
        // first. A failed locate ends the test, as the checks below would then judge another row.
        ASSERT_TRUE(d.companies().locate(QStringLiteral("EMPNRO"), k.empNro));
        d.choose();
        EXPECT_EQ(d.result() == QDialog::Accepted, k.accepted) << k.empNro;
        EXPECT_EQ(c.messages.shown, k.message.isEmpty() ? QStringList() : QStringList{k.message}) << k.empNro;
        EXPECT_EQ(c.messages.beeps, k.beeps) << k.empNro;
        if (k.accepted) {
            EXPECT_EQ(d.chosen().empNro, k.empNro);
        }
        // The exit flag stays 0 whether the choice was accepted or refused; it is quit() that
        // raises it, as the empty list shows below.
        EXPECT_EQ(d.exitFlag(), 0);
    }

    // An empty list.
    c.general->exec(QStringLiteral("DELETE FROM EMPRESAS"));
    c.messages.shown.clear();
    CompanyChoiceDialog empty(c.inst.aliases(), login);
    // With no row to stand on, choose() gives the same message as a company number out of range.
    empty.choose();
    EXPECT_EQ(c.messages.shown, QStringList{kMsgChooseCompany});
    empty.quit();
    EXPECT_EQ(empty.exitFlag(), 1);
}

TEST(BrenholtMainWindow, ASupervisorsLoginOpensTheCompanyAndItsCloseMirrorsIt)
{
    Company c;
    // Both users log in with their right password and must still be refused: ANA, who is no
    // supervisor, with the no-access message, and BIA with the same message as a wrong password.
    c.addUser(QStringLiteral("ANA"), QStringLiteral("SEGREDO"), QStringLiteral("N"));
    c.addUser(QStringLiteral("BIA"), QStringLiteral("SEGREDO"), QStringLiteral("S"), false);
    // The mirror has to start empty, or the later checks could not tell that a refused login wrote
    // nothing.
    ASSERT_TRUE(c.sod().isEmpty());
    struct Case
    {
        QString user;
        QString password;
        bool cancel;
        QString message;
    };
    // Names and passwords are typed in small letters although ANA and BIA are stored in capitals,
    // so a refusal here does not come from the case of the letters.
    const Case refused[] = {
        {QStringLiteral("demo"), QStringLiteral("dema"), false, zz::kMsgPasswordInvalida},
        {QStringLiteral("ninguem"), QStringLiteral("demo"), false, zz::kMsgPasswordInvalida},
        {QStringLiteral("ana"), QStringLiteral("segredo"), false, kMsgNoUserAdminAccess},
        {QStringLiteral("bia"), QStringLiteral("segredo"), false, zz::kMsgPasswordInvalida},
        {QStringLiteral("demo"), QStringLiteral("demo"), true, QString()},
    };
    for (const Case &k : refused) {
        c.messages.shown.clear();
        UserAdminMainWindow window;
        chooseCompany(1);
        // A refused login stays up for another try: the clerk then gives up.
        int logins = 0;
        whenShown<LoginDialog>([&logins, k](LoginDialog &d) {
            ++logins;
            if (k.cancel) {
                d.controls().cancel->click();
                return;
            }
            // Queued before ok is clicked, so that the next showing of the login finds someone to
            // cancel it; otherwise activateOnce would not return.
            whenShown<LoginDialog>([&logins](LoginDialog &again) {
                ++logins;
                again.controls().cancel->click();
            });
            QTest::keyClicks(d.controls().user, k.user);
            QTest::keyClicks(d.controls().password, k.password);
            d.controls().ok->click();
        });
        window.activateOnce();
        // A refused login counts twice, the try and the showing that is cancelled; cancelling at
        // once counts one.
        EXPECT_EQ(logins, k.cancel ? 1 : 2) << k.user.toStdString();
        EXPECT_EQ(window.payroll(), nullptr) << k.user.toStdString();
        EXPECT_EQ(c.messages.shown, k.message.isEmpty() ? QStringList() : QStringList{k.message});
        for (const char *command : {"Utilizadores1", "PlanodeContas1", "Impresso1"})
            EXPECT_FALSE(window.command(QString::fromLatin1(command))->isEnabled()) << command;
        // Closing with no company open must leave the mirror empty.
        window.close();
        EXPECT_TRUE(c.sod().isEmpty()) << k.user.toStdString();
    }

    c.messages.shown.clear();
    UserAdminMainWindow window;
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Salários, Lumarvia"));
    chooseCompany(1);
    typeLogin(QStringLiteral("demo"), QStringLiteral("demo"));
    window.activateOnce();
    ASSERT_NE(window.payroll(), nullptr);
    EXPECT_TRUE(c.messages.shown.isEmpty()) << c.messages.shown.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(window.controls().companyName->text(), QStringLiteral("Empresa de Demonstração, Lda"));
    EXPECT_TRUE(window.command(QStringLiteral("Utilizadores1"))->isEnabled());
    EXPECT_TRUE(window.command(QStringLiteral("PlanodeContas1"))->isEnabled());
    EXPECT_TRUE(window.command(QStringLiteral("Impresso1"))->isEnabled());
    // The session keeps the user in capitals, however the name was typed.
    EXPECT_EQ(zz::session().UtilActual, QStringLiteral("DEMO"));
    // "&B - Utilizadores" opens the users of the company; closing it chooses nothing again.
    int opened = 0;
    whenShown<UsersWindow>([&opened](UsersWindow &form) {
        ++opened;
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Abertura e Manutenção de Utilizadores"));
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
        // ANA, BIA and the fixture's own DEMO: BIA is listed even though her login is refused.
        EXPECT_EQ(form.users().recordCount(), 3);
        form.close();
    });
    window.command(QStringLiteral("Utilizadores1"))->trigger();
    EXPECT_EQ(opened, 1) << c.messages.shown.join(QLatin1Char('|')).toStdString();
    // No dialog answer is queued here: a second activation must keep the open company without
    // asking for anything.
    window.activateOnce();
    ASSERT_NE(window.payroll(), nullptr);
    window.close();
    // Closing with the company open writes one row for each right in the catalogue.
    EXPECT_EQ(c.sod().size(), static_cast<qsizetype>(zz::rightsCatalogue().size()));
}

TEST(BrenholtMainWindow, ChangingCompanyMirrorsTheOneLeftAndSairTouchesNothing)
{
    Company c;
    // "Sair" in the first dialog ends the program without its close sequence.
    {
        UserAdminMainWindow window;
        int terminated = 0;
        // The hook takes the place of ending the program, so the test can count the calls and go
        // on.
        window.setTerminate([&] { ++terminated; });
        // Company 0 stands for answering the dialog with "Sair" instead of picking a row.
        chooseCompany(0);
        window.activateOnce();
        EXPECT_EQ(terminated, 1);
        EXPECT_TRUE(window.terminating());
        window.close();
        EXPECT_TRUE(c.sod().isEmpty());
    }

    UserAdminMainWindow window;
    int terminated = 0;
    window.setTerminate([&] { ++terminated; });
    // The dialog closed by its window button before any "Ok": no company, nothing asked.
    whenShown<CompanyChoiceDialog>([](CompanyChoiceDialog &d) { d.reject(); });
    window.activateOnce();
    EXPECT_EQ(window.payroll(), nullptr);
    EXPECT_TRUE(window.controls().companyName->text().isEmpty());
    // After an "Ok" it keeps that company, whose login is asked again.
    chooseCompany(1);
    typeLogin(QStringLiteral("DEMO"), QStringLiteral("DEMO"));
    // Called directly the first time and through its menu command the second; both ask for the
    // company and then the login, so both answers must be queued beforehand.
    window.changeCompany();
    ASSERT_NE(window.payroll(), nullptr);
    whenShown<CompanyChoiceDialog>([](CompanyChoiceDialog &d) { d.reject(); });
    typeLogin(QStringLiteral("DEMO"), QStringLiteral("DEMO"));
    window.command(QStringLiteral("AMudardeEmpresa1"))->trigger();
    ASSERT_NE(window.payroll(), nullptr);
    EXPECT_EQ(window.company().empNro, 1);
    EXPECT_EQ(terminated, 0);
    // Takes one right away in the payroll database while the company is open. The mirror written
    // on leaving must read it afresh: the catalogue's count less one, with the Bancos row absent.
    c.payroll->exec(QStringLiteral("UPDATE APLICACAODET SET ACEDER = 'N' WHERE PROGRAMA = 'Bancos'"));

    // "&A - Mudar de Empresa", then "Sair": the company left is mirrored first.
    chooseCompany(0);
    window.command(QStringLiteral("AMudardeEmpresa1"))->trigger();
    EXPECT_EQ(terminated, 1);
    // The payroll is already closed when the program is told to end.
    EXPECT_EQ(window.payroll(), nullptr);
    EXPECT_EQ(c.sod().size(), static_cast<qsizetype>(zz::rightsCatalogue().size()) - 1);
    EXPECT_FALSE(c.sod().contains(QStringLiteral("1|DEMO|LUMARVIA|Tabelas|Bancos")));
}
