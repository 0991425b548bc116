// TSALF042 "Processamento de Recibos": the window of the receipt run. It takes the
// processing date, the working days and the ranges, checks them as they are left, and
// runs the receipts through ReceiptRun, showing each phase on the gauge.
#pragma once

#include "payroll/core/ReceiptModel.h"
#include "shell/ui/SystemForm.h"

#include <QDate>
#include <QHash>

#include <array>
#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace zz {

class FieldWatch;
class RangePanel;

class Database;

class ReceiptRunWindow : public SystemForm
{
    Q_OBJECT
public:
    explicit ReceiptRunWindow(Database &company, QWidget *owner = nullptr);
    ~ReceiptRunWindow() override;

    // The window's controls, reached by tests and the window sweep.
    struct Controls
    {
        QLineEdit *processingDate = nullptr;
        QLineEdit *workingDays = nullptr;
        QLineEdit *establishmentFrom = nullptr;
        QLineEdit *establishmentTo = nullptr;
        QLineEdit *employeeFrom = nullptr;
        QLineEdit *employeeTo = nullptr;
        QPushButton *systemDate = nullptr;
        QPushButton *process = nullptr;
        QPushButton *close = nullptr;
        QProgressBar *progress = nullptr;
        QLabel *status = nullptr;
    };
    const Controls &controls() const { return m_ui; }

    // The end-of-run report of the last run.
    const std::optional<payroll::RunReport> &lastReport() const { return m_report; }

    void useSystemDate();
    void startRun();
    void closeWindow();

protected:
    void FormShow() override;
    void closeEvent(QCloseEvent *e) override;

private:
    Controls m_ui;
    QLabel *addField(int row, int column, const QString &caption, QLineEdit *edit, const QString &name);
    void fieldEntered(QWidget *field);
    // The check of a field left; a refusal sends the focus back.
    void fieldLeft(QWidget *field);
    void setStatus(const QString &text);
    void showPhase(payroll::RunPhase phase, int total);
    void hidePhase();
    void showReport(const payroll::RunReport &report);

    Database &m_company;
    FieldWatch *m_watch = nullptr;
    RangePanel *m_range = nullptr;
    int m_openMonth = 0;
    std::array<int, 12> m_workingDays{};
    QList<QLabel *> m_phaseLabels;
    int m_total = 0;
    int m_percent = -1;
    std::optional<payroll::RunReport> m_report;
};

namespace payroll {
// Registers the commands of the payroll windows that are built (PROC004).
void registerCommands();
} // namespace payroll

} // namespace zz
