// TSALF041 "Consulta de Movimentos": browses the movements of the active employees of a
// selection over a date range of one year, and prints them (MovementsReport). Changes nothing.
#pragma once

#include "payroll/store/MovementsConsultStore.h"
#include "platform/report/PageModel.h"
#include "shell/ui/SystemForm.h"

#include <QHash>

#include <functional>

class QCheckBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QToolButton;

namespace zz {

class FieldWatch;

class Database;
class MovementsReport;

class MovementsConsultWindow : public SystemForm
{
    Q_OBJECT
public:
    MovementsConsultWindow(Database &company, MovementsReport &report, QWidget *owner = nullptr);
    ~MovementsConsultWindow() override;

    // The window's controls, reached by tests and the window sweep.
    struct Controls
    {
        QLineEdit *dateFrom = nullptr;
        QLineEdit *dateTo = nullptr;
        QLineEdit *establishmentFrom = nullptr;
        QLineEdit *establishmentTo = nullptr;
        QLineEdit *employeeFrom = nullptr;
        QLineEdit *employeeTo = nullptr;
        QLineEdit *employeeType = nullptr;
        QLineEdit *companySituation = nullptr;
        QLineEdit *maritalStatus = nullptr;
        QLineEdit *sex = nullptr;
        QLineEdit *name = nullptr;
        QLineEdit *category = nullptr;
        QLineEdit *profession = nullptr;
        QRadioButton *byNumber = nullptr;
        QRadioButton *byName = nullptr;
        QCheckBox *detail = nullptr;
        QTableWidget *employees = nullptr; // employees
        QTableWidget *movements = nullptr; // movements of the selected employee
        QTableWidget *dayRows = nullptr;   // day rows of the selected movement
        QLabel *photo = nullptr;
        QPushButton *print = nullptr;
        QPushButton *close = nullptr;
    };
    const Controls &controls() const { return m_ui; }

    // The selection as the fields stand.
    const payroll::MovementSelection &selection() const { return m_selection; }
    const QList<payroll::ConsultEmployee> &employees() const { return m_employees; }

    // Where the listing goes; the preview unless a test replaces it.
    void setPreview(std::function<void(const report::PageModel &)> preview) { m_preview = std::move(preview); }

    void loadEmployees();
    void printListing();
    void closeWindow();

protected:
    void FormShow() override;
    void closeEvent(QCloseEvent *e) override;

private:
    Controls m_ui;
    QLineEdit *addField(QWidget *parent, QGridLayout *grid, int row, int column, const QString &caption,
                        const QString &name, int width);
    void fieldLeft(QLineEdit *field);
    void employeeChanged();
    void movementChanged();

    Database &m_company;
    MovementsReport &m_report;
    FieldWatch *m_watch = nullptr;
    QString m_photoFolder;
    payroll::MovementSelection m_selection;
    QList<payroll::ConsultEmployee> m_employees;
    QList<payroll::MovementRow> m_movements;
    std::function<void(const report::PageModel &)> m_preview;
};

namespace payroll {
// Registers the movements consult (PROC003).
void registerMovementConsultCommands();
} // namespace payroll

} // namespace zz
