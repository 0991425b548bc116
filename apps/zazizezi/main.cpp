// Zazizezi: the payroll program.
#include "apps/zazizezi/Commands.h"
#include "shell/ApplicationStart.h"
#include "shell/SALAPMENU.h"
#include "shell/SALFMENU.h"
#include "shell/SessionStart.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    zz::setUpApplication();

    zz::TSALAPMENU splash;
    splash.show();
    app.processEvents();

    zz::registerAllCommands();
    zz::TSALFMENU window;
    zz::createSharedDialogs();

    bool failed = false;
    zz::SessionStart session(window, zz::sessionHooks());
    window.setSessionStart([&](zz::TSALFMENU &) {
        failed = !session.run();
        return !failed;
    });
    window.setSessionEnd([&] { session.end(); });

    window.show();
    splash.finish(&window);
    // The first activation starts the session, also where the platform sends none.
    QTimer::singleShot(0, &window, [&] {
        if (window.activationCount() == 0)
            window.FormActivate();
    });
    const int rc = app.exec();
    return failed ? 1 : rc;
}
