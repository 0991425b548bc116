/*
 * Runs the programs' commands with nobody at the screen, closes the windows they open and records
 * what happened in a SweepOutcome. WindowSweep::run() starts a timer and calls the launch
 * function, which may block in a modal loop; tick() works inside that loop, hands the first modal
 * window to the visit and then closes it. Meanwhile the message sink, the URL recorder and the log
 * handler supply the outcome's other entries. SweptPrograms keeps both main windows and their
 * sessions and supplies the commands. The sink and the pointers to the outcome are shared, so runs
 * must not overlap.
 */
#include "tests/support/WindowSweep.h"

#include "apps/zazizezi/Commands.h"
#include "platform/Error.h"
#include "platform/MessageBoxes.h"
#include "platform/report/Preview.h"
#include "shell/core/CommandRegistry.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/SessionHooks.h"
#include "tests/shell/ShellSession.h"
#include "tests/support/PrintedText.h"
#include "useradmin/ui/CompanyChoiceDialog.h"
#include "useradmin/ui/LoginDialog.h"
#include "useradmin/ui/UserAdminMainWindow.h"

#include "data/Dataset.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <atomic>

namespace zz::test {

namespace {
// Marks the sweep's own message boxes, so that frontModal() does not take one for a window of the
// program.
const QString kBoxName = QStringLiteral("SweepMessageBox");

bool isSweepBox(const QWidget *w) { return w && w->objectName() == kBoxName; }

// The modal window in front that is not one of the sweep's own boxes.
QWidget *frontModal()
{
    // Also null while a sweep box lies over another modal window: the sweep then waits until the
    // box has gone.
    QWidget *w = QApplication::activeModalWidget();
    return isSweepBox(w) ? nullptr : w;
}

// False once the program has been told to end: every event loop then returns at once.
bool loopsRun()
{
    QEventLoop loop;
    bool ran = false;
    // The timer fires only if the loop really turns; when exec() returns at once, ran stays false.
    QTimer::singleShot(0, &loop, [&] {
        ran = true;
        loop.quit();
    });
    loop.exec();
    return ran;
}

QString nameOf(const QWidget *w)
{
    if (!w->objectName().isEmpty())
        return w->objectName();
    return QString::fromLatin1(w->metaObject()->className());
}
} // namespace

namespace {
// Atomic because Qt calls a message handler on whichever thread logs. It only grows, so callers
// take the difference between two readings.
std::atomic<int> g_refused{0};
QtMessageHandler g_previousHandler = nullptr;

void countRefusals(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (text.contains(kRefusedWrite))
        ++g_refused;
    if (g_previousHandler)
        g_previousHandler(type, context, text);
}

// Installed once, in front of whatever handles the messages (a test's log too).
void watchRefusals()
{
    // A second installation would get countRefusals itself back as the previous handler, and it
    // would then call itself without end.
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    g_previousHandler = qInstallMessageHandler(countRefusals);
}

// The text without its mnemonic mark and extra spaces: "&Gravar" gives "Gravar", which the
// patterns below can match whole.
QString plainText(const QAbstractButton *b)
{
    QString t = b->text();
    t.remove(QLatin1Char('&'));
    return t.simplified();
}
// "report, page n: a [from-to] | b [from-to]" for the texts of each page that run together.
QStringList clashesOf(const report::PageModel &model)
{
    QStringList out;
    for (const report::Page &page : model.pages)
        for (const QString &c : textsRunningTogether(page))
            out << QStringLiteral("%1, page %2: %3").arg(model.title).arg(page.number).arg(c);
    return out;
}

// While it lives, a modal window other than `keep` that stays in front for `graceMs` is closed
// and its name recorded: the sweep's own timer cannot do it while it runs the visit or the close
// that opened the window (a timer never fires inside its own handler).
class NestedCloser
{
public:
    // With `printed`, a report preview among those windows adds there the texts of its pages
    // that run into each other.
    NestedCloser(const QPointer<QWidget> &keep, int graceMs, QStringList &closed, QStringList *printed = nullptr)
    {
        m_timer.setInterval(20);
        // The lists are held by reference and filled from the timer, so they must outlive this
        // object; `keep` is a copy that turns null if the window is deleted.
        QObject::connect(&m_timer, &QTimer::timeout, [this, keep, graceMs, &closed, printed] {
            QWidget *front = frontModal();
            if (!front || front == keep) {
                m_seen = nullptr;
                return;
            }
            // Another window in front starts the grace time afresh. m_seen is a QPointer, so it
            // clears itself when the window is deleted and a new window at the same address is not
            // mistaken for it.
            if (front != m_seen) {
                m_seen = front;
                m_for.start();
                return;
            }
            if (m_for.elapsed() < graceMs)
                return;
            // The name and the preview's pages are read before the close, which may destroy the
            // window's contents.
            closed << nameOf(front);
            if (auto *preview = dynamic_cast<report::PreviewDialog *>(front); preview && printed)
                *printed << clashesOf(preview->model());
            // A window may refuse close(). Hiding it ends a dialog's exec() all the same, so the
            // code that opened it can go on.
            if (!front->close() || front->isVisible())
                front->hide();
            m_seen = nullptr;
        });
        m_timer.start();
    }

private:
    QTimer m_timer;
    QPointer<QWidget> m_seen;
    QElapsedTimer m_for;
};
} // namespace

int refusedWritesLogged() { return g_refused; }

QList<QAbstractButton *> writeButtons(QWidget &window)
{
    // What a button that writes says; closing, searching, navigating, choosing a file, mailing
    // and sending are left out.
    static const QRegularExpression writes(
        QStringLiteral("^(gravar|processar|iniciar|inciar|iniciar processamento|confirmar|actualizar|atualizar|anular|"
                       "eliminar.*|ok|aplicar|criação ficheiro|criação diskette|diskette|ficheiro|marcar como lida|"
                       "limpar todos os registos de log|cheques|emissão|imprimir|preview|mapa|comparar|ps2|sepa)$"),
        QRegularExpression::CaseInsensitiveOption);
    QList<QAbstractButton *> out;
    for (QAbstractButton *b : window.findChildren<QAbstractButton *>()) {
        // Leaves out the buttons of child dialogs, which have a window of their own, and those on
        // a hidden page. isVisibleTo() asks about the widgets up to the window, so the window
        // itself need not be shown yet.
        if (b->window() != &window || !b->isVisibleTo(&window) || !b->isEnabled())
            continue;
        // The pattern is anchored at both ends, so "Gravar" matches and "Gravar como" does not;
        // only "eliminar" may be followed by more text.
        if (writes.match(plainText(b)).hasMatch())
            out << b;
    }
    return out;
}

namespace {

void pressButtons(QWidget &window, SweepOutcome &outcome, const QList<QAbstractButton *> &toPress)
{
    // A press can delete buttons, or the window with all of them, so the list holds guarded
    // pointers and each is looked at again before its turn.
    QList<QPointer<QAbstractButton>> buttons;
    for (QAbstractButton *b : toPress)
        buttons << b;
    QPointer<QWidget> w = &window;
    QStringList opened, printed;
    // A click that opens a modal window does not return until that window goes. The closer's timer
    // runs inside the window's loop and closes it after 300 ms.
    const NestedCloser closer(w, 300, opened, &printed);
    for (const QPointer<QAbstractButton> &b : buttons) {
        if (!w || !w->isVisible() || !b || !b->isVisible() || !b->isEnabled())
            continue;
        SweepPress press;
        press.button = plainText(b);
        // The lists grow through the whole run. Their sizes before the click mark where this
        // press's entries begin: with 3 messages before and 5 after, mid(3) gives the 2 that are
        // its own.
        const qsizetype windows = opened.size();
        const qsizetype clashes = printed.size();
        const qsizetype messages = outcome.messages.size();
        const qsizetype questions = outcome.questions.size();
        const int refused = refusedWritesLogged();
        b->click();
        // Work the click has queued runs now, so that its messages and refused writes count for
        // this press and not for the next.
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        press.messages = outcome.messages.mid(messages);
        press.questions = outcome.questions.mid(questions);
        press.refusedWrites = refusedWritesLogged() - refused;
        press.otherWindows = opened.mid(windows);
        press.printedClashes = printed.mid(clashes);
        outcome.presses << press;
    }
}

} // namespace

void pressWriteButtons(QWidget &window, SweepOutcome &outcome) { pressButtons(window, outcome, writeButtons(window)); }

void pressPrintButtons(QWidget &window, SweepOutcome &outcome)
{
    static const QRegularExpression prints(QStringLiteral("^(imprimir|preview|mapa)$"),
                                           QRegularExpression::CaseInsensitiveOption);
    QList<QAbstractButton *> out;
    // Chosen from writeButtons(), so the same conditions hold: visible, enabled and in this
    // window.
    for (QAbstractButton *b : writeButtons(window))
        if (prints.match(plainText(b)).hasMatch())
            out << b;
    pressButtons(window, outcome, out);
}

int SweepOutcome::mostRepeated() const
{
    int most = 0;
    for (const QString &m : messages)
        most = std::max(most, count(m));
    return most;
}

QString SweepOutcome::describe() const
{
    QStringList parts{program + QLatin1Char(' ') + command};
    if (!window.isEmpty())
        parts << QStringLiteral("window %1").arg(window);
    if (closedItself)
        parts << QStringLiteral("closed itself");
    if (!closed)
        parts << QStringLiteral("DID NOT CLOSE");
    if (!finished)
        parts << QStringLiteral("DID NOT RETURN");
    if (endedProgram)
        parts << QStringLiteral("ended the program");
    if (repeating)
        parts << QStringLiteral("MESSAGE REPEATING");
    if (!messages.isEmpty())
        parts << QStringLiteral("messages [%1]").arg(messages.join(QStringLiteral(" | ")));
    if (!questions.isEmpty())
        parts << QStringLiteral("questions [%1]").arg(questions.join(QStringLiteral(" | ")));
    if (!otherWindows.isEmpty())
        parts << QStringLiteral("other windows [%1]").arg(otherWindows.join(QStringLiteral(", ")));
    // The messages and windows go in with one arg() call: with separate calls a "%4" inside a
    // message would be taken for the place of the windows.
    for (const SweepPress &p : presses)
        parts << QStringLiteral("pressed \"%1\": %2 refused writes, messages [%3], windows [%4]")
                     .arg(p.button)
                     .arg(p.refusedWrites)
                     .arg(p.messages.join(QStringLiteral(" | ")), p.otherWindows.join(QStringLiteral(", ")));
    return parts.join(QStringLiteral("; "));
}

void SweepMessages::beep()
{
    if (outcome)
        ++outcome->beeps;
}

void SweepMessages::show(const QString &text)
{
    // Recorded first, whether or not a box is shown, so that the limit in box() is checked with
    // this text already in the outcome.
    if (outcome)
        outcome->messages << text;
    box(text);
}

bool SweepMessages::confirm(const QString &text)
{
    if (outcome)
        outcome->questions << text;
    box(text);
    // With no answer function set, a question is answered yes, so the command goes on to what it
    // asked about.
    return answer ? answer(text) : true;
}

void SweepMessages::box(const QString &text)
{
    // A message that arrives while a box is up is recorded but gets no box of its own, so boxes
    // never stack.
    if (!realBoxes || m_depth > 0)
        return;
    if (outcome && outcome->count(text) >= repeatLimit) {
        // Seen: stop feeding the loop so the sweep can go on.
        outcome->repeating = true;
        return;
    }
    // Guarded because the box runs an event loop in which the window under it may be deleted.
    QPointer<QWidget> under = Messages::parentWindow();
    ++m_depth;
    {
        QDialog box(under);
        box.setObjectName(kBoxName);
        box.setModal(true);
        auto *layout = new QVBoxLayout(&box);
        layout->addWidget(new QLabel(text, &box));
        // The box accepts itself on the first turn of its loop. It has still been shown modally,
        // so the window under it can lose and regain the activation as it would with a person
        // answering.
        QTimer::singleShot(0, &box, [&box] { box.accept(); });
        box.exec();
    }
    --m_depth;
    // The window manager gives the activation back to the window under the box.
    if (under && under->isVisible())
        under->activateWindow();
}

DesktopRecorder::DesktopRecorder()
{
    // QDesktopServices::openUrl() then calls open() below for these schemes, and no browser or
    // mail program starts during a test.
    for (const char *scheme : {"file", "http", "https", "mailto"})
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
}

DesktopRecorder::~DesktopRecorder()
{
    // The handlers go with the object; otherwise a later openUrl() would still be directed to it.
    for (const char *scheme : {"file", "http", "https", "mailto"})
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
}

void DesktopRecorder::open(const QUrl &url)
{
    if (outcome)
        outcome->desktopUrls << url;
}

// The state of one command. It lives on the stack of run(), and m_run points to it only until
// run() ends.
struct WindowSweep::Run
{
    SweepOutcome outcome;
    Visit visit;
    QElapsedTimer clock;
    QPointer<QWidget> window; // the window seen first
    qint64 seenAt = -1;
    bool handed = false; // the visit has been started
    bool visiting = false;
    bool closing = false;
    bool done = false;          // the handed window is gone
    QPointer<QWidget> stranger; // a further modal window, and when it was first seen
    qint64 strangerAt = -1;
};

WindowSweep::WindowSweep() : WindowSweep(Options{}) {}

WindowSweep::WindowSweep(Options options) : m_options(options)
{
    watchRefusals();
    m_messages.realBoxes = options.realBoxes;
    m_messages.repeatLimit = options.repeatLimit;
    Messages::setSink(&m_messages);
}

// The sink is a member of this object, so it must not stay registered after it.
WindowSweep::~WindowSweep() { Messages::setSink(nullptr); }

SweepOutcome WindowSweep::run(const QString &program, const QString &command, const std::function<void()> &launch,
                              const Visit &visit)
{
    Run run;
    run.outcome.program = program;
    run.outcome.command = command;
    run.visit = visit;
    run.clock.start();
    m_run = &run;
    // Set-up steps between runs (a login) may have had their own recorder.
    Messages::setSink(&m_messages);
    m_messages.outcome = &run.outcome;
    m_desktop.outcome = &run.outcome;
    const int refused = refusedWritesLogged();

    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [this] { tick(); });
    // Started before launch(), which may not return until tick() has closed the window it opened.
    timer.start();
    launch();
    timer.stop();
    if (!loopsRun()) {
        // The command ended the program: the loops are let run again for the next one.
        run.outcome.endedProgram = true;
        // This timer ends the exec() below on its first turn; without it the call would sit
        // waiting for events.
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        QCoreApplication::exec();
    }
    // Whatever the command left up is closed before the next one.
    while (QWidget *w = frontModal()) {
        // Hidden and not closed, since a close could bring up a question with nobody left to
        // answer it. A hidden window is no longer the active modal one, so the loop comes to an
        // end.
        run.outcome.otherWindows << nameOf(w);
        w->hide();
    }
    // Runs what is still queued while the outcome is connected, so that late messages and refusals
    // count for this command.
    QApplication::processEvents();
    run.outcome.refusedWrites = refusedWritesLogged() - refused;

