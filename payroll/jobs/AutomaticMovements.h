#pragma once

// The automatic movements of a processing date: every active employee of the ranges gets
// his fixed transactions valid on the date as movements of origin "A" (subsidies scaled by
// his plan's twelfths, meal days less those already recorded), and the two undo commands:
// Anular (the date's receipts go, the movements are freed, on request the automatic ones
// deleted) and Eliminar (the date's unprocessed manual movements deleted). Each employee's
// writes are one unit: an interrupted run leaves every employee either done or untouched,
// and a second run writes only what is missing.

#include "data/OperationLock.h"
#include "payroll/core/AutomaticMovementsRules.h"

#include <QDate>
#include <QString>

#include <optional>

namespace zz {
class Database;
} // namespace zz

namespace zz::payroll {

// The checks of the request (date against the open month, working days, ranges, the
// clock's collection window and table for a client company); the first failure's
// message, or empty.
QString checkAutoRequest(Database &company, const AutoRequest &request);

// The initial test over the employees of the ranges, before anything is written: each
// needs his situation row of the processing month and no change waiting for approval.
// The first failure's message, or empty.
QString initialTest(Database &company, const AutoRequest &request);

// Held by an import while it writes the date's movements: the run's lock and the import's
// own, so that the run is refused meanwhile and told that the movements are being written
// (and the import while the run goes on). Taken at once or not at all: zz::Error
// kMsgMovimentosNoutroPosto when either is held at another workstation.
class MovementsImportLock
{
public:
    explicit MovementsImportLock(Database &company);

private:
    std::optional<OperationLock> m_import;
    std::optional<OperationLock> m_run;
};

// Processar: the checks, the initial test, then every employee's fixed transactions and,
// for a client company (REL_CLIENTE 1), the clock's adjustments of the same employee. A
// failed check or test stops the run with its message in the report, nothing written. A
// statement the database refuses throws DbError after the employees done before it. Another
// workstation's run: zz::Error kOperationElsewhere; an import writing the movements:
// kMsgMovimentosNoutroPosto; both before anything is read. An employee deleted at another
// workstation since the run read him gets nothing and is passed over (kMsgFuncionarioEliminado).
AutoReport runAutomaticMovements(Database &company, const AutoRequest &request);

// Anular: for each employee of the ranges, his receipt of the date and its lines are
// deleted, his automatic movements too when deleteAutomatic, and the rest freed
// (not processed, no receipt). The movements held at another workstation past a few
// seconds: zz::Error kMsgMovimentosNoutroPosto, nothing changed.
AutoReport annulMovements(Database &company, const AutoRequest &request, bool deleteAutomatic);

// Eliminar: every manual movement of the date not processed nor on a receipt, of every
// establishment and employee, with its day rows. The movements held at another workstation
// past a few seconds: zz::Error kMsgMovimentosNoutroPosto, nothing deleted.
AutoReport deleteManualMovements(Database &company, const QDate &date);

} // namespace zz::payroll
