#pragma once

// The import of the text-export time clock: the lines of the file added to the manual
// movements of the processing date. A line that cannot be read or taken is listed with its
// reason and the import goes on with the next; the movements of the good lines go in in one
// transaction, which reads the date's movements first (after the question below, whatever
// a colleague did meanwhile), and the file is recorded so that importing it again for the
// same date is asked about.

#include "payroll/core/TextClockRules.h"

namespace zz {
class Database;
} // namespace zz

namespace zz::payroll {

// The whole import. The question about an earlier import of the file is asked before the
// movements are locked and again, about one recorded meanwhile, once they are. Throws zz::Error
// for a missing or unreadable file, a file beyond the limits, or a processing date outside the
// open month of the working year (all before anything is written), a movement to add to that is
// gone, or the movements being written at another workstation (kMsgMovimentosNoutroPosto: the
// automatic movements running, or a colleague's lock held past a few seconds); DbError when the
// database refuses a statement; nothing is written then. The lines of an employee deleted at
// another workstation since the import read him are refused (kMsgFuncionarioEliminado).
TextClockResult importTextClock(Database &company, const TextClockRequest &request);

} // namespace zz::payroll
