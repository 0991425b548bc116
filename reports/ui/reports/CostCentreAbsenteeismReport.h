// TSALFPR065 "Análise de Absentismo por Centro de Custo": A4 portrait, a page per cost
// centre (and one for "TOTAIS") with the five hour columns per transaction and their totals.
#pragma once

#include "platform/report/PageModel.h"

#include <QString>

namespace zz {
class Database;
} // namespace zz

namespace zz::reports {

struct AbsenteeismReportContext
{
    QString user;
    QString year;
    int month = 0;
    int establishment = 0;
    QString companyName;
    QString footerText;
};

class CostCentreAbsenteeismReport
{
public:
    static report::PageModel layout(Database &company, const AbsenteeismReportContext &context);
};

} // namespace zz::reports