    // Messages and URLs that come after this run must not be written into `run`, which ends with
    // the function.
    m_messages.outcome = nullptr;
    m_desktop.outcome = nullptr;
    m_run = nullptr;
    if (qEnvironmentVariableIsSet("ZZ_SWEEP_TRACE"))
        qInfo().noquote() << "sweep:" << run.outcome.describe();
    return run.outcome;
}

void WindowSweep::tick()
{
    Run &r = *m_run;
    const qint64 now = r.clock.elapsed();
    // Past the limit, each further tick hides whatever is in front, the sweep's own boxes
    // included, until the launch function returns. The hidden dialogs' loops end and the command
    // unwinds.
    if (now > m_options.watchdogMs) {
        r.outcome.finished = false;
        while (QWidget *w = QApplication::activeModalWidget())
            w->hide();
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->isVisible() && qobject_cast<QDialog *>(w))
                w->hide();
        }
        return;
    }
    QWidget *front = frontModal();
    if (!front)
        return;

    // The first modal window counts as the command's own. Once it has gone, `done` keeps a later
    // one from taking its place, and that one is treated as a stranger below.
    if (!r.window && !r.done) {
        r.window = front;
        r.seenAt = now;
        r.outcome.opened = true;
        r.outcome.window = nameOf(front);
        return;
    }
    if (front == r.window) {
        // Set-up (and what it queued) runs before the window is handed over.
        if (r.handed || now - r.seenAt < 30)
            return;
        r.handed = true;
        if (r.visit) {
            r.visiting = true;
            // The timer does not fire again while its handler runs, so tick() is at rest during
            // the visit, even when the visit runs event loops. Windows opened there are for the
            // visit to deal with.
            r.visit(*front, r.outcome);
            r.visiting = false;
        }
        // The visit may have closed or deleted the window already; closeWindow() then only marks
        // it as done.
        closeWindow();
        return;
    }
    // A modal window other than the one handed over: the visit's own timers get it first.
    if (front != r.stranger) {
        r.stranger = front;
        r.strangerAt = now;
        return;
    }
    // The time counts from when this window was first seen in front. With a grace of 500 ms, one
    // seen at 1000 ms is closed at the first tick from 1500 ms on.
    if (now - r.strangerAt < m_options.nestedGraceMs)
        return;
    r.outcome.otherWindows << nameOf(front);
    if (!front->close() || front->isVisible())
        front->hide();
    r.stranger = nullptr;
}

