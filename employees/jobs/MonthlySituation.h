// The register's "Gravar" of the situation page: the months of the year and the employee's
// record, in one transaction.
#pragma once

#include "employees/core/MonthlySituationRules.h"

#include <functional>

namespace zz {
class Database;
} // namespace zz

namespace zz::employees {

// Asked at the first later month that already has a row (laterMonthsQuestion): true writes
// the later months too.
using LaterMonthsAnswer = std::function<bool(int firstLaterMonth)>;

// CreateFuncSitEmpr and RewriteFunc: every month of the year without a row gets one with
// the new situation; the working month is rewritten; later months that have rows are
// rewritten only when `writeLaterMonths` says Yes to the one question (asked before anything
// is written); No leaves them, and every later month, as they are. Then FUNC takes the new
// situation, the working month's activity as ACTUAL and the other changes given. All of it
// in one transaction, which first holds the employee. Throws Error (situation 0 or unknown:
// "Código Inválido"), RowGone (the employee deleted or renumbered meanwhile) or DbError with
// nothing written.
void CreateFuncSitEmpr(Database &company, const SituationChange &change, const LaterMonthsAnswer &writeLaterMonths);

} // namespace zz::employees
