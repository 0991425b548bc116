// TSALF061 "Emissão Mapa de Abonos e Descontos": processing dates inside one month, an
// establishment and the class of employees (the shared receipt selection), "Gráfico ?";
// builds the earnings and deductions map (reports/jobs/EarningsMap) and previews EarningsMapReport.
#pragma once

#include "platform/report/Preview.h"
#include "reports/core/ReceiptSelectionRules.h"
#include "reports/store/ReceiptSelectionStore.h"
#include "shell/ui/SystemForm.h"

#include <QElapsedTimer>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace zz {

class Database;

namespace reports {

class ReceiptSelectionPanel;

class EarningsMapWindow : public SystemForm
{
    Q_OBJECT
public:
    explicit EarningsMapWindow(Database &company, QWidget *owner = nullptr);
    ~EarningsMapWindow() override;

    // The window's controls, reached by tests and the window sweep.
    struct Controls
    {
        // The shared selection (dates, establishment, class, receipt grid).
        ReceiptSelectionPanel *selection = nullptr;
        QCheckBox *chart = nullptr;
        QPushButton *preview = nullptr;
        QPushButton *close = nullptr;
        QProgressBar *progress = nullptr;
        QLabel *status = nullptr;
    };
    const Controls &controls() const { return m_ui; }

    // Where the map goes instead of the preview window (tests).
    report::PreviewSink previewSink;

    void print();

protected:
    void FormActivate() override;
    void closeEvent(QCloseEvent *e) override;

private:
    Controls m_ui;
    void setUp();
    void ownDialogEnded() { m_ownDialog.start(); }

    Database &m_company;
    QElapsedTimer m_ownDialog;
};

// RELAT001, RELAT005 and RELAT008.
void registerEarningsMapCommands();

} // namespace reports
} // namespace zz
