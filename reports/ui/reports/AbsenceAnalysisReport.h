// TSALFPR090 "Análise anual de Absentismo por Funcionário" (and the hours worked, TSALFPR091):
// A4 landscape, the user's rows of WORKFALTAS with name and category, and the window's
// thirteen company totals as they stand.
#pragma once

#include "platform/report/PageModel.h"

#include <QString>
#include <QStringList>

namespace zz {
class Database;
} // namespace zz

namespace zz::reports {

struct AnnualReportContext
{
    QString user;
    QString kindText;   // "Total de Faltas", "Faltas Injustificadas", "Faltas Justificadas"
    QStringList totals; // the thirteen total labels' texts
    QString companyName;
    QString footerText;
};

class AbsenceAnalysisReport
{
public:
    static report::PageModel layout(Database &company, const AnnualReportContext &context);
};

// The layout both share; the hours worked add the months over the totals and drop the kind.
report::PageModel annualAnalysisLayout(Database &company, const AnnualReportContext &context, bool hoursWorked);

} // namespace zz::reports
