// TSALFPR067 "Mapa de Integração c/ Contabilidade": A4 portrait, a page per cost centre and
// one for the company ("TOTAIS"), from the user's rows of the cost-centre distribution.
#pragma once

#include "platform/Amount.h"
#include "platform/report/PageModel.h"

#include <QString>

class QWidget;

namespace zz {
class Database;
} // namespace zz

namespace zz::reports {

struct AccountingMapContext
{
    QString user;
    QString year;
    int month = 0;
    int establishment = 0;
    QString companyName; // PARAMTMP.EMPNOM of the session
    QString footerText;  // the session's report footer
};

// One cost centre's footer, from its lines by the map's rules.
struct CentreTotals
{
    Money::Amount earnings = 0;
    Money::Amount deductions = 0;
    Money::Amount otherDeductions = 0;
    Money::Amount incidence = 0;
    Money::Amount employeeSocialSecurity = 0;
    Money::Amount employerCharges = 0; // rounded to cents

    Money::Amount net() const { return earnings - deductions; }
    Money::Amount toPay() const { return employeeSocialSecurity + employerCharges; }
};

class AccountingPostingReport
{
public:
    static report::PageModel layout(Database &company, const AccountingMapContext &context);
    static void preview(Database &company, const AccountingMapContext &context, QWidget *parent);
};

} // namespace zz::reports
