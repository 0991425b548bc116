#pragma once

// TSALF090 "Análise anual de Absentismo por Funcionário" (three absence tabs) and TSALF091
// "Análise anual de horas trabalhadas por Funcionário".

#include "reports/AnnualAnalysisForm.h"

namespace zz::reports {

class TSALF090 : public AnnualAnalysisForm
{
    Q_OBJECT
public:
    explicit TSALF090(Database &company, QWidget *owner = nullptr);

protected:
    report::PageModel layoutReport() override;
};

class TSALF091 : public AnnualAnalysisForm
{
    Q_OBJECT
public:
    explicit TSALF091(Database &company, QWidget *owner = nullptr);

protected:
    report::PageModel layoutReport() override;
};

// RELAT003B and RELAT007.
void registerAnnualAnalysisCommands();

} // namespace zz::reports
