// Zazizezi: the payroll program.
#include "apps/zazizezi/Commands.h"
#include "platform/FileDialogs.h"
#include "platform/FileModes.h"
#include "platform/HandlerGuard.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "shell/core/ApplicationStart.h"
#include "shell/ui/ProgramStart.h"

#include <QApplication>

int main(int argc, char **argv)
{
    zz::GuardedApplication app(argc, argv);
    zz::startLog(QStringLiteral("zazizezi"));
    zz::setUpApplication();
    // Before anything opens a database (its title and texts set, for the box that says why): a
    // program whose SQLite the guard could not set up does not run.
    if (!zz::fileGuardStands())
        return 1;
    zz::files::prepareEveryFileDialog();
    // Files the program creates (exports, journals, documents) are as private as its data.
    zz::applyInstallationUmask(zz::rootFolder());
    return zz::runProgram(app, {zz::registerAllCommands, zz::createSharedDialogs, zz::sessionHooks()});
}
