// SALF062 "Relação de Pagamentos em Cheque": the closed cheque receipts of the open month.
#pragma once

// Their list, their numbering from the first blank cheque form and the cheque
// sheets; it also keeps the cheque printer's margins. The work is ChequeRun's.

#include "payments/jobs/ChequeNumbering.h"
#include "payments/store/ChequeRunStore.h"
#include "platform/report/PageModel.h"
#include "shell/ui/SystemForm.h"
#include "shell/ui/TypedInputs.h"

#include <QHash>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTableView;

namespace zz {
class Database;
class Dataset;
class DatasetModel;
} // namespace zz

namespace zz::payments {

class ChequesWindow : public SystemForm
{
    Q_OBJECT
public:
    explicit ChequesWindow(Database &company, QWidget *owner = nullptr);
    ~ChequesWindow() override;

    // The window's controls, reached by tests and the window sweep.
    struct Controls
    {
        QSpinBox *month = nullptr;
        QLabel *monthName = nullptr;
        QLineEdit *firstDate = nullptr;
        QLineEdit *lastDate = nullptr;
        QLineEdit *firstEstablishment = nullptr;
        QLineEdit *lastEstablishment = nullptr;
        QLineEdit *firstEmployee = nullptr;
        QLineEdit *lastEmployee = nullptr;
        QLineEdit *bank = nullptr;
        QLabel *bankName = nullptr;
        MarginInput *leftMargin = nullptr;
        MarginInput *topMargin = nullptr;
        QPushButton *saveMargins = nullptr;
        QLineEdit *chequeDate = nullptr;
        QLineEdit *startPosition = nullptr;
        QLineEdit *nextCheque = nullptr;
        QCheckBox *reprint = nullptr;
        QTableView *grid = nullptr;
        QProgressBar *progress = nullptr;
        QPushButton *cheques = nullptr;
        QPushButton *preview = nullptr;
        QPushButton *close = nullptr;
        QLabel *status = nullptr;
    };
    const Controls &controls() const { return m_ui; }

    // Where the reports go instead of the preview window (tests): the list, and the cheque
    // sheets with the margins they print at.
    std::function<void(const report::PageModel &)> listSink;
    std::function<void(const report::PageModel &, double left, double top)> chequeSink;

    void previewList();
    void printCheques();
    void storeMargins();
    void leave();
    // The field checks of the commands; false when refused.
    bool checkFields();
    void reopenReceipts();
    int selectionCount() const;

protected:
    void FormShow() override;
    void FormActivate() override;
    bool FormClose() override;

private:
    Controls m_ui;
    bool fieldLeft(QWidget *field);
    void refuse(QWidget *field, const QString &message);
    payments::ChequeSelection selection() const;
    void lookup(QLineEdit *field);

    Database &m_company;
    std::unique_ptr<Dataset> m_receipts;
    std::unique_ptr<DatasetModel> m_model;
    bool m_handlers = false;
    int m_activations = 0;
    int m_openMonth = 0;
    QHash<QWidget *, QLabel *> m_captions;
    // The margins as read and shown (an empty one as 0), or as last saved; none before the read.
    std::optional<std::pair<int, int>> m_shownMargins;
    // The margin of `input` when the clerk changed it from `shown`; nothing when unchanged.
    static std::optional<int> changedMargin(const MarginInput *input, int shown);
    // A margin typed and not saved, a refused text too.
    bool marginsPending() const;
};

} // namespace zz::payments
