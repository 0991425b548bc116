// The register's page "Férias e Natal": the employee's holiday and Christmas instalments,
// each input saved as it is left, the import of the year's plan for the employee, and the
// toolbar's import for every employee.
#pragma once

#include "employees/ui/EmployeePages.h"

#include <QList>
#include <QObject>
#include <QString>

class QLineEdit;
class QPushButton;

namespace zz::employees {

class SubsidyPage : public QObject, public EmployeePage
{
public:
    explicit SubsidyPage(EmployeeRegisterWindow &form);
    ~SubsidyPage() override;
    QWidget *widget() override { return m_widget; }
    void shown() override;
    void recordChanged() override;
    void rightsChanged() override;
    bool saveTyped() override;
    void dropTyped() override;

    void importForEmployee();
    void importForAll();

    // The input of a plan column (P1_DATAPROC .. P6_NATDUODECIM).
    QLineEdit *input(const QString &column) const;
    // The page's controls, reached by tests and the window sweep.
    struct Controls
    {
        QPushButton *importPlan = nullptr;
        QPushButton *importPlanForAll = nullptr;
    };
    const Controls &controls() const { return m_ui; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Controls m_ui;
    void load();
    // Writes the input's value for the employee the register opened; false, said why, when it is
    // refused or the write fails. The employee gone: said, nothing kept, and the register reads
    // again.
    bool save(QLineEdit *e);
    // Saves the input if typed into; false, the focus back on it, when its value is refused or
    // not written.
    bool saveInput(QLineEdit *e);

    EmployeeRegisterWindow &m_form;
    QWidget *m_widget = nullptr;
    QList<std::pair<QString, QLineEdit *>> m_inputs;
};

// The import of the plan for the register's current employee (also "Importar Subs.Férias
// e Natal" of the page "Transc.Autom."): asks, imports, shows what was skipped. True when
// it imported.
bool importForCurrentEmployee(EmployeeRegisterWindow &form);

// Registers the page.
void registerSubsidyPage();

} // namespace zz::employees
