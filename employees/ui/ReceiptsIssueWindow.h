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
namespace employees {
class RangeFields;
} // namespace employees
class HoursReceiptReport;

class ReceiptsIssueWindow : public SystemForm
{
    Q_OBJECT
public:
    explicit ReceiptsIssueWindow(HoursReceiptReport *report = nullptr, QWidget *owner = nullptr);
    ~ReceiptsIssueWindow() override;

    QLineEdit *Edit_Estabel1 = nullptr, *Edit_Estabel2 = nullptr;
    QLineEdit *Edit_Codigo1 = nullptr, *Edit_Codigo2 = nullptr;
    QLineEdit *Edit_Ano = nullptr, *Edit_Mes = nullptr;
    QLabel *LabelMes = nullptr;
    QCheckBox *ChkGera = nullptr;
    QCheckBox *ChkAnula = nullptr;
    QCheckBox *ChkReimpressao = nullptr;
    QProgressBar *Gauge = nullptr;
    QPushButton *BotProc = nullptr;
    QPushButton *BotPrint = nullptr;
    QPushButton *BitTerminar = nullptr;
    QTableView *GridFunc = nullptr; // the employees within the bounds

    const employees::HoursReceiptRange &range() const { return m_range; }
    // The preview; tests put a recorder here. Returns whether it was printed or saved.
    std::function<bool(const report::PageModel &)> previewer;

    bool fieldExit(QLineEdit *field);
    void ChkGeraClick();
    void ChkAnulaClick();
    void BotProcClick();
    void BotPrintClick();

protected:
    void FormShow() override;
    void FormActivate() override;
    void closeEvent(QCloseEvent *e) override;

private:
    FieldWatch *m_watch = nullptr;
    std::unique_ptr<employees::RangeFields> m_rangeFields;
    HoursReceiptReport *m_report = nullptr;
    employees::HoursReceiptRange m_range;
    Dataset m_func{QStringLiteral("FUNC")};
    void reopenEmployees();
};

namespace employees {
// Registers "&C - Emissão de Recibos" (FUNC010).
void registerHoursReceiptsCommand();
} // namespace employees

} // namespace zz