void WindowSweep::closeWindow()
{
    Run &r = *m_run;
    r.closing = true;
    QPointer<QWidget> w = r.window;
    auto gone = [&w] {
        // A window may go only after queued events have run, so it gets up to five rounds before
        // it counts as still there.
        for (int i = 0; i < 5 && w && w->isVisible(); ++i)
            QApplication::processEvents();
        return !w || !w->isVisible();
    };
    // A window the close opens (a question, the update-error dialog) is closed in its turn.
    const NestedCloser closer(w, m_options.nestedGraceMs, r.outcome.otherWindows);
    if (w && w->isVisible()) {
        w->close();
        // A window that refuses close() may still leave on Escape. The key is sent only while it
        // is in front, not when another modal window lies over it.
        if (!gone() && w == frontModal()) {
            QTest::keyClick(w, Qt::Key_Escape);
        }
        if (!gone()) {
            // The last resort, noted as a failure to close: hiding the window lets the command
            // return and the sweep go on.
            r.outcome.closed = false;
            w->hide();
        }
    }
    r.done = true;
    r.window = nullptr;
    r.closing = false;
}

// ---- both programs ----

SweptPrograms::SweptPrograms(bool sampleData)
    : m_inst(true, QStringLiteral("PC-TESTE"), sampleData)
    , m_env("VELQUARISEN_ROOT", m_inst.root().toUtf8())
{
    raiseToProgramVersion(m_inst);
    registerAllCommands();
    // Takes the messages shown during the start, so that a session that does not start can say why
    // in the exception.
    MessageRecorder startMessages;
    m_zazizezi = std::make_unique<MainWindow>();
    m_start = std::make_unique<SessionStart>(*m_zazizezi, SessionStart::Hooks{});
    m_zazizezi->setSessionStart([this](MainWindow &) { return m_start->run(); });
    m_zazizezi->setSessionEnd([this] { m_start->end(); });
    if (!m_zazizezi->activate())
        throw Error(QStringLiteral("Zazizezi's session did not start: ") + startMessages.shown.join(QLatin1Char('|')));
}

