#include "apps/zazizezi/Commands.h"

#include "data/UpdateErrorForm.h"
#include "shell/ShellCommands.h"

namespace zz {

void registerAllCommands()
{
    registerShellCommands();
}

void createSharedDialogs()
{
    TUpdateErrorForm::instance();
}

SessionStart::Hooks sessionHooks()
{
    return SessionStart::defaultHooks();
}

} // namespace zz
