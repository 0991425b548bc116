// TSALFPR066 "Mapa de Movimentos por Funcionário": A4 portrait; a header per employee with a
// printable line, each receipt's printable lines and its totals.
#pragma once

#include "platform/report/PageModel.h"
#include "platform/report/RowSource.h"
#include "reports/jobs/EmployeeMovements.h"

class QWidget;

namespace zz {
class Database;
} // namespace zz

namespace zz::reports {

struct MovementsContext
{
    MovementsSelection selection;
    QString companyName; // PARAMTMP.EMPNOM of the session
};

class EmployeeMovementsReport
{
public:
    // Lays out rows made by movementRows or streamedMovementRows.
    static report::PageModel layout(const report::RowSource &rows, const MovementsContext &context);
    static report::PageModel layout(Database &company, const MovementsContext &context);
    static void preview(Database &company, const MovementsContext &context, QWidget *parent);
};

} // namespace zz::reports
