// TSALF040CALEND "Registo de Anomalias": a movement recorded day by day on a calendar of
// its month. Each day is written at once; on closing, the sums of the days go back to the
// movement entry.
#pragma once

#include "payroll/store/MovementsStore.h"
#include "shell/ui/SystemForm.h"

class QCalendarWidget;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace zz {

class Database;

class AnomalyCalendarWindow : public SystemForm
{
    Q_OBJECT
public:
    AnomalyCalendarWindow(Database &company, const payroll::MovementKey &key, const payroll::TransInfo &trans,
                          const payroll::EmployeeInfo &employee, double hoursPerDay, const QString &workingYear,
                          const QString &pathFoto, QWidget *owner = nullptr);
    ~AnomalyCalendarWindow() override;

    // The window's controls, reached by tests and the window sweep.
    struct Controls
    {
        QLabel *monthTitle = nullptr;
        QCalendarWidget *calendar = nullptr;
        QTableWidget *dayTypes = nullptr;
        QLabel *inputCaption = nullptr;
        QLineEdit *hours = nullptr;
        QTableWidget *days = nullptr;
        QPushButton *remove = nullptr;
        QPushButton *close = nullptr;
        QLabel *photo = nullptr;
    };
    const Controls &controls() const { return m_ui; }

    // The sums of the movement's days, as computed when the window closed.
    const payroll::DaySums &sums() const { return m_sums; }

    // Stores the typed number on a day of the calendar (a double click).
    void storeDay(const QDate &day);
    void removeDay();
    void closeWindow();

protected:
    void FormShow() override;
    void closeEvent(QCloseEvent *e) override;
    void done(int r) override;

private:
    Controls m_ui;
    void reloadDays();
    void computeSums();

    Database &m_company;
    payroll::MovementKey m_key;
    payroll::TransInfo m_trans;
    payroll::EmployeeInfo m_employee;
    double m_hoursPerDay = 0;
    QString m_year;
    QString m_photoFolder;
    payroll::DaySums m_sums;
};

} // namespace zz
