#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QBoxLayout;
class QHBoxLayout;
class QKeySequence;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QTableView;
class QVBoxLayout;

namespace zz {

// Colours every form shares.
QColor windowColour(); // light blue (175, 202, 228)
QColor focusColour();  // light yellow (255, 255, 128)

// Enter moves the focus to the next control and is swallowed; one filter for every form.
class EnterMovesFocus : public QObject
{
public:
    static EnterMovesFocus *instance();
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// The base of the system's forms: the window colour, a status bar whose first panel
// shows the signature text, Enter moving the focus, and the two moments a form
// reacts to: set-up once per showing (FormShow) and every activation (FormActivate).
// Every event the form handles runs inside the handler guard (platform/HandlerGuard.h):
// an error becomes a message and the form stays usable and closable. A message that set-up
// or activations raise is shown once per showing: closing it activates the form again. The
// fields' Enter and Exit handlers are detached before the form goes.
class SystemForm : public QDialog
{
    Q_OBJECT
public:
    explicit SystemForm(QWidget *owner = nullptr);
    ~SystemForm() override;

    QStatusBar *statusBar() const { return m_status; }
    // Where the form puts its controls (above the status bar).
    QWidget *body() const { return m_body; }
    // The form's own message panel, "StatusPanel0", stretched in front of the signature.
    QLabel *addStatusPanel();

    // A run's progress in that panel at a pace the eye can follow: the run asks statusDue()
    // as often as it likes (each line, each cell) and builds and shows its text only when it
    // is due, at most every tenth of a second, so a status per line costs the run nothing
    // measurable. showStatus also lets the window paint.
    bool statusDue() const { return !m_statusShown.isValid() || m_statusShown.elapsed() >= 100; }
    void showStatus(const QString &text);

    // Run by the window: once when shown, and on every activation.
    void runFormShow();
    void runFormActivate();

    // Moves the focus as the system's handlers do: inside a focus handler it replaces the
    // move under way; the grid's enter step runs when the focus lands on the form's grid
    // (runGridEnter false: the focus only stays where it was).
    void focusControl(QWidget *target, bool runGridEnter = true);

public slots:
    // Every way out of the form (Terminar, Esc, the title bar's button, accept or reject)
    // comes here: FormClose decides, and the form goes only when it agrees. An error
    // FormClose throws is shown and keeps the form open; a close asked for while the form
    // is going (by a focus change the hiding makes) is ignored.
    void done(int result) override;

protected:
    virtual void FormShow() {}
    virtual void FormActivate() {}
    // What the form does before it goes: writes or drops what is pending, closes what it
    // opened. False keeps the form open (after saying why).
    virtual bool FormClose() { return true; }
    // True while the form is going, from FormClose's consent until it is hidden: the
    // handlers of the fields the hiding leaves do nothing then.
    bool isClosing() const { return m_closing; }
    // The grid whose enter step focusControl runs, and that step (a form without one has neither).
    virtual QWidget *focusGrid() const { return nullptr; }
    virtual void enterFocusGrid() {}
    // Counted by the form's focus handlers: inside a handler, and the focus moves a handler
    // makes itself, for which no handler runs.
    int m_focusDepth = 0;
    int m_quiet = 0;
    bool event(QEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void changeEvent(QEvent *e) override;

private:
    QStatusBar *m_status = nullptr;
    QWidget *m_body = nullptr;
    QLabel *m_statusPanel = nullptr;
    QElapsedTimer m_statusShown;
    // What this showing's set-up and activations have said.
    QSet<QString> m_activationMessages;
    bool m_closing = false;
};

// A control's Enter and Exit: run when the focus moves into or out of it inside its
// window, not when the window itself is activated or deactivated (a message box).
void onEnter(QWidget *control, std::function<void()> handler);
void onExit(QWidget *control, std::function<void()> handler);

// A command of a field's pop-up menu: listed on its right-click menu, its key works while
// the field has the focus.
QAction *addFieldAction(QWidget *field, const QString &caption, const QKeySequence &key);

// A push button with its object name and, when given, its hint.
QPushButton *namedButton(QWidget *parent, const QString &text, const QString &name, const QString &hint = {});

// A red 0-100 gauge named `name`, hidden until a run shows it, added to `outer`.
QProgressBar *addRedGauge(QWidget *parent, QBoxLayout *outer, const QString &name);

// The report windows' buttons on one right-aligned row added to `outer`: "&Imprimir"
// ("BitPreview", hint "Impressão c/ Preview", hidden until the rights show it) and
// "&Terminar" ("BitTerminar").
struct PrintButtons
{
    QHBoxLayout *row = nullptr;
    QPushButton *preview = nullptr;
    QPushButton *close = nullptr;
};
PrintButtons addPrintButtons(QWidget *parent, QBoxLayout *outer);

// The grid's move buttons "|<", "<", ">", ">|" (they take no focus), then a stretch, added
// to `row`: each selects the first, previous, next or last of the `rowCount()` rows. They are
// named after the grid (named first): "<grid>NavigFirst", "...Prior", "...Next", "...Last".
void addRowMoves(QBoxLayout *row, QWidget *parent, QTableView *grid, std::function<int()> rowCount);

// Upper case as the user types.
void setUpperCase(QLineEdit *edit);

// Runs one command's forms the way every command does: the report forms first, in
// order; then the data form owned by `owner`, shown modally; then the data form is
// freed, and the report forms in the order they were created.
void runCommandForms(QWidget *owner, const std::vector<std::function<QObject *()>> &reports,
                     const std::function<QDialog *(QWidget *owner)> &dataForm);

// Registers `command` as one data form made by `make`; an error while making it (a
// database that cannot be read, say) is shown and nothing opens.
void addFormCommand(const QString &command, std::function<QDialog *(QWidget *owner)> make);

inline const QString kMsgParGerInexistentes = QStringLiteral("Parâmetros Gerais Inexistentes");

// What a form that needs the working year's general parameters does without them: a beep,
// "Parâmetros Gerais Inexistentes", then `consequence`; without one the form closes (as
// soon as events run, so the form's set-up may call this and simply return).
void parGerMissing(QDialog *form, const std::function<void()> &consequence = {});
// Runs ReadParGer on the session's PARGER; true when the year's row is there (the dataset
// stands on it). Otherwise parGerMissing and false: the form does nothing more.
bool requireParGer(QDialog *form, const std::function<void()> &consequence = {});

} // namespace zz
