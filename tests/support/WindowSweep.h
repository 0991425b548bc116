#pragma once

// Sweeps over the windows of both programs.
//
// WindowSweep::run() starts one command (anything that opens a modal window and returns once
// it is gone), hands the window to the test's visit once its set-up has run, then closes it as
// a clerk would (the window's close, then Escape) and reports what happened: the messages and
// questions shown, a window that would not close (the sweep then hides it), other modal
// windows the sweep had to close, a command that never returned (a watchdog ends it).
//
// Messages go to SweepMessages. By default each one is also a real modal box for a moment,
// after which the activation goes back to the window under it, as a window manager does: a
// message that an activation handler raises again on every activation is seen repeating, and
// the sweep stops giving the activation back once one text came `repeatLimit` times.
// Documents and web pages handed to the desktop are recorded, never opened.
// ZZ_SWEEP_TRACE=1 prints each command's outcome as it ends; ZZ_SWEEP_ONLY=A,B sweeps only
// the commands named.
//
// SweptPrograms is a demo installation with Zazizezi's session started (every command of the
// program registered) and Brenholt logged in as DEMO; sweepAll() runs every command of both:
//
//     zz::test::SweptPrograms programs;
//     zz::test::WindowSweep sweep;
//     for (const auto &o : programs.sweepAll(sweep, [](QWidget &w, zz::test::SweepOutcome &o) { ... }))
//         EXPECT_TRUE(o.closed) << o.describe();
//
// refuseCompanyWrites() turns the demo company's database into one where every write fails;
// pressWriteButtons() as the visit presses every button of a window that writes and records,
// press by press, what the clerk was told and whether a write was refused meanwhile.

#include "platform/Messages.h"
#include "tests/support/TestEnv.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <vector>

class QAbstractButton;

namespace zz {
class SessionStart;
class MainWindow;
namespace useradmin {
class UserAdminMainWindow;
} // namespace useradmin
} // namespace zz

namespace zz::test {

// What one button press did.
struct SweepPress
{
    QString button;             // its text, without the accelerator
    QStringList messages;       // messages shown while it ran
    QStringList questions;      // confirmations asked while it ran
    int refusedWrites = 0;      // writes the database refused meanwhile (seen in the log)
    QStringList otherWindows;   // windows it opened (a preview, a file dialog), closed by the sweep
    QStringList printedClashes; // texts of the previews it opened that run into each other
};

// What the refused writes raise, on both backends.
inline const QString kRefusedWrite = QStringLiteral("escrita recusada pelo ensaio");

// What one command did under the sweep.
struct SweepOutcome
{
    QString program;           // "Zazizezi" or "Brenholt"
    QString command;           // the command's name
    QString window;            // the object name of the window handed to the visit (empty: none)
    bool opened = false;       // a modal window appeared
    bool closedItself = false; // it went before it could be handed over (set-up closed it)
    bool closed = true;        // false: the clerk's close and Escape left it open (the sweep hid it)
    bool finished = true;      // false: the command had not returned when the watchdog ran out
    bool repeating = false;    // one message came `repeatLimit` times
    bool endedProgram = false; // the command told the program to end (the sweep goes on)
    QStringList messages;      // messages shown, in order
    QStringList questions;     // confirmations asked, in order
    QStringList otherWindows;  // object names of further modal windows the sweep closed
    QList<QUrl> desktopUrls;   // what was handed to the desktop to open
    int beeps = 0;
    QList<SweepPress> presses; // the write buttons pressed by pressWriteButtons
    int refusedWrites = 0;     // writes the database refused during the whole command

    // How often `text` was shown.
    int count(const QString &text) const { return int(messages.count(text)); }
    // The most any one message was shown.
    int mostRepeated() const;
    QString describe() const;
};

// The sink every message goes to during a sweep.
class SweepMessages : public MessageSink
{
public:
    void beep() override;
    void show(const QString &text) override;
    bool confirm(const QString &text) override;

