// TSALF044 "Consulta e Listagem de Recibos": browses the closed receipts of a range of
// months of the working year, establishments and employees, with the photo of the
// receipt's employee, and prints their listing (ReceiptsListingReport). Changes nothing.
#pragma once

#include "payroll/store/ReceiptsConsultStore.h"
#include "platform/report/PageModel.h"
#include "shell/ui/SystemForm.h"

#include <QHash>

#include <functional>

class QAbstractTableModel;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableView;

namespace zz {

class FieldWatch;
class RangePanel;

class Database;
class ReceiptsListingReport;

class ReceiptsListingWindow : public SystemForm
{
    Q_OBJECT
public:
    ReceiptsListingWindow(Database &company, ReceiptsListingReport &report, QWidget *owner = nullptr);
    ~ReceiptsListingWindow() override;

    // The window's controls, reached by tests and the window sweep.
    struct Controls
    {
        QSpinBox *monthFrom = nullptr;
        QSpinBox *monthTo = nullptr;
        QLineEdit *establishmentFrom = nullptr;
        QLineEdit *establishmentTo = nullptr;
        QLineEdit *employeeFrom = nullptr;
        QLineEdit *employeeTo = nullptr;
        QTableView *receipts = nullptr;
        QLabel *photo = nullptr;
        QPushButton *print = nullptr;
        QPushButton *close = nullptr;
    };
    const Controls &controls() const { return m_ui; }

    const payroll::ReceiptSelection &selection() const { return m_selection; }
    // The browse's receipts.
    const QList<payroll::ReceiptListLine> &receipts() const { return m_receipts; }

    void setPreview(std::function<void(const report::PageModel &)> preview) { m_preview = std::move(preview); }

    void printListing();
    void closeWindow();

protected:
    void FormShow() override;
    void closeEvent(QCloseEvent *e) override;

private:
    Controls m_ui;
    void addField(int row, int column, const QString &caption, QWidget *edit, const QString &name);
    void fieldEntered(QWidget *field);
    void fieldLeft(QWidget *field);
    void reopen();
    void closeBrowse();
    void receiptChanged();

    Database &m_company;
    ReceiptsListingReport &m_report;
    FieldWatch *m_watch = nullptr;
    RangePanel *m_range = nullptr;
    QString m_photoFolder;
    payroll::ReceiptSelection m_selection;
    QList<payroll::ReceiptListLine> m_receipts;
    QAbstractTableModel *m_model = nullptr;
    std::function<void(const report::PageModel &)> m_preview;
};

namespace payroll {
// Registers the receipts consult and listing (PROC006).
void registerReceiptConsultCommands();
} // namespace payroll

} // namespace zz
