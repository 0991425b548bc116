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

class Database;

class ReceiptRunWindow : public SystemForm
{
    Q_OBJECT
public:
    explicit ReceiptRunWindow(Database &company, QWidget *owner = nullptr);
    ~ReceiptRunWindow() override;

    QLineEdit *Edit_DataProc = nullptr;
    QLineEdit *Edit_DiasUteis = nullptr;
    QLineEdit *Edit_Estabel1 = nullptr;
    QLineEdit *Edit_Estabel2 = nullptr;
    QLineEdit *Edit_Codigo1 = nullptr;
    QLineEdit *Edit_Codigo2 = nullptr;
    QPushButton *BotData = nullptr;
    QPushButton *BotProcessa = nullptr;
    QPushButton *BitTerminar = nullptr;
    QProgressBar *Gauge = nullptr;
    QLabel *StatusPanel0 = nullptr;

    // The end-of-run report of the last run.
    const std::optional<payroll::RunReport> &lastReport() const { return m_report; }

    void BotDataClick();
    void BotProcessaClick();
    void BitTerminarClick();

protected:
    void FormShow() override;
    void closeEvent(QCloseEvent *e) override;

private:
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
    int m_openMonth = 0;
    std::array<int, 12> m_diasUteis{};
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
