// SALFSPRUTIL "Lumarvia": the choice of user for the rights report.
#pragma once

#include "shell/ui/SystemForm.h"

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;

namespace zz {
class Database;
class Dataset;
} // namespace zz

namespace zz::useradmin {

class RightsReport;

// "Lumarvia": asks for one user (or, left empty, all) and previews the rights report.
// "&Procurar" (Insert) on the user edit lists the users.
class RightsReportWindow : public SystemForm
{
    Q_OBJECT
public:
    RightsReportWindow(Database &payroll, const RightsReport &report, QWidget *owner = nullptr);
    ~RightsReportWindow() override;

    // The window's controls, reached by tests and the window sweep.
    struct Controls
    {
        QLineEdit *user = nullptr;
        QLabel *name = nullptr;
        QPushButton *preview = nullptr;
        QPushButton *close = nullptr;
        QAction *lookup = nullptr;
    };
    const Controls &controls() const { return m_ui; }

    // The check of the user edit: false after its message (the focus goes back).
    bool checkUser();
    void lookUpUser();
    // Checks the user as typed, then previews.
    void previewReport();
    // The user the report is for; empty: all users.
    const QString &validatedUser() const { return m_user; }

protected:
    void FormShow() override;
    bool FormClose() override;

private:
    Controls m_ui;
    Database &m_payroll;
    const RightsReport &m_report;
    std::unique_ptr<Dataset> m_users;
    QString m_user;
    bool m_previewing = false;
};

} // namespace zz::useradmin
