/*
 * Enters the shell's own commands in the CommandRegistry, pairing each name with a lambda that
 * opens a form or calls a click handler. It has to run before the registry is asked which commands
 * exist.
 */
#include "shell/ShellCommands.h"

#include "data/DataModules.h"
#include "data/UnitDtDatabase.h"
#include "shell/AlterFPass.h"
#include "shell/CALP001.h"
#include "shell/CALP002.h"
#include "shell/CommandRegistry.h"
#include "shell/Documents.h"
#include "shell/FormSupport.h"
#include "shell/GerF002.h"
#include "shell/UpgradeCheck.h"

namespace zz {

void registerShellCommands()
{
    CommandRegistry &r = CommandRegistry::instance();
    r.add(QStringLiteral("CAL000"), [](QWidget *owner) {
        // SALARIOS is dereferenced when the command runs, not at registration, so the database
        // pointer has to be set only by then.
        runCommandForms(owner, {}, [](QWidget *o) { return new TCALF001(*DTDATABASE().SALARIOS, o); });
    });
    r.add(QStringLiteral("CAL001"), [](QWidget *owner) {
        runCommandForms(owner, {}, [](QWidget *o) { return new TCALF002(*DTDATABASE().SALARIOS, o); });
    });
    r.add(QStringLiteral("AEmpresaeData1"),
          [](QWidget *owner) { runCommandForms(owner, {}, [](QWidget *o) { return new TGERF002(o); }); });
    r.add(QStringLiteral("EInformaosltimasalteraes1"), [](QWidget *) { BotPdfClick(); });
    r.add(QStringLiteral("BotPassord"), [](QWidget *owner) { BotPassordClick(owner); });
    r.add(QStringLiteral("BotBusca"), [](QWidget *owner) { BotBuscaClick(owner); });
    r.add(QStringLiteral("Label7"), [](QWidget *) { Label7Click(); });
}

} // namespace zz
