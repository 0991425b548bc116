#pragma once

// TSALF061 "Emissão Mapa de Abonos e Descontos": processing dates inside one month, an
// establishment and the class of employees (the shared receipt selection), "Gráfico ?";
// builds the earnings and deductions map (reports/EarningsMap) and previews TSALFPR061.

#include "platform/report/Preview.h"
#include "reports/ReceiptSelection.h"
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

class TSALF061 : public SystemForm
{
    Q_OBJECT
public:
    explicit TSALF061(Database &company, QWidget *owner = nullptr);
    ~TSALF061() override;

    // The shared selection (dates, establishment, class, receipt grid).
    ReceiptSelectionPanel *Selection = nullptr;
    QCheckBox *RadGrafico = nullptr;
    QPushButton *BitPreview = nullptr;
    QPushButton *BitTerminar = nullptr;
    QProgressBar *Gauge = nullptr;
    QLabel *StatusPanel0 = nullptr;

    // Where the map goes instead of the preview window (tests).
    report::PreviewSink previewSink;

    void BitPreviewClick();

protected:
    void FormActivate() override;
    void closeEvent(QCloseEvent *e) override;

private:
    void setUp();
    void ownDialogEnded() { m_ownDialog.start(); }

    Database &m_company;
    QElapsedTimer m_ownDialog;
};

// RELAT001, RELAT005 and RELAT008.
void registerEarningsMapCommands();

} // namespace reports
} // namespace zz
