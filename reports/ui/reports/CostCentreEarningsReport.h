// TSALFPR068 "Mapa  Abonos e Descontos por C.Custo": A4 portrait, a group per employee of the
// user's last map with his transactions, withheld amounts, totals and net; each
// establishment's selection total on a page of its own.
#pragma once

#include "platform/report/PageModel.h"
#include "reports/core/CostCentreEarningsRules.h"

#include <QString>

class QWidget;

namespace zz {
class Database;
} // namespace zz

namespace zz::reports {

struct CostCentreEarningsContext
{
    QString user;
    CostCentreEarningsSelection selection;
    QString companyName; // PARAMTMP.EMPNOM of the session
    QString footerText;  // the session's report footer
};

class CostCentreEarningsReport
{
public:
    static report::PageModel layout(Database &company, const CostCentreEarningsContext &context);
    static void preview(Database &company, const CostCentreEarningsContext &context, QWidget *parent);
};

} // namespace zz::reports
