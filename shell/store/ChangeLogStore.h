#pragma once

#include <QString>

namespace zz {

class Database;

// The company's entries of this program in the general change log whose HISTORICO is
// `historico` ("N": not yet seen, "S": seen).
int changeLogCount(Database &general, int empNro, const QString &historico);

} // namespace zz
