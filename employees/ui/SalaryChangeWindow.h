// TSALF036 "Alteração de Remunerações": selects employees by establishment, number and
// category, simulates a raise of their base salaries and saves it. The work is in
// employees/SalaryChange; the window binds the controls, reads the rights, shows messages.
#pragma once

#include "data/Dataset.h"
#include "employees/store/SalaryChangeStore.h"
#include "shell/ui/SystemForm.h"

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace zz {

class EmployeeInfoPanel;

namespace employees {

class SalaryChangeWindow : public SystemForm
{
    Q_OBJECT
public:
    explicit SalaryChangeWindow(QWidget *owner = nullptr);
    ~SalaryChangeWindow() override;

    // The window's controls, reached by tests and the window sweep.
    struct Controls
    {
        QLineEdit *establishmentFrom = nullptr;
        QLineEdit *establishmentTo = nullptr;
        QLineEdit *employeeFrom = nullptr;
        QLineEdit *employeeTo = nullptr;
        QLineEdit *category = nullptr;
        QLabel *categoryName = nullptr;
        QLineEdit *percent = nullptr;
        QLineEdit *value = nullptr;
        QTableView *simulationGrid = nullptr;
        QPushButton *simulate = nullptr;
        QPushButton *save = nullptr;
        QPushButton *annul = nullptr;
        QPushButton *close = nullptr;
        QLabel *photo = nullptr;
        EmployeeInfoPanel *info = nullptr;
        // "Total Seleccão (€ur)" and "Ordenado Base (€ur)": monthly, annual, x 14 / 11.
        QLabel *selectionMonthly = nullptr, *selectionAnnual = nullptr, *selection14 = nullptr;
        QLabel *employeeMonthly = nullptr, *employeeAnnual = nullptr, *employee14 = nullptr;
    };
    const Controls &controls() const { return m_ui; }

    Dataset &simulation() { return m_simulation; }
    employees::SalarySelection selection() const { return m_selection; }
    // How the notice goes out; tests put a local server or a failure here.
    employees::SalaryNoticeSender noticeSender;

    void reorder();
    void simulateSelection();
    void saveRaise();
    void annulRaise();
    // The exits of the selection inputs; false when the focus is sent elsewhere or kept.
    bool leaveEstablishmentFrom();
    bool leaveEstablishmentTo();
    bool leaveEmployeeFrom();
    bool leaveEmployeeTo();
    bool leaveCategory();
    void pickEstablishment(QLineEdit *target);
    void pickEmployeeByNumber(QLineEdit *target);
    void pickEmployeeByName(QLineEdit *target);
    void pickCategory();

protected:
    void FormShow() override;
    void FormActivate() override;
    void closeEvent(QCloseEvent *e) override;

private:
    Controls m_ui;
    void readRights();
    void showCurrentEmployee();
    void showTotals();
    void refocus(QWidget *w);
    void addLookup(QLineEdit *e, const QKeySequence &key, std::function<void()> f);

    Dataset m_simulation{QStringLiteral("SIMULAFUNC")};
    employees::SalarySelection m_selection;
    int m_vencBase = 0;
    QString m_photoFolder;
    bool m_ready = false;
    bool m_busy = false;
};

// Registers "Alteração de Remunerações" (FUNC006).
void registerSalaryChangeCommand();
} // namespace employees

} // namespace zz
