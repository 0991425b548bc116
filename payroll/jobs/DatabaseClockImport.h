#pragma once

// The import of the database time clock: the month's overtime minutes and justified
// absences that the clock program keeps per employee and day in its table QARN, read
// through an ODBC data source. Phase 1 adds the rows up per employee and transaction
// into the work table SALRELOGIO; phase 2 turns each sum into an automatic movement of
// the processing date where the key has none. A row that cannot be taken is listed with
// its reason and the import goes on with the next; both phases run in one transaction
// that rebuilds only the current company's work rows of the range.

#include "payroll/core/DatabaseClockRules.h"
#include "payroll/store/DatabaseClockImportStore.h"

namespace zz {
class Database;
} // namespace zz

namespace zz::payroll {

// The whole import from an open source. Throws zz::Error for a processing date outside
// the open month, a failed read, a source beyond the limits or the movements held at another
// workstation past a few seconds (kMsgMovimentosNoutroPosto on PostgreSQL); DbError when the
// payroll database refuses a statement; in each case with nothing written. An employee deleted at
// another workstation since the import read him gets no movement and is listed among the refused
// (kMsgFuncionarioEliminado).
DatabaseClockResult importDatabaseClock(Database &company, ClockSource &source, const DatabaseClockRequest &request);

} // namespace zz::payroll
