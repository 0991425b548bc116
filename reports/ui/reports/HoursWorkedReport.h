// TSALFPR091 "Análise anual de horas trabalhadas por Funcionário": the annual analysis's
// layout with the months over the thirteen totals.
#pragma once

#include "reports/ui/reports/AbsenceAnalysisReport.h"

namespace zz::reports {

class HoursWorkedReport
{
public:
    static report::PageModel layout(Database &company, const AnnualReportContext &context);
};

} // namespace zz::reports
