// TSALF039A "Recibos de Banco de Horas": generates or annuls the month's bank-of-hours
// receipts of two ranges and emits them through HoursReceiptReport. The work is in
// employees/HoursReceipts.
#pragma once

#include "data/Dataset.h"
#include "employees/store/HoursReceiptsStore.h"
#include "platform/report/PageModel.h"
#include "shell/ui/SystemForm.h"

#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableView;

namespace zz {

class FieldWatch;
class RangePanel;
class HoursReceiptReport;

namespace employees {

class ReceiptsIssueWindow : public SystemForm
{
    Q_OBJECT
public:
    explicit ReceiptsIssueWindow(HoursReceiptReport *report = nullptr, QWidget *owner = nullptr);
    ~ReceiptsIssueWindow() override;

    // The window's controls, reached by tests and the window sweep.
    struct Controls
    {
        QLineEdit *establishmentFrom = nullptr, *establishmentTo = nullptr;
        QLineEdit *employeeFrom = nullptr, *employeeTo = nullptr;
        QLineEdit *year = nullptr, *month = nullptr;
        QLabel *monthName = nullptr;
        QCheckBox *generate = nullptr;
        QCheckBox *annul = nullptr;
        QCheckBox *reprint = nullptr;
        QProgressBar *progress = nullptr;
        QPushButton *process = nullptr;
        QPushButton *print = nullptr;
        QPushButton *close = nullptr;
        QTableView *employeeGrid = nullptr; // the employees within the bounds
    };
    const Controls &controls() const { return m_ui; }

    const employees::HoursReceiptRange &range() const { return m_range; }
    // The preview; tests put a recorder here. Returns whether it was printed or saved.
    std::function<bool(const report::PageModel &)> previewer;

    bool fieldExit(QLineEdit *field);
    void generateToggled();
    void annulToggled();
    void processReceipts();
    void previewReceipts();

protected:
    void FormShow() override;
    void FormActivate() override;
    void closeEvent(QCloseEvent *e) override;

private:
    Controls m_ui;
    FieldWatch *m_watch = nullptr;
    RangePanel *m_rangePanel = nullptr;
    HoursReceiptReport *m_report = nullptr;
    employees::HoursReceiptRange m_range;
    Dataset m_employees{QStringLiteral("FUNC")};
    void reopenEmployees();
};

// Registers "&C - Emissão de Recibos" (FUNC010).
void registerHoursReceiptsCommand();
} // namespace employees

} // namespace zz
