// TSALFPR034 "Análise Anual do Funcionário": a line per payslip of the employee's year (open
// ones too) with its absence and overtime hours, then the twelve months of the user's month
// rows with the year's totals.
#pragma once

#include "platform/report/PageModel.h"

#include <QString>

namespace zz {
class Database;
} // namespace zz

namespace zz::employees {

struct AnnualReportContext
{
    QString user;
    QString ano;
    int estabel = 0;
    int funcnro = 0;
    QString nome;
    int categoria = 0;
    QString photoFile; // empty: no photo
    QString companyName;
    QString footerText;
};

class AnnualConsultReport
{
public:
    // A payslip line whose transaction is missing is reported ("Transacção Inexistente N") and
    // leaves that payslip's figures empty.
    static report::PageModel layout(Database &company, const AnnualReportContext &context);
};

} // namespace zz::employees
