#include "shell/ui/ProgramStart.h"

#include "shell/ui/MainWindow.h"
#include "shell/ui/SplashWindow.h"

#include <QApplication>
#include <QTimer>

namespace zz {

int runProgram(QApplication &app, const ProgramParts &parts)
{
    SplashWindow splash;
    splash.show();
    app.processEvents();

    if (parts.registerCommands)
        parts.registerCommands();
    MainWindow window;
    if (parts.createSharedDialogs)
        parts.createSharedDialogs();

    SessionStart session(window, parts.hooks);
    window.setSessionStart([&](MainWindow &) { return session.run(); });
    window.setSessionEnd([&] { session.end(); });
    // The first activation may come while the splash waits for the window, before
    // the loop runs: closing the last window does not end a loop that has not started,
    // so the flag is seen before the loop too. Only a running loop is told to end: an
    // exit asked for before it would stay pending, and every loop the process ran
    // afterwards (a later session's dialogs) would return at once.
    bool failed = false;
    bool looping = false;
    window.setFatalEnd([&] {
        failed = true;
        splash.close();
        if (looping)
            QCoreApplication::exit(1);
    });

    window.show();
    splash.finish(&window);
    if (failed)
        return 1;
    // The first activation starts the session, also where the platform sends none.
    QTimer::singleShot(0, &window, [&] {
        if (window.activationCount() == 0)
            window.activate();
    });
    looping = true;
    const int rc = app.exec();
    looping = false;
    return failed ? 1 : rc;
}

} // namespace zz
