// TSALF045 "Importação do Relógio de Ponto": the database clock's rows of the month for
// an employee range beside the company's work rows, and Processar, which runs the
// import (DatabaseClockImport) with its two-phase gauge.
#pragma once

#include "payroll/jobs/DatabaseClockImport.h"
#include "shell/ui/SystemForm.h"

#include <QHash>

#include <array>
#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableView;

namespace zz {

class Database;
class RangePanel;

namespace payroll {
class ClockRowsModel;
} // namespace payroll

class TavriloClockImportWindow : public SystemForm
{
    Q_OBJECT
public:
    explicit TavriloClockImportWindow(Database &company, QWidget *owner = nullptr);
    ~TavriloClockImportWindow() override;

    // The window's controls, reached by tests and the window sweep.
    struct Controls
    {
        QLineEdit *processingDate = nullptr;
        QLineEdit *workingDays = nullptr;
        QLineEdit *employeeFrom = nullptr;
        QLineEdit *employeeTo = nullptr;
        QPushButton *systemDate = nullptr;
        QPushButton *process = nullptr;
        QPushButton *close = nullptr;
        QTableView *clockRows = nullptr; // the clock's rows
        QTableView *workRows = nullptr;  // SALRELOGIO
        QProgressBar *progress = nullptr;
        QLabel *status = nullptr;
    };
    const Controls &controls() const { return m_ui; }

    const std::optional<payroll::DatabaseClockResult> &lastResult() const { return m_result; }

    void useSystemDate();
    void importClock();
    void closeWindow();

protected:
    void FormShow() override;
    void closeEvent(QCloseEvent *e) override;

private:
    Controls m_ui;
    void addField(int row, int column, const QString &caption, QLineEdit *edit, const QString &name);
    // The caption's colours and the field's Enter and Exit handlers.
    void watchField(QLineEdit *edit, QLabel *label);
    void fieldLeft(QLineEdit *field);
    void refuse(QLineEdit *field, const QString &message);
    void setStatus(const QString &text);
    void loadClockRows();
    void loadWorkRows();
    int number(const QLineEdit *e) const;

    Database &m_company;
    bool m_handlers = false;
    int m_openMonth = 0;
    std::array<int, 12> m_workingDays{};
    QHash<QLineEdit *, QLabel *> m_captions;
    RangePanel *m_range = nullptr;
    payroll::ClockRowsModel *m_source = nullptr;
    payroll::ClockRowsModel *m_work = nullptr;
    std::optional<payroll::DatabaseClockResult> m_result;
};

namespace payroll {
// Registers the database time-clock import command (PROC002).
void registerDatabaseClockCommands();
} // namespace payroll

} // namespace zz