SweptPrograms::~SweptPrograms()
{
    // SessionStart holds a reference to the Zazizezi window, so the session ends and its object
    // goes before that window does.
    m_brenholt.reset();
    m_start->end();
    m_start.reset();
    m_zazizezi.reset();
}

namespace {
// ZZ_SWEEP_ONLY=A,B narrows a sweep to those commands (to look at one window's outcome).
QStringList narrowed(const QStringList &commands)
{
    const QString only = qEnvironmentVariable("ZZ_SWEEP_ONLY");
    if (only.isEmpty())
        return commands;
    // The names must match exactly, case and spaces included: "A, B" looks for "A" and " B".
    const QStringList wanted = only.split(QLatin1Char(','), Qt::SkipEmptyParts);
    QStringList out;
    for (const QString &c : commands)
        if (wanted.contains(c))
            out << c;
    return out;
}
} // namespace

QStringList SweptPrograms::zazizeziCommands() const { return narrowed(CommandRegistry::instance().commands()); }

QStringList SweptPrograms::brenholtCommands() const
{
    return narrowed({QStringLiteral("Utilizadores1"), QStringLiteral("PlanodeContas1"), QStringLiteral("Impresso1")});
}

void SweptPrograms::runZazizezi(const QString &command) { CommandRegistry::instance().run(command, m_zazizezi.get()); }

