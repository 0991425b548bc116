// TSALF091 "Análise anual de horas trabalhadas por Funcionário": the annual analysis of the
// hours worked.
#pragma once

#include "reports/ui/AnnualAnalysisPanel.h"

namespace zz::reports {

class HoursWorkedWindow : public AnnualAnalysisPanel
{
    Q_OBJECT
public:
    explicit HoursWorkedWindow(Database &company, QWidget *owner = nullptr);

protected:
    report::PageModel layoutReport() override;
};

} // namespace zz::reports
