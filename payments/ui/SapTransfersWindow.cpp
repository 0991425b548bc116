/*
 * Lists the transfer files of a date range with their stored digests, and marks a file as checked
 * when the user types exactly the same digest. The dataset m_hash is the centre: openDigests fills
 * it, the grid shows it through m_model, and compareDigest writes the check into its current row.
 * m_first and m_last hold the last dates accepted and must be set before openDigests, which
 * FormActivate sees to on the first activation of a showing. m_handlers silences the date fields
 * and the history box until that first load is done, and again once the window closes.
 */
#include "payments/ui/SapTransfersWindow.h"

#include "data/Database.h"
#include "data/Dataset.h"
#include "data/Session.h"
#include "data/ui/DatasetModel.h"
#include "data/ui/UpdateErrorDialog.h"
#include "payments/store/PaymentsWindowsStore.h"
#include "payments/store/TransferHashStore.h"
#include "platform/DateText.h"
#include "platform/Error.h"
#include "platform/FocusMove.h"
#include "platform/Messages.h"
#include "shell/jobs/Rights.h"
#include "shell/ui/TypedInputs.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace zz::payments {

namespace {
const QString kDateFormat = QStringLiteral("dd/MM/yyyy");
} // namespace

SapTransfersWindow::SapTransfersWindow(Database &company, QWidget *owner) : SystemForm(owner), m_company(company)
{
    setObjectName(QStringLiteral("TSALF900"));
    setWindowTitle(QStringLiteral("Transferências bancárias - Segurança -Verificação de Hash"));
    // Closed only by "Terminar".
    setWindowFlags(windowFlags() & ~(Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint));
    auto *outer = new QVBoxLayout(body());
    auto *top = new QGridLayout;
    outer->addLayout(top);
    auto dateEdit = [&](const QString &caption, const QString &name, int col) {
        auto *e = new DateInput(body());
        e->setObjectName(name);
        auto *l = new QLabel(caption, body());
        l->setBuddy(e);
        top->addWidget(l, 0, col);
        top->addWidget(e, 0, col + 1);
        return e;
    };
    m_ui.firstDate = dateEdit(QStringLiteral("De : "), QStringLiteral("Edit_Data1"), 0);
    m_ui.lastDate = dateEdit(QStringLiteral("Até : "), QStringLiteral("Edit_Data2"), 2);
    m_ui.history = new QCheckBox(QStringLiteral("Histórico ? "), body());
    m_ui.history->setObjectName(QStringLiteral("ChkHist"));
    top->addWidget(m_ui.history, 0, 4);

    // One dataset serves the window's whole life; openDigests closes and reopens it with other SQL
    // instead of making a new one, so the grid's model can stay bound.
    m_hash = std::make_unique<Dataset>(QStringLiteral("TRANSF_HASH"));
    payments::setupTransferDigestsDataset(*m_hash, m_company);
    useUpdateErrorDialog(*m_hash);

    m_ui.grid = new QTableView(body());
    m_ui.grid->setObjectName(QStringLiteral("DBGrid1"));
    m_ui.grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_ui.grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_ui.grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The grid's actions are its context menu, so the one action serves both the right click and
    // the Insert key. The widget context limits the key to when the grid has the focus; elsewhere
    // Insert keeps its usual meaning.
    m_ui.grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *compare = new QAction(QStringLiteral("Comparar Hash"), m_ui.grid);
    compare->setShortcut(QKeySequence(Qt::Key_Insert));
    compare->setShortcutContext(Qt::WidgetShortcut);
    m_ui.grid->addAction(compare);
    connect(compare, &QAction::triggered, this, &SapTransfersWindow::focusTypedDigest);
    outer->addWidget(m_ui.grid, 1);
    auto *nav = new QHBoxLayout;
    const char *const navText[] = {"|<", "<", ">", ">|"};
    for (int i = 0; i < 4; ++i) {
        auto *b = new QPushButton(QString::fromLatin1(navText[i]), body());
        // Without a focus of their own, these buttons don't take it from a date field, so a click
        // on them does not set off that field's exit check.
        b->setFocusPolicy(Qt::NoFocus);
        nav->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, i] {
            if (m_hash->isEmpty())
                return;
            if (i == 0)
                m_hash->first();
            else if (i == 1)
                m_hash->prior();
            else if (i == 2)
                m_hash->next();
            else
                m_hash->last();
            // The dataset moves first and the grid follows, so the digest is read from the new row
            // when the row change calls showCurrentDigest.
            m_ui.grid->selectRow(m_hash->recNo());
        });
    }
    nav->addStretch(1);
    outer->addLayout(nav);

    m_ui.digest = new QPlainTextEdit(body());
    m_ui.digest->setObjectName(QStringLiteral("MemoHash"));
    // Display only: the digest to be compared is typed in the field below.
    m_ui.digest->setEnabled(false);
    m_ui.digest->setMaximumHeight(60);
    outer->addWidget(m_ui.digest);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("Hash : "), body()));
    m_ui.typedDigest = new QLineEdit(body());
    m_ui.typedDigest->setObjectName(QStringLiteral("Edit_Hash"));
    bottom->addWidget(m_ui.typedDigest, 1);
    m_ui.compare = new QPushButton(QStringLiteral("&Comparar"), body());
    m_ui.compare->setObjectName(QStringLiteral("BotCompare"));
    m_ui.compare->setToolTip(QStringLiteral("Imprimir Relatório"));
    bottom->addWidget(m_ui.compare);
    m_ui.close = new QPushButton(QStringLiteral("&Terminar"), body());
    m_ui.close->setObjectName(QStringLiteral("BotTerminar"));
    bottom->addWidget(m_ui.close);
    outer->addLayout(bottom);
    connect(m_ui.compare, &QPushButton::clicked, this, &SapTransfersWindow::compareDigest);
    markWayOut(m_ui.close);
    connect(m_ui.close, &QPushButton::clicked, this, &SapTransfersWindow::leave);
    // Toggling reopens the list with the dates accepted so far, not with text still unchecked in
    // the fields.
    connect(m_ui.history, &QCheckBox::toggled, this, [this] {
        if (m_handlers)
            openDigests();
    });
    onExit(m_ui.firstDate, [this] {
        if (m_handlers)
            checkFirstDate();
    });
    onExit(m_ui.lastDate, [this] {
        if (m_handlers)
            checkLastDate();
    });
}

