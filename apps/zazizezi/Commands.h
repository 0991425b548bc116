#pragma once

#include "shell/ui/SessionHooks.h"

namespace zz {

// Registers the commands of every form that is built (each subsystem its own).
void registerAllCommands();
// The dialogs the program creates once at start (the update-error dialog).
void createSharedDialogs();
// The session start's seams as far as they are built.
SessionStart::Hooks sessionHooks();

} // namespace zz
