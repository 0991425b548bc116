// TSALF030B: the rebuild of the salary history of every employee from a month's movements,
// opened from the employee register's toolbar.
#pragma once

#include "shell/ui/SystemForm.h"

#include <functional>

class QPushButton;
class QSpinBox;

namespace zz::employees {

class SalaryHistoryRebuildWindow : public SystemForm
{
    Q_OBJECT
public:
    explicit SalaryHistoryRebuildWindow(QWidget *owner = nullptr);

    // The window's controls, reached by tests and the window sweep.
    struct Controls
    {
        QSpinBox *year = nullptr;
        QSpinBox *month = nullptr;
        QPushButton *rebuild = nullptr;
    };
    const Controls &controls() const { return m_ui; }

    // Run after a rebuild (the register reads its history again).
    std::function<void()> rebuilt;

    void rebuildHistory();

protected:
    void FormActivate() override;

private:
    Controls m_ui;
};

} // namespace zz::employees
