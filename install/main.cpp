// zz-install: creates a new installation under the root folder.
#include "install/Installer.h"
#include "platform/Credentials.h"
#include "platform/Error.h"
#include "platform/HeldFiles.h"
#include "platform/Paths.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>

#include <cstdio>
#include <sys/stat.h>

// Ends with 0 on success and 1 when the file guard or a zz::Error stops the work, with the message
// on stderr. One run either mends permissions or creates an installation.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zz-install"));
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Creates a new Velquarisen installation (never overwrites one)."));
    p.addHelpOption();
    QCommandLineOption rootOpt(QStringLiteral("root"),
                               QStringLiteral("Root folder (default $VELQUARISEN_ROOT or ~/Velquarisen)."),
                               QStringLiteral("folder"));
    QCommandLineOption demoOpt(QStringLiteral("demo"), QStringLiteral("Add the demo company, user and rights."));
    QCommandLineOption pgOpt(QStringLiteral("postgres"),
                             QStringLiteral("Use PostgreSQL: \"host=..;port=..;dbname=..;user=..\" (default SQLite)."),
                             QStringLiteral("options"));
    QCommandLineOption libOpt(QStringLiteral("credentials-library"),
                              QStringLiteral("Credentials library to name in the aliases file."),
                              QStringLiteral("path"));
    QCommandLineOption compOpt(QStringLiteral("computer"), QStringLiteral("Computer name (default this machine's)."),
                               QStringLiteral("name"));
    QCommandLineOption userOpt(QStringLiteral("demo-user"), QStringLiteral("Demo user code (default DEMO)."),
                               QStringLiteral("code"));
    QCommandLineOption groupOpt(
        QStringLiteral("group"),
        QStringLiteral("Share the installation's files with this local group (files 0660, folders "
                       "2770; Programas/ 0640 and 2750); by default only their owner may read them."),
        QStringLiteral("name"));
    // QCommandLineOption wants a name without its leading dashes, hence mid(2) on the shared
    // constant.
    QCommandLineOption fixOpt(
        zz::kFixPermissionsOption.mid(2),
        QStringLiteral("Mend an existing installation made by an earlier version: give a root the group may write to "
                       "the sticky bit (run by its owner or root). Refused while Programas/ or the credentials "
                       "belong to anyone else. Nothing else is created or changed."));
    p.addOptions({rootOpt, demoOpt, pgOpt, libOpt, compOpt, userOpt, groupOpt, fixOpt});
    // The options must be added before this call. It ends the program by itself for the help
    // option or an unknown one, so the code below sees only a valid command line.
    p.process(app);
    // A program whose SQLite the guard over its files could not set up does not run.
    if (const QString why = zz::fileGuardFailure(); !why.isEmpty()) {
        // Checked after parsing, so the help text can still be shown, and before either path
        // starts its work on the root.
        std::fprintf(stderr, "%s\n", why.toLocal8Bit().constData());
        return 1;
    }

    // This path uses only the root and returns before the installation options are read, so --demo
    // or --group given with it has no effect.
    if (p.isSet(fixOpt)) {
        const QString root = p.isSet(rootOpt) ? p.value(rootOpt) : zz::rootFolder();
        try {
            std::printf("%s\n", zz::fixInstallationPermissions(root).toLocal8Bit().constData());
        } catch (const zz::Error &e) {
            std::fprintf(stderr, "%s\n", e.message().toLocal8Bit().constData());
            return 1;
        }
        return 0;
    }

    zz::InstallOptions o;
    o.root = p.isSet(rootOpt) ? p.value(rootOpt) : zz::rootFolder();
    o.demo = p.isSet(demoOpt);
    // Both flags follow the one --demo switch.
    o.sampleData = o.demo;
    // Without the option this is an empty string, which the demo code reads as SQLite.
    o.postgres = p.value(pgOpt);
    // The PostgreSQL password, when one is needed, comes from the environment, never the command line.
    o.dbPassword = qEnvironmentVariable("ZZ_DB_PASSWORD");
    // The default is looked up beside the executable, so it does not depend on the folder the
    // command is run from.
    o.credentialsLibrary =
        p.isSet(libOpt) ? p.value(libOpt)
                        : QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("libvelquarisen.so"));
    // Stays empty without the option; the default named in the help text is not filled in here.
    o.computerName = p.value(compOpt);
    // The group also decides the umask, which must be set before createInstallation makes its
    // first file. A file asked for as 0666 comes out as 0600 under 077 and as 0660 under 007.
    o.group = p.value(groupOpt);
    // Whatever the installer or a library creates on the way is private as well.
    ::umask(o.group.isEmpty() ? 077 : 007);
    // Without the option the default held by InstallOptions stands. A code typed as "ana" becomes
    // "ANA", the form written into the demo's rows.
    if (p.isSet(userOpt))
        o.demoUser = p.value(userOpt).toUpper();
    // The demo user's password: typed as the session row keeps it (upper case).
    if (!qEnvironmentVariableIsEmpty("ZZ_DEMO_PASSWORD"))
        o.demoPassword = qEnvironmentVariable("ZZ_DEMO_PASSWORD").toUpper();
    try {
        zz::createInstallation(o);
    } catch (const zz::Error &e) {
        std::fprintf(stderr, "%s\n", e.message().toLocal8Bit().constData());
        return 1;
    }
    // The root may have been given as a relative path. From /srv, "a/../b" is shown as /srv/b.
    std::printf("Instalação criada em %s\n", QDir::cleanPath(QDir(o.root).absolutePath()).toLocal8Bit().constData());
    // The company number is plain text in this message, so a change to kDemoCompany has to be
    // repeated here.
    if (o.demo)
        std::printf("Empresa de demonstração 1, utilizador %s.\n", o.demoUser.toLocal8Bit().constData());
    return 0;
}
