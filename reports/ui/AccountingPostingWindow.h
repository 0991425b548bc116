// TSALF067 "Mapa Integração c/ Contabilidade": processing dates inside one month, an
// establishment and the class of employees; lists the receipts taken and previews the
// cost-centre distribution of them (AccountingPostingReport). The work is CostCentreDistribution's.
#pragma once

#include "platform/report/Preview.h"
#include "reports/core/ReceiptSelectionRules.h"
#include "reports/store/ReceiptSelectionStore.h"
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

class AccountingPostingWindow : public SystemForm
{
    Q_OBJECT
public:
    explicit AccountingPostingWindow(Database &company, QWidget *owner = nullptr);
    ~AccountingPostingWindow() override;

    // The window's controls, reached by tests and the window sweep.
    struct Controls
    {
        QLineEdit *firstDate = nullptr;
        QLineEdit *lastDate = nullptr;
        QLineEdit *establishment = nullptr;
        QLabel *establishmentName = nullptr;
        QRadioButton *employees = nullptr;
        QRadioButton *liberals = nullptr;
        QTableView *receipts = nullptr;
        QWidget *navigator = nullptr;
        QPushButton *preview = nullptr;
        QPushButton *close = nullptr;
        QProgressBar *progress = nullptr;
        QLabel *status = nullptr;
        // The shared selection, which the fields above belong to.
        ReceiptSelectionPanel *selection = nullptr;
    };
    const Controls &controls() const { return m_ui; }

    // Where the map goes instead of the preview window (tests).
    report::PreviewSink previewSink;

    // The field checks; false when refused (the message shown, the focus back).
    bool checkFirstDate();
    bool checkLastDate();
    bool checkEstablishmentField();
    void chooseEmployeeClass();
    void lookUpEstablishment();
    void print();

    ReceiptSelection selection() const;
    Dataset &receipts() const;
    QLabel *caption(QWidget *field) const;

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

// RELAT004.
void registerCommands();

} // namespace reports
} // namespace zz
