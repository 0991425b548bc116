// TSALF043 "Consulta de Recibos": browses the closed receipts of the working year between
// two dates and in ranges of establishments and employees, shows a receipt's totals,
// lines, employee and photo and the day-by-day record of a line, and emits the browsed
// receipts in the layout the general parameters name.
#pragma once

#include "data/Letterhead.h"
#include "payroll/jobs/ReceiptDocuments.h"
#include "payroll/store/ReceiptDocumentsStore.h"
#include "shell/ui/SystemForm.h"

#include <QHash>

#include <array>
#include <functional>
#include <vector>

class QCheckBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace zz {

class FieldWatch;
class RangePanel;

class Database;
class PayReceiptPortrait;
class PayReceiptLandscape;
class PayReceiptDuplicate;

namespace payroll {

// What the clerk reads when an emission printed nothing, or after one; empty when it printed.
QString emissionSummary(const EmissionOutcome &out);

} // namespace payroll

class ReceiptsConsultWindow : public SystemForm
{
    Q_OBJECT
public:
    ReceiptsConsultWindow(Database &company, PayReceiptPortrait *portrait, PayReceiptLandscape *landscape,
                          PayReceiptDuplicate *continuous, QWidget *owner = nullptr);
    ~ReceiptsConsultWindow() override;

    // The window's controls, reached by tests and the window sweep.
    struct Controls
    {
        QLineEdit *dateFrom = nullptr;
        QLineEdit *dateTo = nullptr;
        QLineEdit *establishmentFrom = nullptr;
        QLineEdit *establishmentTo = nullptr;
        QLineEdit *employeeFrom = nullptr;
        QLineEdit *employeeTo = nullptr;
        QCheckBox *showPhoto = nullptr;
        QCheckBox *liberalProfessions = nullptr;
        QTableWidget *receipts = nullptr;
        QTableWidget *lines = nullptr;
        QLabel *photo = nullptr;
        std::array<QLabel *, 31> dayBoxes{};
        QPushButton *print = nullptr;
        QPushButton *close = nullptr;
        QLabel *status = nullptr;
    };
    const Controls &controls() const { return m_ui; }

    // The browse as it stands.
    const std::vector<payroll::ClosedReceipt> &receipts() const { return m_receipts; }
    const payroll::ReceiptDateSelection &selection() const { return m_selection; }
    // The value a caption of the employee panel shows ("Nome : " -> the name), for tests.
    QString panelValue(const QString &caption) const;

    // Replaces the preview (tests): receives what would be previewed.
    payroll::EmissionShow showOverride;

    void printReceipts();
    void closeWindow();
    void togglePhoto();
    void reopenBrowse();
    void setCurrentReceipt(int row);
    void setCurrentLine(int row);

protected:
    void FormShow() override;
    void FormActivate() override;
    void closeEvent(QCloseEvent *e) override;

private:
    Controls m_ui;
    void fieldEntered(QWidget *field);
    void fieldLeft(QWidget *field);
    void setPanel(const QString &caption, const QString &value);
    void preview(payroll::ReceiptLayout layout, const payroll::EmissionData &data,
                 const std::vector<LetterheadParams> &letterhead);

    Database &m_company;
    PayReceiptPortrait *m_portrait;
    PayReceiptLandscape *m_landscape;
    PayReceiptDuplicate *m_continuous;
    FieldWatch *m_watch = nullptr;
    RangePanel *m_range = nullptr;
    payroll::ReceiptDateSelection m_selection;
    std::vector<payroll::ClosedReceipt> m_receipts;
    std::vector<payroll::ClosedReceiptLine> m_lines;
    QHash<QString, QLabel *> m_panel;
    QString m_photoFolder;
};

namespace payroll {
// Registers the receipt consult (PROC005).
void registerReceiptConsult();
} // namespace payroll

} // namespace zz
