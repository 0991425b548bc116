// TSALF043 "Consulta de Recibos": browses the closed receipts of the working year between
// two dates and in ranges of establishments and employees, shows a receipt's totals,
// lines, employee and photo and the day-by-day record of a line, and emits the browsed
// receipts in the layout the general parameters name.
#pragma once

#include "data/Letterhead.h"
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

// Shows an emission laid out in its layout (the preview); the user's print rows exist
// while it runs.
using EmissionShow = std::function<void(ReceiptLayout, const EmissionData &, const std::vector<LetterheadParams> &)>;

struct EmissionOutcome
{
    ReceiptLayout layout = ReceiptLayout::None;
    bool parametersMissing = false;
    QString modRecibo;       // the layout the parameters name
    bool noCaptions = false; // no copy caption is set
    int printRows = 0;
};

// What the clerk reads when an emission printed nothing, or after one; empty when it printed.
QString emissionSummary(const EmissionOutcome &out);

// One emission: the user's print rows for the receipts (a liberal professional's only with
// `liberals`), one per receipt and copy caption, everything read for them, `show`, and the
// print rows deleted again whatever happens. Without the year's parameters, or with a
// layout the parameters do not name, nothing is written or shown; with no print row
// written (no receipt to emit, no copy caption) nothing is shown either.
EmissionOutcome emitReceipts(Database &company, const QString &util, const QString &workingYear, int empNro,
                             const std::vector<ClosedReceipt> &receipts, bool liberals, const EmissionShow &show);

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
