// SALFMENUUTIL "Salários, Lumarvia": the users utility's main window and menu.
#pragma once

#include "platform/Aliases.h"
#include "platform/Credentials.h"
#include "useradmin/jobs/CompanyLogin.h"
#include "useradmin/ui/CompanyChoiceDialog.h"

#include <QHash>
#include <QMainWindow>

#include <functional>
#include <memory>

class QAction;
class QLabel;

namespace zz {
class Database;
} // namespace zz

namespace zz::useradmin {

// The users utility's main window "Salários, Lumarvia": the chosen company's name and the
// menu. After each company choice a login admits a supervisor of that company; until one
// is admitted the company's forms stay disabled and nothing is mirrored. Leaving a
// company (another choice or the close) refreshes its rights in SOD_APLICACAODET.
class UserAdminMainWindow : public QMainWindow
{
    Q_OBJECT
public:
    // Reads the aliases file and the general database's login from the credentials
    // library. Throws zz::Error when it cannot.
    explicit UserAdminMainWindow(QWidget *parent = nullptr);
    ~UserAdminMainWindow() override;

    // The first activation runs the company choice once.
    void activateOnce();
    // "&A - Mudar de Empresa".
    void changeCompany();

    // What "Sair" in the company dialog runs to end the program (the message loop ends
    // without this window's close sequence).
    void setTerminate(std::function<void()> terminate) { m_terminate = std::move(terminate); }
    bool terminating() const { return m_terminating; }

    QAction *command(const QString &name) const { return m_actions.value(name); }
    // The window's controls, reached by tests and the window sweep.
    struct Controls
    {
        QLabel *companyName = nullptr;
    };
    const Controls &controls() const { return m_ui; }
    // The logged-in company's payroll connection; null while no login succeeded.
    Database *payroll() const { return m_payroll.get(); }
    const ChosenCompany &company() const { return m_company; }

protected:
    void changeEvent(QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    Controls m_ui;
    void buildMenu();
    void enableForms();
    // Mirrors the logged-in company's rights and disconnects it.
    void leaveCompany();
    void login();
    void admit(CompanyLogin admitted, const QString &user);
    void openUsers();
    void openRights();
    void openRightsReport();

    AliasesFile m_aliases;
    DbCredentials m_general;
    ChosenCompany m_company;
    std::unique_ptr<Database> m_payroll;
    QHash<QString, QAction *> m_actions;
    std::function<void()> m_terminate;
    bool m_firstActivation = false;
    bool m_terminating = false;
};

} // namespace zz::useradmin
