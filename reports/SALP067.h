#pragma once

// TSALF067 "Mapa Integração c/ Contabilidade": processing dates inside one month, an
// establishment and the class of employees; lists the receipts taken and previews the
// cost-centre distribution of them (TSALFPR067). The work is CostCentreDistribution's.

#include "platform/report/Preview.h"
#include "reports/ReceiptSelection.h"
#include "shell/ui/SystemForm.h"

#include <QElapsedTimer>

#include <functional>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTableView;
class QWidget;

namespace zz {

class Database;
class Dataset;

namespace reports {

class ReceiptSelectionPanel;

class TSALF067 : public SystemForm
{
    Q_OBJECT
public:
    explicit TSALF067(Database &company, QWidget *owner = nullptr);
    ~TSALF067() override;

    QLineEdit *Edit_DataProc1 = nullptr;
    QLineEdit *Edit_DataProc2 = nullptr;
    QLineEdit *Edit_Estabel = nullptr;
    QLabel *LabelEstabel = nullptr;
    QRadioButton *ChkEmpregados = nullptr;
    QRadioButton *ChkLivres = nullptr;
    QTableView *DBGrid1 = nullptr;
    QWidget *BotNavig = nullptr;
    QPushButton *BitPreview = nullptr;
    QPushButton *BitTerminar = nullptr;
    QProgressBar *Gauge = nullptr;
    QLabel *StatusPanel0 = nullptr;

    // Where the map goes instead of the preview window (tests).
    report::PreviewSink previewSink;

    // The shared selection; the fields above are its own.
    ReceiptSelectionPanel *Selection = nullptr;

    // The field checks; false when refused (the message shown, the focus back).
    bool Edit_DataProc1Exit();
    bool Edit_DataProc2Exit();
    bool Edit_EstabelExit();
    void ChkEmpregadosClick();
    void ProcEstabelClick();
    void BitPreviewClick();

    ReceiptSelection selection() const;
    Dataset &receipts() const;
    QLabel *caption(QWidget *field) const;

protected:
    void FormActivate() override;
    void closeEvent(QCloseEvent *e) override;

private:
    void setUp();
    void ownDialogEnded() { m_ownDialog.start(); }

    Database &m_company;
    QElapsedTimer m_ownDialog;
};

// RELAT004.
void registerCommands();

} // namespace reports
} // namespace zz
