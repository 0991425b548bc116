/*
 * Takes the operator from company choice through login to the user, rights and report forms. The
 * payroll connection is the state all this turns on: while it is null the form commands are
 * disabled and their handlers return at once. Changing company first mirrors and drops the old
 * connection, then asks for a company and then for a login, and a successful login stores the new
 * connection and fills the shared session. Closing the window goes through the same leaving step,
 * unless the program is already ending by way of the company dialog.
 */
#include "useradmin/ui/UserAdminMainWindow.h"

#include "data/Database.h"
#include "data/RightsCatalogue.h"
#include "data/Session.h"
#include "platform/Messages.h"
#include "platform/Paths.h"
#include "platform/Settings.h"
#include "shell/ui/ScreenFit.h"
#include "shell/ui/SystemForm.h"
#include "useradmin/core/UserRules.h"
#include "useradmin/jobs/CompanyLogin.h"
#include "useradmin/jobs/MirrorRights.h"
#include "useradmin/ui/LoginDialog.h"
#include "useradmin/ui/RightsReportWindow.h"
#include "useradmin/ui/UserRightsWindow.h"
#include "useradmin/ui/UsersWindow.h"
#include "useradmin/ui/reports/RightsReport.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

namespace zz::useradmin {

// The aliases have to be loaded before the credentials, because they name the credentials library.
// The constructor opens no payroll connection, so the window starts with its form commands
// disabled.
UserAdminMainWindow::UserAdminMainWindow(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("SALFMENUUTIL"));
    setWindowTitle(QStringLiteral("Salários, Lumarvia"));
    Session &s = session();
    s.AplicacaoActual = kAplicacao;
    s.TextoAssinatura = setting(QStringLiteral("TextoAssinatura"), QStringLiteral("Velquarisen - Lumarvia"));
    s.TextoRodape = setting(QStringLiteral("TextoRodape"), QStringLiteral("Lumarvia - Gestão de Pessoal e Salários"));
    m_aliases = AliasesFile::load(AliasesFile::defaultPath(rootFolder()));
    s.aliases = m_aliases;
    m_general = readGeneralCredentials(m_aliases.credentialsLibrary());
    // The default exit is queued with a zero timer, so changeCompany returns before the event loop
    // is told to stop. setTerminate replaces it.
    m_terminate = [] { QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); }); };

    auto *central = new QWidget(this);
    QPalette pal = central->palette();
    pal.setColor(QPalette::Window, windowColour());
    central->setPalette(pal);
    // A plain child widget does not paint its palette's window colour unless it fills its own
    // background.
    central->setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(central);
    m_ui.companyName = new QLabel(central);
    m_ui.companyName->setObjectName(QStringLiteral("Panel_EmpNome"));
    QFont f = m_ui.companyName->font();
    f.setPointSize(f.pointSize() + 6);
    f.setBold(true);
    m_ui.companyName->setFont(f);
    m_ui.companyName->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_ui.companyName, 1);
    setCentralWidget(central);
    statusBar()->addWidget(new QLabel(s.TextoAssinatura, this), 1);
    // The menu comes first because enableForms looks its actions up in m_actions.
    buildMenu();
    enableForms();
    resize(640, 400);
}

// Defined here, where Database is a complete type, as the unique_ptr to it needs that for the
// delete.
UserAdminMainWindow::~UserAdminMainWindow() = default;

void UserAdminMainWindow::buildMenu()
{
    // With a null menu the action goes straight onto the menu bar. The object name doubles as the
    // key in m_actions, which command() and enableForms use.
    const auto add = [this](QMenu *menu, const char *name, const QString &caption) {
        QAction *a = menu ? menu->addAction(caption) : menuBar()->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        m_actions.insert(a->objectName(), a);
        return a;
    };
    QMenu *geral = menuBar()->addMenu(QStringLiteral("&A - Geral"));
    geral->setObjectName(QStringLiteral("Sair1"));
    // A submenu is registered through its menuAction, so that command() can return it like the
    // other entries.
    m_actions.insert(geral->objectName(), geral->menuAction());
    connect(add(geral, "AMudardeEmpresa1", QStringLiteral("&A - Mudar de Empresa")), &QAction::triggered, this,
            [this] { changeCompany(); });
    connect(add(geral, "BSair1", QStringLiteral("&B - Sair")), &QAction::triggered, this, [this] { close(); });
    connect(add(nullptr, "Utilizadores1", QStringLiteral("&B - Utilizadores")), &QAction::triggered, this,
            [this] { openUsers(); });
    connect(add(nullptr, "PlanodeContas1", QStringLiteral("&C - Acessos")), &QAction::triggered, this,
            [this] { openRights(); });
    connect(add(nullptr, "Impresso1", QStringLiteral("&D - Impressão")), &QAction::triggered, this,
            [this] { openRightsReport(); });
}

// The names must match those given in buildMenu: value() yields null for an unknown key, and the
// result is dereferenced unchecked.
void UserAdminMainWindow::enableForms()
{
    for (const char *name : {"Utilizadores1", "PlanodeContas1", "Impresso1"})
        m_actions.value(QString::fromLatin1(name))->setEnabled(m_payroll != nullptr);
}

