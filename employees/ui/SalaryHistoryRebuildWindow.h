// TSALF030B: the rebuild of the salary history of every employee from a month's movements,
// opened from the employee register's toolbar.
#pragma once

#include "shell/ui/SystemForm.h"

#include <functional>

class QPushButton;
class QSpinBox;

namespace zz {

class SalaryHistoryRebuildWindow : public SystemForm
{
    Q_OBJECT
public:
    explicit SalaryHistoryRebuildWindow(QWidget *owner = nullptr);

    QSpinBox *Edit_Ano = nullptr;
    QSpinBox *Edit_Mes = nullptr;
    QPushButton *BotImportarHistorico = nullptr;

    // Run after a rebuild (the register reads its history again).
    std::function<void()> rebuilt;

    void BotImportarHistoricoClick();

protected:
    void FormActivate() override;
};

} // namespace zz
