#include "payments/ui/SapTransfersWindow.h"

#include "data/Database.h"
#include "data/Dataset.h"
#include "data/DatasetModel.h"
#include "data/Session.h"
#include "data/UpdateErrorForm.h"
#include "payments/TransferHash.h"
#include "payments/store/PaymentsWindowsStore.h"
#include "platform/DateText.h"
#include "platform/Error.h"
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

namespace zz {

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
    Edit_Data1 = dateEdit(QStringLiteral("De : "), QStringLiteral("Edit_Data1"), 0);
    Edit_Data2 = dateEdit(QStringLiteral("Até : "), QStringLiteral("Edit_Data2"), 2);
    ChkHist = new QCheckBox(QStringLiteral("Histórico ? "), body());
    ChkHist->setObjectName(QStringLiteral("ChkHist"));
    top->addWidget(ChkHist, 0, 4);

    m_hash = std::make_unique<Dataset>(QStringLiteral("TRANSF_HASH"));
    payments::setupTransferDigestsDataset(*m_hash, m_company);
    useUpdateErrorDialog(*m_hash);

    DBGrid1 = new QTableView(body());
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *compare = new QAction(QStringLiteral("Comparar Hash"), DBGrid1);
    compare->setShortcut(QKeySequence(Qt::Key_Insert));
    compare->setShortcutContext(Qt::WidgetShortcut);
    DBGrid1->addAction(compare);
    connect(compare, &QAction::triggered, this, &SapTransfersWindow::ComparaHashClick);
    outer->addWidget(DBGrid1, 1);
    auto *nav = new QHBoxLayout;
    const char *const navText[] = {"|<", "<", ">", ">|"};
    for (int i = 0; i < 4; ++i) {
        auto *b = new QPushButton(QString::fromLatin1(navText[i]), body());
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
            DBGrid1->selectRow(m_hash->recNo());
        });
    }
    nav->addStretch(1);
    outer->addLayout(nav);

    MemoHash = new QPlainTextEdit(body());
    MemoHash->setObjectName(QStringLiteral("MemoHash"));
    MemoHash->setEnabled(false);
    MemoHash->setMaximumHeight(60);
    outer->addWidget(MemoHash);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("Hash : "), body()));
    Edit_Hash = new QLineEdit(body());
    Edit_Hash->setObjectName(QStringLiteral("Edit_Hash"));
    bottom->addWidget(Edit_Hash, 1);
    BotCompare = new QPushButton(QStringLiteral("&Comparar"), body());
    BotCompare->setObjectName(QStringLiteral("BotCompare"));
    BotCompare->setToolTip(QStringLiteral("Imprimir Relatório"));
    bottom->addWidget(BotCompare);
    BotTerminar = new QPushButton(QStringLiteral("&Terminar"), body());
    BotTerminar->setObjectName(QStringLiteral("BotTerminar"));
    bottom->addWidget(BotTerminar);
    outer->addLayout(bottom);
    connect(BotCompare, &QPushButton::clicked, this, &SapTransfersWindow::BotCompareClick);
    connect(BotTerminar, &QPushButton::clicked, this, &SapTransfersWindow::BotTerminarClick);
    connect(ChkHist, &QCheckBox::toggled, this, [this] {
        if (m_handlers)
            OpenHash();
    });
    onExit(Edit_Data1, [this] {
        if (m_handlers)
            Edit_Data1Exit();
    });
    onExit(Edit_Data2, [this] {
        if (m_handlers)
            Edit_Data2Exit();
    });
}

SapTransfersWindow::~SapTransfersWindow() = default;

void SapTransfersWindow::FormShow() { m_activations = 0; }

void SapTransfersWindow::FormActivate()
{
    const RightsFlags r = ReadAcessosUtil(QStringLiteral("Seguranca"), QStringLiteral("Transferencias Bancarias - SAP"),
                                          {QStringLiteral("ACEDER")});
    BotCompare->setVisible(r.value(QStringLiteral("ACEDER")) == QLatin1String("S"));
    // The range and the list are set once per showing: a message box closing must not
    // undo the range the clerk typed.
    if (m_activations++ > 0)
        return;
    m_handlers = false;
    try {
        payments::ensureTransferHashTable(m_company);
    } catch (const Error &e) {
        Messages::error(e.message());
        QTimer::singleShot(0, this, &QDialog::reject);
        return;
    }
    const payments::DateRange range = payments::monthRange(session().DataProc.date());
    m_first = range.first;
    m_last = range.last;
    Edit_Data1->setText(m_first.toString(kDateFormat));
    Edit_Data2->setText(m_last.toString(kDateFormat));
    OpenHash();
    m_handlers = true;
    Edit_Data1->setFocus(Qt::OtherFocusReason);
}

