#pragma once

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
class MainWindow : public QMainWindow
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
    bool FormActivate();
    int activationCount() const { return m_activations; }

    // Enables the commands: governed ones by `allowed`, every one only when its
    // form is registered; hides the notebook shortcuts of denied tables.
    void applyRights(const QHash<QString, bool> &allowed);

    // Log indicator: red with unseen rows, white with only seen ones, hidden with none.
    void TesteConsultaLog(Database &general, int empNro);
    // What the pop-up item and the return from the log form run: the session's own
    // TesteConsultaLog.
    void setLogCheck(std::function<void()> check) { m_logCheck = std::move(check); }
    void setPopupLog(bool enabled);

    void setCompanyName(const QString &name);
    void setUserButton(const QString &user);

    QAction *command(const QString &name) const { return m_actions.value(name); }
    QToolButton *button(const QString &name) const;
    QWidget *component(const QString &name) const;
    QCalendarWidget *calendar() const { return m_calendar; }
    QMenu *popupLog() const { return m_popupLog; }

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
    QTabWidget *m_notebook = nullptr;
    QCalendarWidget *m_calendar = nullptr;
    QLabel *m_computer = nullptr;
    QLineEdit *m_empNom = nullptr;
    QToolButton *m_userButton = nullptr;
    QFrame *m_shapeLog = nullptr;
    QToolButton *m_botLog = nullptr;
    QMenu *m_popupLog = nullptr;
    QLabel *m_signature = nullptr;
    QLabel *m_webPage = nullptr;
};

} // namespace zz
