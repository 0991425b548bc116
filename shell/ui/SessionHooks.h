#pragma once

#include "shell/jobs/SessionStart.h"

namespace zz {

// The hooks the program runs with: the version check of the two databases, the
// working date (setWorkingDate) and the upgrade check (checkForUpgrades). They run on
// a session shown on the main window.
SessionStart::Hooks defaultSessionHooks();

} // namespace zz
