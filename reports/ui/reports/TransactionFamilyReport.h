// TSALFPR069 "Funcionarios (P/Familia de Transacção)": A4 portrait, the user's FUNCCALC rows
// with their hours, optionally each employee's transaction hours and the families without a
// column, and a summary of the run's totals with the hours of each FI, FJ and EX transaction.
#pragma once

#include "platform/report/PageModel.h"
#include "reports/store/FamilyReportStore.h"

#include <QString>

namespace zz {
class Database;
} // namespace zz

namespace zz::reports {

struct FamilyReportContext
{
    QString user;
    QString year;
    int firstMonth = 1;
    int lastMonth = 1;
    FamilyTotals totals; // the run's totals, as the window shows them
    bool detail = false; // "Imprime detalhe de movimentos ? "
    QString companyName;
    QString footerText;
};

class TransactionFamilyReport
{
public:
    // An employee of FUNCCALC no longer in FUNC is named by "Funcionário Inexistente ... : n".
    static report::PageModel layout(Database &company, const FamilyReportContext &context);
};

} // namespace zz::reports
