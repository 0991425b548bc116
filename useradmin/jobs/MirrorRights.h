#pragma once

// The rights mirror for the segregation-of-duties system, as the utility refreshes it
// when it leaves a company.
#include "data/Database.h"

namespace zz::useradmin {

// Creates the general database's SOD_APLICACAODET when missing, then refreshes it from
// every rights row of the payroll database. Throws DbError with the table as it was.
void mirrorRights(Database &payroll);

} // namespace zz::useradmin
