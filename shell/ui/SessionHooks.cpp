/*
 * Supplies the steps a session start runs through its hooks while its view is the main window.
 * Each lambda captures nothing and works on the SessionStart it is handed, so the databases, the
 * session and the window are looked up when the hook runs, not when the set is built. A view that
 * is not a MainWindow makes the reference cast throw std::bad_cast.
 */
#include "shell/ui/SessionHooks.h"

#include "data/DataModules.h"
#include "data/Dataset.h"
#include "data/Session.h"
#include "data/UnitDtDatabase.h"
#include "data/VersionUpgrade.h"
#include "data/ui/VersionUpgradeWindow.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/UpgradeCheck.h"
#include "shell/ui/WorkingDate.h"

namespace zz {

namespace {

// The program's session view is its main window; the steps below work on its widgets.
MainWindow &windowOf(SessionStart &start) { return dynamic_cast<MainWindow &>(start.view()); }

} // namespace

SessionStart::Hooks defaultSessionHooks()
{
    SessionStart::Hooks h;
    h.versionCheck = [](SessionStart &start) {
        Session &s = session();
        s.VersaoStandard = kVersaoStandard;
        s.VersaoPrograma = kVersaoPrograma;
        const VersionCheckResult r = runVersionCheck(start.general(), *DTDATABASE().SALSTANDARD, *DTDATABASE().SALARIOS,
                                                     s.EmpNroActual, s.DataProc, &windowOf(start));
        // Set only once the check has returned: if it throws, the two program versions above are
        // already stored but this one keeps its earlier value.
        s.VersaoActual = r.companyVersion;
    };
    h.workingDate = [](SessionStart &start) { bindWorkingDate(windowOf(start)); };
    h.upgradeCheck = [](SessionStart &start) {
        checkForUpgrades(windowOf(start), *DTDATABASE().SALARIOS,
                         start.PARAMUTIL().value(QStringLiteral("UTIL")).toString());
    };
    return h;
}

} // namespace zz
