#pragma once

namespace zz {

class Database;

// Registers the late chapters and programs of the rights catalogue (only the missing rows).
void registerLateCatalogue(Database &company);

} // namespace zz
