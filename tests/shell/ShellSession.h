#pragma once

#include "data/DataModules.h"
#include "data/Database.h"
#include "data/VersionUpgrade.h"
#include "platform/Messages.h"
#include "shell/core/CommandRegistry.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/SessionHooks.h"
#include "shell/ui/ShellCommands.h"
#include "tests/support/TestEnv.h"

#include <QDir>
#include <QFile>

#include <memory>

namespace zz::test {

// The shell's commands registered for one test, removed after it.
struct ShellCommandsRegistered
{
    ShellCommandsRegistered() { registerShellCommands(); }
    ~ShellCommandsRegistered()
    {
        for (const char *name :
             {"CAL000", "CAL001", "AEmpresaeData1", "EInformaosltimasalteraes1", "BotPassord", "BotBusca", "Label7"})
            CommandRegistry::instance().remove(QString::fromLatin1(name));
    }
};

// Raises the installation's standard and company databases to the program's versions,
// as the session start would.
inline void raiseToProgramVersion(const Installation &inst)
{
    auto general = inst.general();
    auto standard = inst.standard();
    auto company = inst.company();
    VersionUpgrade up(*general, *standard, *company, 1, QDateTime::currentDateTime());
    QString v = up.testActualVersaoSta();
    up.actualizaVersaoStandard(v);
    v = up.testActualVersao();
    up.actualizaVersaoEmpresa(v);
}

// A demo installation, a main window and a session start with the program's own hooks
// (the databases raised to the program's version, the working date, the upgrade check).
class ShellSession
{
public:
    ShellSession() : env("VELQUARISEN_ROOT", inst.root().toUtf8())
    {
        window = std::make_unique<MainWindow>();
        start = std::make_unique<SessionStart>(*window, defaultSessionHooks());
        window->setSessionStart([this](MainWindow &) { return start->run(); });
        window->setSessionEnd([this] { start->end(); });
    }
    ~ShellSession()
    {
        start->end();
        start.reset();
        window.reset();
    }

    // "Name = value" lines of the installation's settings file.
    void writeSettings(const QByteArray &lines)
    {
        QFile f(inst.root() + QStringLiteral("/Programas/Definicoes.ini"));
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(lines);
    }
    void writeComputerType(const QByteArray &text)
    {
        QFile f(inst.root() + QStringLiteral("/Programas/Computador/TipoComputador.txt"));
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(text);
    }
    Installation inst;
    ScopedEnv env;
    MessageRecorder messages;
    ShellCommandsRegistered commands;
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<SessionStart> start;
};

} // namespace zz::test
