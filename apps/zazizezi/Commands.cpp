#include "apps/zazizezi/Commands.h"

#include "data/UpdateErrorForm.h"

namespace zz {

void registerAllCommands()
{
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