void UserAdminMainWindow::changeEvent(QEvent *e)
{
    // ActivationChange comes on losing the activation as well as on gaining it, hence the
    // isActiveWindow test. The company choice is put off to the event loop so that its modal
    // dialog does not run inside this handler.
    QMainWindow::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && !m_firstActivation)
        QTimer::singleShot(0, this, [this] { activateOnce(); });
}

void UserAdminMainWindow::activateOnce()
{
    // More than one timer can be queued before the first one fires, so the flag is tested again
    // here.
    if (m_firstActivation)
        return;
    // Set before the dialog runs, because the window is activated again when the dialog closes and
    // would otherwise queue another choice.
    m_firstActivation = true;
    changeCompany();
}

// The mirroring needs the connection, so it precedes the reset. A failure is reported but does not
// keep the company open.
void UserAdminMainWindow::leaveCompany()
{
    if (m_payroll) {
        try {
            mirrorRights(*m_payroll);
        } catch (const Error &e) {
            Messages::error(e.message());
        }
    }
    m_payroll.reset();
    enableForms();
}

// The old company is left before the dialog opens, whatever the operator then does in it. If
// company A was open and the dialog is closed by its window button, m_company still holds A, its
// name is shown again and a new login for A is asked.
void UserAdminMainWindow::changeCompany()
{
    m_ui.companyName->clear();
    leaveCompany();

    int result = QDialog::Rejected;
    int exitFlag = 0;
    try {
        CompanyChoiceDialog dialog(m_aliases, m_general, this);
        result = dialog.exec();
        // Read inside the block, as the dialog is gone after it.
        exitFlag = dialog.exitFlag();
        if (result == QDialog::Accepted)
            m_company = dialog.chosen();
    } catch (const Error &e) {
        Messages::error(e.message());
        return;
    }
    if (exitFlag == 1) {
        // Tells closeEvent to skip leaveCompany, which has already run at the top of this method.
        m_terminating = true;
        m_terminate();
        return;
    }
    // Closed by its window button: the company of the last "Ok", if any.
    if (m_company.payrollDatabase.isEmpty())
        return;
    m_ui.companyName->setText(m_company.name);
    login();
}

void UserAdminMainWindow::login()
{
    // A refused login asks again; only "Cancelar" gives up.
    for (;;) {
        LoginDialog dialog(m_company.name, this);
        if (dialog.exec() != QDialog::Accepted)
            return;
        // Fresh in each round, so the outcome of a refused attempt does not carry over to the
        // next.
        CompanyLogin admitted;
        try {
            auto general = Database::open(m_aliases, kGeneralAlias, m_general.user, m_general.password);
            admitted = loginCompany(m_aliases, *general, m_company.empNro, m_company.payrollDatabase, dialog.user(),
                                    dialog.password());
        } catch (const Error &e) {
            // An error while connecting is turned into a refusal: payroll stays null, the message
            // is shown below and the login is asked again.
            admitted.message = e.message();
        }
        if (!admitted.payroll) {
            Messages::error(admitted.message);
            continue;
        }
        admit(std::move(admitted), dialog.user());
        return;
    }
}

// Takes over the connection and publishes user and company in the session before the forms are
// enabled, since forms opened afterwards may read them there.
void UserAdminMainWindow::admit(CompanyLogin admitted, const QString &user)
{
    m_payroll = std::move(admitted.payroll);
    Session &s = session();
    s.UtilActual = user;
    s.EmpNroActual = m_company.empNro;
    s.EmpNomActual = m_company.name;
    s.BdSalarios = m_company.payrollDatabase;
    enableForms();
}

void UserAdminMainWindow::openUsers()
{
    if (!m_payroll)
        return;
    runCommandForms(this, {}, [this](QWidget *owner) { return new UsersWindow(*m_payroll, owner); });
}

void UserAdminMainWindow::openRights()
{
    if (!m_payroll)
        return;
    runCommandForms(this, {}, [this](QWidget *owner) {
        return new UserRightsWindow(*m_payroll, m_company.empNro, kAplicacao, owner);
    });
}

// The second factory dereferences the pointer that the first one sets, so the report has to be
// created before its window. Both capture the local pointer by reference and must run before this
// method returns.
void UserAdminMainWindow::openRightsReport()
{
    if (!m_payroll)
        return;
    RightsReport *report = nullptr;
    runCommandForms(this, {[this, &report]() -> QObject * {
                        report = new RightsReport(*m_payroll, m_company.empNro, kAplicacao, m_company.name);
                        return report;
                    }},
                    [&report, this](QWidget *owner) { return new RightsReportWindow(*m_payroll, *report, owner); });
}

void UserAdminMainWindow::showEvent(QShowEvent *e)
{
    QMainWindow::showEvent(e);
    keepWithinScreen(this);
}

// The close is accepted even when mirroring the rights failed; leaveCompany has then shown the
// error.
void UserAdminMainWindow::closeEvent(QCloseEvent *e)
{
    if (!m_terminating)
        leaveCompany();
    e->accept();
}

} // namespace zz::useradmin
