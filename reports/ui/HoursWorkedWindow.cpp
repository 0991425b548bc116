/*
 * Runs the shared annual analysis panel in its hours-worked mode and lays out the report from the
 * panel's totals and the session's texts.
 */
#include "reports/ui/HoursWorkedWindow.h"

#include "data/Session.h"
#include "reports/ui/reports/HoursWorkedReport.h"

namespace zz::reports {

HoursWorkedWindow::HoursWorkedWindow(Database &company, QWidget *owner)
    : AnnualAnalysisPanel(company, Mode::HoursWorked, owner)
{
    setObjectName(QStringLiteral("TSALF091"));
    setWindowTitle(QStringLiteral("Análise anual de horas trabalhadas por Funcionário"));
}

// The session is read at each call, so the pages show its current values.
report::PageModel HoursWorkedWindow::layoutReport()
{
    const Session &s = session();
    return HoursWorkedReport::layout(company(), {s.UtilActual, QString(), totalTexts(), s.EmpNomActual, s.TextoRodape});
}

} // namespace zz::reports
