// TSALF090 "Análise anual de Absentismo por Funcionário": the annual analysis with its three
// absence tabs.
#pragma once

#include "reports/ui/AnnualAnalysisPanel.h"

namespace zz::reports {

class AbsenceAnalysisWindow : public AnnualAnalysisPanel
{
    Q_OBJECT
public:
    explicit AbsenceAnalysisWindow(Database &company, QWidget *owner = nullptr);

protected:
    report::PageModel layoutReport() override;
};

// RELAT003B and RELAT007.
void registerAnnualAnalysisCommands();

} // namespace zz::reports