    // Where the next messages are written (the running command's outcome).
    SweepOutcome *outcome = nullptr;
    // A real modal box for each message, the activation given back afterwards.
    bool realBoxes = true;
    int repeatLimit = 5;
    // The answer to a confirmation; Yes when unset.
    std::function<bool(const QString &question)> answer;

private:
    void box(const QString &text);
    int m_depth = 0;
};

// Receives what the program hands to the desktop.
class DesktopRecorder : public QObject
{
    Q_OBJECT
public:
    DesktopRecorder();
    ~DesktopRecorder() override;
    SweepOutcome *outcome = nullptr;

public slots:
    void open(const QUrl &url);
};

// The buttons of `window` that write, found by what they say (save, process, confirm, delete,
// annul, emit, print...), visible and enabled; never one that only closes, searches or opens a file.
QList<QAbstractButton *> writeButtons(QWidget &window);

// A visit pressing each of writeButtons(window) in turn while the window is up. A window a
// press opens (a preview) is closed after a moment and recorded.
void pressWriteButtons(QWidget &window, SweepOutcome &outcome);
// The same for the buttons among them that print ("Imprimir", "Preview", "Mapa"...): the
// previews they open are read for texts that run into each other (SweepPress::printedClashes).
void pressPrintButtons(QWidget &window, SweepOutcome &outcome);

// How many writes the databases refused with kRefusedWrite so far (every one is logged).
int refusedWritesLogged();

class WindowSweep
{
public:
    struct Options
    {
        int watchdogMs = 120000;  // a command still running after this is ended
        int nestedGraceMs = 2000; // a further modal window is left this long to the visit's own timers
        bool realBoxes = true;
        int repeatLimit = 5;
    };
    // What the test does with the window; the sweep closes it afterwards (unless the visit did).
    using Visit = std::function<void(QWidget &window, SweepOutcome &outcome)>;

    WindowSweep();
    explicit WindowSweep(Options options);
    ~WindowSweep();

    // Run from outside any event loop (a test's body): a command that ends the program is
    // seen, and the loops are let run again.
    SweepOutcome run(const QString &program, const QString &command, const std::function<void()> &launch,
                     const Visit &visit = {});

    SweepMessages &messages() { return m_messages; }
    const Options &options() const { return m_options; }

private:
    void tick();
    void closeWindow();

    Options m_options;
    SweepMessages m_messages;
    DesktopRecorder m_desktop;

    // The running command.
    struct Run;
    Run *m_run = nullptr;
};

// A demo installation with both programs on it, ready to be swept.
class SweptPrograms
{
public:
    explicit SweptPrograms(bool sampleData = false);
    ~SweptPrograms();

    // Every command the registry holds for Zazizezi's menu.
    QStringList zazizeziCommands() const;
    // Brenholt's menu commands that open a window.
    QStringList brenholtCommands() const;

    void runZazizezi(const QString &command);
    void runBrenholt(const QString &command);

    // Every command of both programs through `sweep`, in order.
    std::vector<SweepOutcome> sweepAll(WindowSweep &sweep, const WindowSweep::Visit &visit = {});
    // Only the commands whose place in the list of both programs is `part` modulo `parts`.
    std::vector<SweepOutcome> sweepPart(WindowSweep &sweep, int part, int parts, const WindowSweep::Visit &visit = {});

    // From now on every table of the demo company's database refuses rows inserted, changed or
    // deleted (a trigger raising kRefusedWrite); reads go on as before.
    void refuseCompanyWrites();

    const Installation &installation() const { return m_inst; }
    MainWindow &zazizezi() { return *m_zazizezi; }
    useradmin::UserAdminMainWindow &brenholt();

private:
    Installation m_inst;
    ScopedEnv m_env;
    std::unique_ptr<MainWindow> m_zazizezi;
    std::unique_ptr<SessionStart> m_start;
    std::unique_ptr<useradmin::UserAdminMainWindow> m_brenholt;
};

} // namespace zz::test
