// SALFMENU "Lumarvia": the main window of the payroll program.
#pragma once

#include "shell/jobs/SessionView.h"

#include <QHash>
#include <QMainWindow>

#include <functional>

class QAction;
class QCalendarWidget;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QTabWidget;
class QToolButton;

namespace zz {

class Database;

// The main window: the menu, the notebook of reference-table shortcuts, the window's
// shortcut buttons, the session panels, the log indicator.
class MainWindow : public QMainWindow, public SessionView
{
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // The session start run on the first activation; it returns false when the
    // session could not start (the program then ends).
    using SessionStart = std::function<bool(MainWindow &window)>;
    void setSessionStart(SessionStart start) { m_sessionStart = std::move(start); }
    // Run when the main window closes, before the counter is reset.
    void setSessionEnd(std::function<void()> end) { m_sessionEnd = std::move(end); }
    // Run after a set-up error (computer files, session start) has closed the window:
    // the program must end then, whether or not its message loop runs yet.
    void setFatalEnd(std::function<void()> end) { m_fatalEnd = std::move(end); }

    // Every activation: window bounds, texts, the computer files, and the session
    // start on the first one. Returns false when the window was closed.
    bool activate();
    int activationCount() const { return m_activations; }

    // Enables the commands: governed ones by `allowed`, every one only when its
    // form is registered; hides the notebook shortcuts of denied tables.
    void applyRights(const QHash<QString, bool> &allowed) override;

    // Log indicator: red with unseen rows, white with only seen ones, hidden with none.
    void showLogIndicator(Database &general, int empNro) override;
    // What the pop-up item and the return from the log form run: the session's own
    // showLogIndicator.
    void setLogCheck(std::function<void()> check) override { m_logCheck = std::move(check); }
    void setPopupLog(bool enabled) override;

    // The calendar's date: its selection change sets the working date once bound.
    void setCalendarDate(const QDate &date) override;
    void setCompanyName(const QString &name) override;
    void setUserButton(const QString &user) override;

    // The window's controls, reached by the session start, tests and the window sweep.
    struct Controls
    {
        QTabWidget *notebook = nullptr;      // the reference tables' shortcuts
        QCalendarWidget *calendar = nullptr; // the working date
        QLabel *computer = nullptr;
        QLineEdit *companyName = nullptr;
        QToolButton *userButton = nullptr; // the user's name; changes the password
        QFrame *logFrame = nullptr;        // the log indicator's colour
        QToolButton *logButton = nullptr;
        QMenu *popupLog = nullptr;
        QLabel *signature = nullptr;
        QLabel *webPage = nullptr;
    };
    const Controls &controls() const { return m_ui; }

    // A menu command, a shortcut button or any control, by object name.
    QAction *command(const QString &name) const { return m_actions.value(name); }
    QToolButton *button(const QString &name) const;
    QWidget *component(const QString &name) const;

    // Runs a command the way the menu does.
    void runCommand(const QString &name);

protected:
    void changeEvent(QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void buildMenu();
    void buildBody();
    void updateSignature();

    QHash<QString, QAction *> m_actions;
    QHash<QString, bool> m_allowed;
    SessionStart m_sessionStart;
    std::function<void()> m_sessionEnd;
    std::function<void()> m_fatalEnd;
    std::function<void()> m_logCheck;
    int m_activations = 0;
    bool m_closing = false;
    Controls m_ui;
};

} // namespace zz
