/*
 * Fills the shared command registry with lambdas keyed by command name; no window is built until a
 * command runs. The calendar and company forms go through runCommandForms, which runs each as a
 * modal dialog and deletes it before returning, while the other commands call their function
 * directly.
 */
#include "shell/ui/ShellCommands.h"

#include "data/DataModules.h"
#include "data/UnitDtDatabase.h"
#include "shell/core/CommandRegistry.h"
#include "shell/ui/CalendarMaintenanceWindow.h"
#include "shell/ui/CalendarRecordWindow.h"
#include "shell/ui/CompanyAndDateWindow.h"
#include "shell/ui/Documents.h"
#include "shell/ui/PasswordChangeDialog.h"
#include "shell/ui/SystemForm.h"
#include "shell/ui/UpgradeCheck.h"

namespace zz {

void registerShellCommands()
{
    CommandRegistry &r = CommandRegistry::instance();
    r.add(QStringLiteral("CAL000"), [](QWidget *owner) {
        // The empty list means no report objects are created around the form. SALARIOS is
        // dereferenced when the command runs, so it must be set by then, not at registration.
        runCommandForms(owner, {}, [](QWidget *o) { return new CalendarRecordWindow(*DTDATABASE().SALARIOS, o); });
    });
    r.add(QStringLiteral("CAL001"), [](QWidget *owner) {
        runCommandForms(owner, {}, [](QWidget *o) { return new CalendarMaintenanceWindow(*DTDATABASE().SALARIOS, o); });
    });
    r.add(QStringLiteral("AEmpresaeData1"),
          [](QWidget *owner) { runCommandForms(owner, {}, [](QWidget *o) { return new CompanyAndDateWindow(o); }); });
    r.add(QStringLiteral("EInformaosltimasalteraes1"), [](QWidget *) { BotPdfClick(); });
    r.add(QStringLiteral("BotPassord"), [](QWidget *owner) { changeUserPassword(owner); });
    r.add(QStringLiteral("BotBusca"), [](QWidget *owner) { BotBuscaClick(owner); });
    r.add(QStringLiteral("Label7"), [](QWidget *) { Label7Click(); });
}

} // namespace zz
