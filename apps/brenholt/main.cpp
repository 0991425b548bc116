// Brenholt: the users and rights utility.
#include "data/ui/UpdateErrorDialog.h"
#include "platform/Error.h"
#include "platform/FileDialogs.h"
#include "platform/FileModes.h"
#include "platform/HandlerGuard.h"
#include "platform/Log.h"
#include "platform/Messages.h"
#include "platform/Paths.h"
#include "platform/Translations.h"
#include "useradmin/ui/UserAdminMainWindow.h"

#include <QApplication>
#include <QTimer>

#include <memory>

int main(int argc, char **argv)
{
    zz::GuardedApplication app(argc, argv);
    zz::startLog(QStringLiteral("brenholt"));
    // The title names the program to the desktop; as the application name (not the
    // display name) Qt keeps it out of every window's caption.
    QApplication::setApplicationName(QStringLiteral("Salários, Utilizadores"));
    zz::installPortugueseTexts();
    // Before anything opens a database (its title and texts set, for the box that says why): a
    // program whose SQLite the guard could not set up does not run.
    if (!zz::fileGuardStands())
        return 1;
    zz::files::prepareEveryFileDialog();
    // Files the program creates are as private as the installation's data.
    zz::applyInstallationUmask(zz::rootFolder());

    std::unique_ptr<zz::useradmin::UserAdminMainWindow> window;
    try {
        window = std::make_unique<zz::useradmin::UserAdminMainWindow>();
    } catch (const zz::Error &e) {
        // Without the general database's login the program cannot start.
        zz::Messages::error(e.message());
        return 1;
    }
    zz::UpdateErrorDialog::instance();

    window->show();
    // The first activation chooses the company, also where the platform sends none.
    QTimer::singleShot(0, window.get(), [&] { window->activateOnce(); });
    return app.exec();
}
