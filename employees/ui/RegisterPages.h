// The register's pages built in this folder: "Sit.Empresa" and "Transc.Autom.".
#pragma once

#include "employees/ui/EmployeePages.h"

#include <QHash>
#include <QObject>
#include <QVariant>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace zz::employees {

// Registers both pages (registerEmployeeCommands does it for the program).
void registerRegisterPages();

// The page "Sit.Empresa": the month situations of the working year and "Gravar".
class SituationPage : public EmployeePage
{
public:
    explicit SituationPage(EmployeeRegisterWindow &form);
    ~SituationPage() override;
    QWidget *widget() override { return m_widget; }
    void shown() override;
    void recordChanged() override;

    void saveSituations();

    // The page's controls, reached by tests and the window sweep.
    struct Controls
    {
        QLineEdit *situation = nullptr;
        QLabel *situationName = nullptr;
        QLabel *month = nullptr;
        QTableView *grid = nullptr;
        QPushButton *save = nullptr;
    };
    const Controls &controls() const { return m_ui; }

private:
    Controls m_ui;
    void lookUpSituation();
    void situationLeft();
    void reopen();

    EmployeeRegisterWindow &m_form;
    QWidget *m_widget = nullptr;
    QObject *m_filter = nullptr;
};

// The page "Transc.Autom.": the employee's fixed transactions, browsed in a grid and
// inserted, altered and deleted through the inputs below it; coming back to the grid saves.
class FixedTransactionsPage : public QObject, public EmployeePage
{
public:
    explicit FixedTransactionsPage(EmployeeRegisterWindow &form);
    ~FixedTransactionsPage() override;
    QWidget *widget() override { return m_widget; }
    void shown() override;
    void recordChanged() override;

    void insertTransaction();
    void alterTransaction();
    void removeTransaction();
    void cancelChanges();
    void openTransactions();
    void pickTransaction();
    void leaveTransaction();
    bool leaveEndDate();
    void enterGrid();
    void leaveGrid();

    bool inserting() const { return m_inserting; }
    int currentTransaction() const { return m_transaction; }

    // The page's controls, reached by tests and the window sweep.
    struct Controls
    {
        QTableView *grid = nullptr;
        QLineEdit *transaction = nullptr;
        QLineEdit *hours = nullptr;
        QLineEdit *days = nullptr;
        QLineEdit *value = nullptr;
        QLineEdit *equivalentValue = nullptr;
        QLineEdit *type = nullptr;
        QLineEdit *percent = nullptr;
        QLineEdit *quantity = nullptr;
        QLineEdit *calculation = nullptr;
        QLineEdit *startDate = nullptr;
        QLineEdit *endDate = nullptr;
        QPushButton *insert = nullptr;
        QPushButton *alter = nullptr;
        QPushButton *remove = nullptr;
        QPushButton *cancel = nullptr;
        QPushButton *transactions = nullptr;
        QPushButton *calculationTypes = nullptr;
        QPushButton *importPlan = nullptr;
    };
    const Controls &controls() const { return m_ui; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Controls m_ui;
    QLineEdit *valueInput(const QString &column) const;
    void setInputsEnabled(bool on);
    void setBrowseButtons(bool on);
    bool showTransaction();
    void placeCursor();
    void showSelectedRow();
    void clearInputs();
    void reopen(int trsnro);
    void refocus(QWidget *w);

    EmployeeRegisterWindow &m_form;
    QWidget *m_widget = nullptr;
    QHash<QLineEdit *, QLabel *> m_captions;
    bool m_inserting = false;
    bool m_altering = false;
    bool m_busy = false;
    int m_transaction = 0;
    int m_calculation = -1;
};

} // namespace zz::employees
