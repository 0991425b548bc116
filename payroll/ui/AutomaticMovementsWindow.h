// TSALF040A "Processamento de Movimentos": the window of the automatic movements. It takes
// the processing date, the working days, the ranges and the three boxes, lists the active
// employees of the ranges, and runs Processar, Anular and Eliminar through
// AutomaticMovements.
#pragma once

#include "payroll/jobs/AutomaticMovements.h"
#include "payroll/store/ClientClockAdjustmentsStore.h"
#include "shell/ui/SystemForm.h"

#include <QDate>
#include <QHash>

#include <array>
#include <optional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace zz {

class FieldWatch;
class RangePanel;

class Database;

class AutomaticMovementsWindow : public SystemForm
{
    Q_OBJECT
public:
    explicit AutomaticMovementsWindow(Database &company, QWidget *owner = nullptr);
    ~AutomaticMovementsWindow() override;

    // The window's controls, reached by tests and the window sweep.
    struct Controls
    {
        QLineEdit *processingDate = nullptr;
        QLineEdit *workingDays = nullptr;
        QLineEdit *establishmentFrom = nullptr;
        QLineEdit *establishmentTo = nullptr;
        QLineEdit *employeeFrom = nullptr;
        QLineEdit *employeeTo = nullptr;
        QCheckBox *salaries = nullptr;
        QCheckBox *holidayPay = nullptr;
        QCheckBox *christmasPay = nullptr;
        QPushButton *systemDate = nullptr;
        QPushButton *process = nullptr;
        QPushButton *annul = nullptr;
        QPushButton *remove = nullptr;
        QPushButton *close = nullptr;
        QTableWidget *employees = nullptr;
        QLabel *photo = nullptr;
        QLabel *status = nullptr;
        // The client clock: its justifications and its collection window (REL_CLIENTE above 0).
        QGroupBox *justificationsPanel = nullptr;
        QTableWidget *justifications = nullptr;
        QGroupBox *clockWindowPanel = nullptr;
        QLabel *clockWindowFrom = nullptr;
        QLabel *clockWindowTo = nullptr;
    };
    const Controls &controls() const { return m_ui; }

    // The report of the last Processar, Anular or Eliminar.
    const std::optional<payroll::AutoReport> &lastReport() const { return m_report; }

    void useSystemDate();
    void processMovements();
    void annulProcessed();
    void deleteProcessed();
    void closeWindow();

protected:
    void FormShow() override;
    void closeEvent(QCloseEvent *e) override;

private:
    Controls m_ui;
    void addField(int row, int column, const QString &caption, QLineEdit *edit, const QString &name);
    void fieldEntered(QWidget *field);
    void fieldLeft(QWidget *field);
    void setStatus(const QString &text);
    // FUNCPROC: the active employees of the ranges, into the grid.
    void loadEmployees();
    void showPhoto();
    // Sets the clock's collection window of the date's month; false (with the panel
    // hidden) when it is not valid.
    bool showClockWindow(const QDate &date);
    void loadJustifications();
    payroll::AutoRequest request() const;
    void busy(bool on);

    Database &m_company;
    FieldWatch *m_watch = nullptr;
    RangePanel *m_range = nullptr;
    bool m_photoFollows = true;
    int m_openMonth = 0;
    std::array<int, 12> m_workingDays{};
    QString m_photoFolder;
    payroll::ClientClockParameters m_clock;
    QDate m_date; // the date last taken, Eliminar's
    std::optional<payroll::AutoReport> m_report;
};

namespace payroll {
// Registers the automatic movements command (PROC007).
void registerAutomaticMovementCommands();
} // namespace payroll

} // namespace zz