SapTransfersWindow::~SapTransfersWindow() = default;

// Makes the next activation count as the first, which sets the range and loads the list anew.
void SapTransfersWindow::FormShow() { m_activations = 0; }

void SapTransfersWindow::FormActivate()
{
    const RightsFlags r = ReadAcessosUtil(QStringLiteral("Seguranca"), QStringLiteral("Transferencias Bancarias - SAP"),
                                          {QStringLiteral("ACEDER")});
    // The right is read at each activation, before the count is tested, so the button follows it
    // even when the rest is skipped.
    m_ui.compare->setVisible(r.value(QStringLiteral("ACEDER")) == QLatin1String("S"));
    // The range and the list are set once per showing: a message box closing must not
    // undo the range the clerk typed.
    if (m_activations++ > 0)
        return;
    // Filling the fields and loading the list must not set off the exit checks or the history
    // handler.
    m_handlers = false;
    try {
        payments::ensureTransferHashTable(m_company);
    } catch (const Error &e) {
        Messages::error(e.message());
        // Queued, so that the dialog ends after this activation has been handled and not in the
        // middle of it. The handlers stay off, since nothing was loaded.
        QTimer::singleShot(0, this, &QDialog::reject);
        return;
    }
    const payments::DateRange range = payments::monthRange(session().DataProc.date());
    m_first = range.first;
    m_last = range.last;
    m_ui.firstDate->setText(m_first.toString(kDateFormat));
    m_ui.lastDate->setText(m_last.toString(kDateFormat));
    openDigests();
    m_handlers = true;
    m_ui.firstDate->setFocus(Qt::OtherFocusReason);
}

void SapTransfersWindow::closeEvent(QCloseEvent *e)
{
    // Switched off before the dataset closes: a date field losing the focus during the closing
    // would otherwise run its check and could open the list again.
    m_handlers = false;
    m_activations = 0;
    m_hash->close();
    SystemForm::closeEvent(e);
}

void SapTransfersWindow::openDigests()
{
    m_hash->close();
    m_hash->setSql(payments::transferDigestsSql(m_ui.history->isChecked()));
    m_hash->setParam(QStringLiteral("WData1"), QDateTime(m_first, QTime(0, 0)));
    // With m_last on 31/03/2024 the parameter is 01/04/2024 00:00, so a time such as 31/03 17:45
    // still lies before it. Midnight of m_last itself would cut that day off.
    m_hash->setParam(QStringLiteral("WData2"), QDateTime(m_last.addDays(1), QTime(0, 0))); // the last day whole
    try {
        // When opening fails the rest is skipped: nothing is bound, and the digest box keeps its
        // text.
        m_hash->open();
    } catch (const Error &e) {
        Messages::error(e.message());
        return;
    }
    // Bound once, after the first successful open. Later loads reuse the model and the connection;
    // connecting at each load would call showCurrentDigest several times for one row change.
    if (!m_model) {
        const QList<QPair<QString, QString>> cols{{QStringLiteral("DATA_PAGTO"), QStringLiteral("Data Processamento")},
                                                  {QStringLiteral("FICHEIRO"), QStringLiteral("Nome de Ficheiro")},
                                                  {QStringLiteral("CONFER"), QStringLiteral("Visto?")},
                                                  {QStringLiteral("UTIL_CONFER"), QStringLiteral("Visto Por")},
                                                  {QStringLiteral("DATE_CONFER"), QStringLiteral("Visto Em?")}};
        m_model = bindDatasetColumns(*m_hash, m_ui.grid, cols);
        connect(m_ui.grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                [this](const QModelIndex &) { showCurrentDigest(); });
    }
    m_hash->first();
    if (!m_hash->isEmpty())
        m_ui.grid->selectRow(0);
    // Called directly as well, because selecting a row that is already current gives no signal,
    // and an empty list selects none; the box is then emptied.
    showCurrentDigest();
}

