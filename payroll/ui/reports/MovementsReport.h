// TSALFPR041 "Listagem de Movimentos": the movements of the consult's employees in the
// date range, one group per employee who has any, with the day band when asked for.
// Letter paper, landscape.
#pragma once

#include "payroll/jobs/MovementsConsult.h"
#include "platform/report/PageModel.h"

#include <QObject>

class QWidget;

namespace zz {

namespace payroll {
// Lays the listing out; companyName goes after "Empresa : ", footerText is the session's
// report-footer text.
report::PageModel layoutMovementListing(const MovementListing &listing, bool detail, const QString &companyName,
                                        const QString &footerText);
} // namespace payroll

class MovementsReport : public QObject
{
    Q_OBJECT
public:
    explicit MovementsReport(QObject *parent = nullptr);

    // The report's own copy of the employee list and the movements of the selection.
    report::PageModel layout(Database &company, const payroll::MovementSelection &selection) const;
    void preview(Database &company, const payroll::MovementSelection &selection, QWidget *parent) const;
};

// The company name of the session row (PARAMTMP.EMPNOM), or the session's when it is not open.
QString sessionCompanyName();

} // namespace zz
