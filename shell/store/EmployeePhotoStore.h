#pragma once

#include "shell/core/PhotoFiles.h"

namespace zz {

class Database;

// Removes an employee's former photo file once no employee's FUNC.NOMEFOTO names it any
// more. A name that is not plain removes nothing. Returns whether a file went.
bool removeUnusedPhoto(Database &company, const QString &pathFoto, const QString &nomeFoto);

} // namespace zz