void SapTransfersWindow::closeEvent(QCloseEvent *e)
{
    m_handlers = false;
    m_activations = 0;
    m_hash->close();
    SystemForm::closeEvent(e);
}

void SapTransfersWindow::OpenHash()
{
    m_hash->close();
    m_hash->setSql(payments::transferDigestsSql(ChkHist->isChecked()));
    m_hash->setParam(QStringLiteral("WData1"), QDateTime(m_first, QTime(0, 0)));
    m_hash->setParam(QStringLiteral("WData2"), QDateTime(m_last.addDays(1), QTime(0, 0))); // the last day whole
    try {
        m_hash->open();
    } catch (const Error &e) {
        Messages::error(e.message());
        return;
    }
    if (!m_model) {
        const QList<QPair<QString, QString>> cols{{QStringLiteral("DATA_PAGTO"), QStringLiteral("Data Processamento")},
                                                  {QStringLiteral("FICHEIRO"), QStringLiteral("Nome de Ficheiro")},
                                                  {QStringLiteral("CONFER"), QStringLiteral("Visto?")},
                                                  {QStringLiteral("UTIL_CONFER"), QStringLiteral("Visto Por")},
                                                  {QStringLiteral("DATE_CONFER"), QStringLiteral("Visto Em?")}};
        m_model = bindDatasetColumns(*m_hash, DBGrid1, cols);
        connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                [this](const QModelIndex &) { showCurrentDigest(); });
    }
    m_hash->first();
    if (!m_hash->isEmpty())
        DBGrid1->selectRow(0);
    showCurrentDigest();
}

void SapTransfersWindow::showCurrentDigest()
{
    MemoHash->setPlainText(m_hash->isEmpty() ? QString() : m_hash->value(QStringLiteral("HASH_VALUE")).toString());
}

bool SapTransfersWindow::readDate(QLineEdit *field, QDate *date)
{
    QString digits = field->text();
    digits.remove(QRegularExpression(QStringLiteral("[^0-9]")));
    if (digits.isEmpty())
        return true; // a blank field is not read
    const QDate d = DateText::toDate(field->text()).value_or(QDate());
    if (!d.isValid()) {
        Messages::error(QStringLiteral("FOI INSERIDO UM DADO INVÁLIDO NESTE CAMPO  ...."));
        field->clear();
        QTimer::singleShot(0, field, [field] { field->setFocus(Qt::OtherFocusReason); });
        return false;
    }
    *date = d;
    return true;
}

bool SapTransfersWindow::Edit_Data1Exit() { return readDate(Edit_Data1, &m_first); }

bool SapTransfersWindow::Edit_Data2Exit()
{
    if (!readDate(Edit_Data2, &m_last))
        return false;
    if (m_first > m_last) {
        Messages::error(QStringLiteral("Limite de datas inválido !!!"));
        QTimer::singleShot(0, Edit_Data1, [this] { Edit_Data1->setFocus(Qt::OtherFocusReason); });
        return false;
    }
    OpenHash();
    return true;
}

void SapTransfersWindow::ComparaHashClick() { Edit_Hash->setFocus(Qt::OtherFocusReason); }

void SapTransfersWindow::BotCompareClick()
{
    if (!m_hash->isOpen() || m_hash->isEmpty())
        return;
    const QModelIndex cur = DBGrid1->currentIndex();
    if (cur.isValid())
        m_hash->moveTo(cur.row());
    const QString typed = Edit_Hash->text();
    // Exact: case, length and every character.
    if (typed != m_hash->value(QStringLiteral("HASH_VALUE")).toString()) {
        Messages::error(QStringLiteral("O Hash não é válido !!!"));
    } else {
        try {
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
    Edit_Hash->clear();
    DBGrid1->setFocus(Qt::OtherFocusReason);
}

void SapTransfersWindow::BotTerminarClick() { close(); }

} // namespace zz
