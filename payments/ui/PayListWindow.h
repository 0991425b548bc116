// SALF063/SALF064: the selection window shared by the cash list and the transfer list.
#pragma once

// Shared by the transfer list (BankTransferWindow) and the cash list
// (CashListWindow): month, establishment and processing date, for transfers also the paying
// bank, the value date, the order and the receipts' grid. The work is PayList's.

#include "payments/jobs/PayListPrint.h"
#include "payments/jobs/TransferSheet.h"
#include "platform/report/Preview.h"
#include "shell/ui/SystemForm.h"

#include <QDateTime>
#include <QHash>

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableView;

namespace zz {
class Database;
class Dataset;
class DatasetModel;
} // namespace zz

namespace zz::payments {

class PayListReport;

class PayListWindow : public SystemForm
{
    Q_OBJECT
public:
    PayListWindow(payments::PayType type, Database &company, payments::PayListReport *report, QWidget *owner);
    ~PayListWindow() override;

    // The window's controls, reached by tests and the window sweep.
    struct Controls
    {
        QSpinBox *month = nullptr;
        QLabel *monthName = nullptr;
        QLineEdit *establishment = nullptr;
        QLabel *establishmentName = nullptr;
        QLineEdit *bank = nullptr;
        QLabel *bankName = nullptr;
        QLineEdit *processingDate = nullptr;
        QLineEdit *valueDate = nullptr;
        QRadioButton *byNumber = nullptr;
        QRadioButton *byName = nullptr;
        QTableView *grid = nullptr;
        QPushButton *preview = nullptr;
        QPushButton *ps2File = nullptr;
        QPushButton *bankSheet = nullptr;
        QPushButton *sepaMessage = nullptr;
        QPushButton *close = nullptr;
        QProgressBar *progress = nullptr;
        QLabel *status = nullptr;
        QWidget *ps2Panel = nullptr;
        QPlainTextEdit *ps2Text = nullptr;
    };
    const Controls &controls() const { return m_ui; }

    // The written PS2 file's content, hidden until a file is written.

    // Where the list goes instead of the preview window, and the bank's sheet instead of
    // the desktop's spreadsheet program (tests).
    report::PreviewSink previewSink;
    std::function<void(const report::RowSource &)> exportSink;
    // The SEPA message's sending (run off the window's thread; empty result: sent) and the
    // clock of its creation time; tests put their own.
    std::function<QString(const QString &path)> uploader;
    std::function<QDateTime()> clock;
    // Called on the window's thread while the sending runs (tests look at the buttons).
    std::function<void()> whileUploading;

    void previewList();
    void exportBankSheet();
    void makePs2File();
    void makeSepaMessage();
    void leave();
    void lookUpEstablishment();
    void lookUpBank();

    // The field checks; false when refused (the message shown, the focus back).
    bool checkMonthField();
    bool checkEstablishmentField();
    bool checkBankField();

protected:
    void FormShow() override;
    void FormActivate() override;
    void closeEvent(QCloseEvent *e) override;

private:
    Controls m_ui;
    bool transfer() const { return m_type == payments::PayType::Transfer; }
    void setUp();
    void readRights();
    void openReceipts();
    void refuse(QWidget *field, const QString &message);
    void addCaption(QWidget *field, QLabel *label);
    payments::PayListRequest request() const;
    // The list's field checks and the value date; false when refused.
    bool checkSelection(QDate *dataValor);
    void startRun();
    QString upload(const QString &path);

    payments::PayType m_type;
    Database &m_company;
    payments::PayListReport *m_report;
    std::unique_ptr<Dataset> m_receipts;
    std::unique_ptr<DatasetModel> m_model;
    bool m_handlers = false;
    bool m_failed = false;
    int m_activations = 0;
    int m_openMonth = 0;
    QDate m_dataProc;
    QHash<QWidget *, QLabel *> m_captions;
};

// RELAT002A, RELAT002B, RELAT002C, SEG001, PROCP001 and PROCP002.
void registerCommands();

} // namespace zz::payments
