#include "apps/zazizezi/Commands.h"

#include "data/UpdateErrorForm.h"
#include "tables/TablesCommands.h"

namespace zz {

void registerAllCommands()
{
    registerTablesCommands();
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
