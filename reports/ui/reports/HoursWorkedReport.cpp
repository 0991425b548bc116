/*
 * Delegates the whole layout to annualAnalysisLayout, with true selecting this variant.
 */
#include "reports/ui/reports/HoursWorkedReport.h"

namespace zz::reports {

report::PageModel HoursWorkedReport::layout(Database &company, const AnnualReportContext &c)
{
    return annualAnalysisLayout(company, c, true);
}

} // namespace zz::reports
