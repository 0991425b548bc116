// TSALF045 "Importação do Relógio de Ponto": the database clock's rows of the month for
// an employee range beside the company's work rows, and Processar, which runs the
// import (DatabaseClockImport) with its two-phase gauge.
#pragma once

#include "payroll/store/DatabaseClockImportStore.h"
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

namespace payroll {
class ClockRowsModel;
} // namespace payroll

class TavriloClockImportWindow : public SystemForm
{
    Q_OBJECT
public:
    explicit TavriloClockImportWindow(Database &company, QWidget *owner = nullptr);
    ~TavriloClockImportWindow() override;

    QLineEdit *Edit_DataProc = nullptr;
    QLineEdit *Edit_DiasUteis = nullptr;
    QLineEdit *Edit_Codigo1 = nullptr;
    QLineEdit *Edit_Codigo2 = nullptr;
    QPushButton *BotData = nullptr;
    QPushButton *BotProcessa = nullptr;
    QPushButton *BitTerminar = nullptr;
    QTableView *DBGridRelogio = nullptr;  // the clock's rows
    QTableView *DBGridSalarios = nullptr; // SALRELOGIO
    QProgressBar *Gauge = nullptr;
    QLabel *StatusPanel0 = nullptr;

    const std::optional<payroll::DatabaseClockResult> &lastResult() const { return m_result; }

    void BotDataClick();
    void BotProcessaClick();
    void BitTerminarClick();

protected:
    void FormShow() override;
    void closeEvent(QCloseEvent *e) override;

private:
    void addField(int row, int column, const QString &caption, QLineEdit *edit, const QString &name);
    void fieldLeft(QLineEdit *field);
    void refuse(QLineEdit *field, const QString &message);
    void setStatus(const QString &text);
    void OpenSource();
    void OpenWorkRows();
    int number(const QLineEdit *e) const;

    Database &m_company;
    bool m_handlers = false;
    int m_openMonth = 0;
    std::array<int, 12> m_diasUteis{};
    QHash<QLineEdit *, QLabel *> m_captions;
    payroll::ClockRowsModel *m_source = nullptr;
    payroll::ClockRowsModel *m_work = nullptr;
    std::optional<payroll::DatabaseClockResult> m_result;
};

namespace payroll {
// Registers the database time-clock import command (PROC002).
void registerDatabaseClockCommands();
} // namespace payroll

} // namespace zz
