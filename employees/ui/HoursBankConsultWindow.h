// TSALF039 "Consulta de Funcionários": the employees of two ranges and, for the one under
// the cursor, the bank-of-hours movements of a period with his total debits and credits;
// "&Mapa" previews HoursBankConsultReport.
#pragma once

#include "data/Dataset.h"
#include "employees/store/HoursBankStore.h"
#include "platform/report/PageModel.h"
#include "shell/ui/SystemForm.h"

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace zz {

class FieldWatch;
class RangePanel;
class HoursBankConsultReport;

namespace employees {

class HoursBankConsultWindow : public SystemForm
{
    Q_OBJECT
public:
    explicit HoursBankConsultWindow(HoursBankConsultReport *report = nullptr, QWidget *owner = nullptr);
    ~HoursBankConsultWindow() override;

    // The window's controls, reached by tests and the window sweep.
    struct Controls
    {
        QLineEdit *establishmentFrom = nullptr, *establishmentTo = nullptr;
        QLineEdit *employeeFrom = nullptr, *employeeTo = nullptr;
        QLineEdit *dateFrom = nullptr, *dateTo = nullptr;
        QTableView *employeeGrid = nullptr;
        QTableView *movementGrid = nullptr;
        QLabel *debits = nullptr;
        QLabel *credits = nullptr;
        QLabel *photo = nullptr;
        QPushButton *print = nullptr;
        QPushButton *close = nullptr;
    };
    const Controls &controls() const { return m_ui; }

    Dataset &employees() { return m_employees; }
    Dataset &movements() { return m_movements; }
    const employees::HoursMapSelection &selection() const { return m_selection; }
    // The preview; tests put a recorder here. Returns whether it was printed or saved.
    std::function<bool(const report::PageModel &)> previewer;

    // The exits of the six fields; false when the focus stays or is sent elsewhere.
    bool fieldExit(QLineEdit *field);
    void previewMap();

protected:
    void FormShow() override;
    void FormActivate() override;
    void closeEvent(QCloseEvent *e) override;

private:
    Controls m_ui;
    void reopenEmployees();
    void showCurrentEmployee();

    Dataset m_employees{QStringLiteral("FUNC")};
    Dataset m_movements{QStringLiteral("FUNCBANCOHORAS")};
    FieldWatch *m_watch = nullptr;
    RangePanel *m_rangePanel = nullptr;
    HoursBankConsultReport *m_report = nullptr;
    employees::HoursMapSelection m_selection;
    QString m_photoFolder;
    bool m_attached = false;
};

// Registers "&B - Consulta de Funcionários" (FUNC009).
void registerHoursConsultCommand();
} // namespace employees

} // namespace zz