useradmin::UserAdminMainWindow &SweptPrograms::brenholt()
{
    // Logs in on the first call only; later calls share the window and its session.
    if (m_brenholt)
        return *m_brenholt;
    MessageRecorder loginMessages;
    m_brenholt = std::make_unique<useradmin::UserAdminMainWindow>();
    // The company dialog, then the login, answered as the clerk would.
    QTimer answer;
    answer.setInterval(5);
    // activateOnce() blocks in its dialogs, so the timer answers them from inside their loops.
    // Each tick deals with whichever of the two is in front; with any other window it does
    // nothing.
    QObject::connect(&answer, &QTimer::timeout, [] {
        QWidget *w = QApplication::activeModalWidget();
        if (auto *d = qobject_cast<useradmin::CompanyChoiceDialog *>(w)) {
            d->companies().locate(QStringLiteral("EMPNRO"), kDemoCompany);
            d->controls().ok->click();
        } else if (auto *l = qobject_cast<useradmin::LoginDialog *>(w)) {
            l->controls().user->setText(QStringLiteral("DEMO"));
            l->controls().password->setText(QStringLiteral("DEMO"));
            l->controls().ok->click();
        }
    });
    answer.start();
    m_brenholt->activateOnce();
    answer.stop();
    if (!m_brenholt->payroll())
        throw Error(QStringLiteral("Brenholt's login failed: ") + loginMessages.shown.join(QLatin1Char('|')));
    return *m_brenholt;
}