void SapTransfersWindow::showCurrentDigest()
{
    m_ui.digest->setPlainText(m_hash->isEmpty() ? QString() : m_hash->value(QStringLiteral("HASH_VALUE")).toString());
}

// Returns false only for a date that can't be read. A blank field returns true and leaves *date as
// it was, so the last accepted date stays in force.
bool SapTransfersWindow::readDate(QLineEdit *field, QDate *date)
{
    QString digits = field->text();
    // Only digits count as input: a field holding nothing but its separators, such as "  /  /
    // ", ends up empty here and is treated as blank.
    digits.remove(QRegularExpression(QStringLiteral("[^0-9]")));
    if (digits.isEmpty())
        return true; // a blank field is not read
    const QDate d = DateText::toDate(field->text()).value_or(QDate());
    if (!d.isValid()) {
        Messages::error(QStringLiteral("FOI INSERIDO UM DADO INVÁLIDO NESTE CAMPO  ...."));
        field->clear();
        // The focus is moved back once the current focus change is over, as setting it during the
        // exit could be overridden. The field was cleared, so leaving it again untouched passes as
        // blank. As the timer's context, the field also cancels the call if it is destroyed first.
        QTimer::singleShot(0, field, [field] { field->setFocus(Qt::OtherFocusReason); });
        return false;
    }
    *date = d;
    return true;
}

// Stores the date without reloading; the new start is used at the next openDigests, from the last
// date or the history box.
bool SapTransfersWindow::checkFirstDate() { return readDate(m_ui.firstDate, &m_first); }

bool SapTransfersWindow::checkLastDate()
{
    if (!readDate(m_ui.lastDate, &m_last))
        return false;
    // Equal dates pass and give a list of one day. A reversed range is not loaded: the list stays
    // as it was and the focus goes to the first date.
    if (m_first > m_last) {
        Messages::error(QStringLiteral("Limite de datas inválido !!!"));
        QTimer::singleShot(0, m_ui.firstDate, [this] { m_ui.firstDate->setFocus(Qt::OtherFocusReason); });
        return false;
    }
    openDigests();
    return true;
}

void SapTransfersWindow::focusTypedDigest() { m_ui.typedDigest->setFocus(Qt::OtherFocusReason); }

void SapTransfersWindow::compareDigest()
{
    if (!m_hash->isOpen() || m_hash->isEmpty())
        return;
    // The grid's current row decides which record is compared and marked, so the dataset is moved
    // there first, wherever it stood.
    const QModelIndex cur = m_ui.grid->currentIndex();
    if (cur.isValid())
        m_hash->moveTo(cur.row());
    // Taken as typed, without trimming: a space copied along with the digest makes the comparison
    // fail.
    const QString typed = m_ui.typedDigest->text();
    // Exact: case, length and every character.
    if (typed != m_hash->value(QStringLiteral("HASH_VALUE")).toString()) {
        Messages::error(QStringLiteral("O Hash não é válido !!!"));
    } else {
        try {
            // The four fields are posted as one change of the row, then applyUpdates sends it on.
            // They record the digest typed, who checked it, when, and the "S" shown in the
            // "Visto?" column.
            m_hash->edit();
            m_hash->setValue(QStringLiteral("HASH_CONFER"), typed);
            m_hash->setValue(QStringLiteral("UTIL_CONFER"), session().UtilActual);
            m_hash->setValue(QStringLiteral("DATE_CONFER"), QDateTime::currentDateTime());
            m_hash->setValue(QStringLiteral("CONFER"), QStringLiteral("S"));
            m_hash->post();
            m_hash->applyUpdates();
        } catch (const UpdateAborted &) {
            m_hash->cancelUpdates(); // the update-error dialog has shown why
        } catch (const Error &e) {
            Messages::error(e.message());
        }
    }
    // Done after a match, a mismatch or an error alike: the next comparison starts from an empty
    // field, and from the grid Insert leads back to it.
    m_ui.typedDigest->clear();
    m_ui.grid->setFocus(Qt::OtherFocusReason);
}

// Goes through closeEvent, which switches the handlers off and closes the dataset.
void SapTransfersWindow::leave() { close(); }

} // namespace zz::payments