void SweptPrograms::runBrenholt(const QString &command)
{
    // A name without an action does nothing, and the sweep then records no window for it.
    if (QAction *a = brenholt().command(command))
        a->trigger();
}

std::vector<SweepOutcome> SweptPrograms::sweepAll(WindowSweep &sweep, const WindowSweep::Visit &visit)
{
    return sweepPart(sweep, 0, 1, visit);
}

std::vector<SweepOutcome> SweptPrograms::sweepPart(WindowSweep &sweep, int part, int parts,
                                                   const WindowSweep::Visit &visit)
{
    std::vector<SweepOutcome> out;
    // The position counts on through both programs' lists. With 3 parts, part 1 takes positions 1,
    // 4, 7 and so on; after 10 Zazizezi commands the first of Brenholt is position 10 and also
    // falls to part 1. The parts 0 to parts - 1 together run each command once.
    int at = 0;
    for (const QString &c : zazizeziCommands())
        if (at++ % parts == part)
            out.push_back(sweep.run(
                QStringLiteral("Zazizezi"), c, [&] { runZazizezi(c); }, visit));
    // Logged in before the first command, so that its messages go to the sweep.
    if (!brenholtCommands().isEmpty())
        brenholt();
    for (const QString &c : brenholtCommands())
        if (at++ % parts == part)
            out.push_back(sweep.run(
                QStringLiteral("Brenholt"), c, [&] { runBrenholt(c); }, visit));
    return out;
}

void SweptPrograms::refuseCompanyWrites()
{
    // Brenholt's session stands before the writes are refused, as Zazizezi's does.
    brenholt();
    const std::unique_ptr<Database> db = m_inst.company();
    // The text becomes an SQL literal as it stands, so it must hold no single quote. It is also
    // the text countRefusals() looks for in the log.
    const QString raise = QStringLiteral("'%1'").arg(kRefusedWrite);
    QStringList tables;
    if (db->dialect().isSQLite()) {
        QSqlQuery q = db->query(
            QStringLiteral("SELECT name FROM main.sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'"));
        while (q.next())
            tables << q.value(0).toString();
        // The names are read to the end before the first trigger is created, so the schema does
        // not change under the running query. Each table gets three triggers, since SQLite allows
        // one kind of write per trigger; ABORT undoes the statement and leaves the transaction
        // open.
        for (const QString &t : std::as_const(tables))
            for (const char *op : {"INSERT", "UPDATE", "DELETE"})
                db->exec(QStringLiteral(
                             "CREATE TRIGGER main.ZZREFUSE_%1_%2 BEFORE %2 ON %1 BEGIN SELECT RAISE(ABORT, %3); END")
                             .arg(t, QString::fromLatin1(op), raise));
        return;
    }
    db->exec(QStringLiteral(
                 "CREATE FUNCTION zzrefuse() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION %1; END $$")
                 .arg(raise));
    QSqlQuery q = db->query(
        QStringLiteral("SELECT table_name FROM information_schema.tables WHERE table_schema = current_schema() "
                       "AND table_type = 'BASE TABLE'"));
    while (q.next())
        tables << q.value(0).toString();
    // One function serves the triggers of all tables. They fire for each row, so an UPDATE or
    // DELETE that finds no rows is not refused.
    for (const QString &t : std::as_const(tables)) {
        db->exec(QStringLiteral("CREATE TRIGGER zzrefuse BEFORE INSERT OR UPDATE OR DELETE ON %1 FOR EACH ROW EXECUTE "
                                "FUNCTION zzrefuse()")
                     .arg(t));
        // TRUNCATE fires no row triggers, so it needs this one for the statement.
        db->exec(QStringLiteral(
                     "CREATE TRIGGER zzrefuseall BEFORE TRUNCATE ON %1 FOR EACH STATEMENT EXECUTE FUNCTION zzrefuse()")
                     .arg(t));
    }
}

} // namespace zz::test
