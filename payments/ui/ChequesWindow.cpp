/*
 * Lists the receipts to be paid by cheque, previews that list and issues the cheques. The fields
 * feed selection(), which reopenReceipts() turns into the query behind the grid; fieldLeft() tests
 * a field when focus leaves it and again before printing. FormActivate() fills the fields once per
 * showing with m_handlers off, so that the values it sets start no checks. m_shownMargins keeps
 * the margins as loaded, to tell unsaved changes by. printCheques() numbers the cheques first,
 * then reads the sheets, shows them and deletes them.
 */
#include "payments/ui/ChequesWindow.h"

#include "data/Database.h"
#include "data/Dataset.h"
#include "data/Session.h"
#include "data/ui/DatasetModel.h"
#include "payments/store/PayListStore.h"
#include "payments/store/PaymentsWindowsStore.h"
#include "payments/ui/reports/ChequeListReport.h"
#include "payments/ui/reports/ChequePrintReport.h"
#include "platform/DateText.h"
#include "platform/Error.h"
#include "platform/FocusMove.h"
#include "platform/Messages.h"
#include "platform/Months.h"
#include "platform/report/Preview.h"
#include "shell/jobs/Rights.h"
#include "shell/ui/FieldWatch.h"
#include "shell/ui/LookupDialog.h"
#include "shell/ui/TypedInputs.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace zz::payments {

using namespace payments;

namespace {
const QString kDateFormat = QStringLiteral("dd/MM/yyyy");
const QString kSearchHint = QStringLiteral("Tecla <Insert> Procurar");

// Empty text, "12a" or a number too large for 64 bits gives nullopt and not 0, so that callers can
// tell a bad entry from a typed zero; blanks around the number are dropped.
std::optional<qint64> whole(const QLineEdit *e)
{
    bool ok = false;
    const qint64 n = e->text().trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

QDate dateOf(const QLineEdit *e) { return DateText::toDate(e->text()).value_or(QDate()); }

// A margin's millimetres, once its check has taken it.
int marginOf(const MarginInput *e) { return e->millimetres().value_or(0); }
} // namespace

ChequesWindow::ChequesWindow(Database &company, QWidget *owner) : SystemForm(owner), m_company(company)
{
    setObjectName(QStringLiteral("TSALF062"));
    setWindowTitle(QStringLiteral("Relação de Pagamentos em Cheque"));
    auto *outer = new QVBoxLayout(body());
    auto *hint =
        new QLabel(QStringLiteral("Para incluir os Funcionários nesta forma de pagamento, deverá colocar na sua "
                                  "ficha a forma de pagamento como 'C' = Cheque"),
                   body());
    hint->setObjectName(QStringLiteral("Label2"));
    hint->setWordWrap(true);
    outer->addWidget(hint);
    auto *grid = new QGridLayout;
    outer->addLayout(grid);
    // A caption goes in `col` and its field in `col + 1`, so the second field of a range, given
    // column 2 and no caption, lands in column 3. The caption is kept in m_captions for the focus
    // colours; a field without one has no entry there, and value() then gives null.
    auto field = [&](QWidget *w, const QString &name, const QString &caption, int row, int col) {
        w->setObjectName(name);
        if (!caption.isEmpty()) {
            auto *l = new QLabel(caption, body());
            l->setAutoFillBackground(true);
            paintCaption(l, windowColour());
            l->setBuddy(w);
            grid->addWidget(l, row, col);
            m_captions.insert(w, l);
        }
        grid->addWidget(w, row, col + 1);
    };
    auto edit = [&](const QString &name, const QString &caption, int row, int col, bool date = false) {
        QLineEdit *e = date ? new DateInput(body()) : new QLineEdit(body());
        field(e, name, caption, row, col);
        return e;
    };
    m_ui.month = new QSpinBox(body());
    // The box itself lets 0 to 13 through; whether a month is accepted is for checkMonth() to say,
    // in fieldLeft().
    m_ui.month->setRange(0, 13);
    field(m_ui.month, QStringLiteral("Edit_Mes"), QStringLiteral("Mês a Processar : "), 0, 0);
    m_ui.monthName = new QLabel(body());
    m_ui.monthName->setObjectName(QStringLiteral("LabelMes"));
    grid->addWidget(m_ui.monthName, 0, 2);
    m_ui.firstDate = edit(QStringLiteral("Edit_DataProc1"), QStringLiteral("Data Process. : "), 1, 0, true);
    m_ui.lastDate = edit(QStringLiteral("Edit_DataProc2"), QString(), 1, 2, true);
    m_ui.firstEstablishment = edit(QStringLiteral("Edit_Estabel1"), QStringLiteral("Estabel. Nº : "), 2, 0);
    m_ui.lastEstablishment = edit(QStringLiteral("Edit_Estabel2"), QString(), 2, 2);
    m_ui.firstEmployee = edit(QStringLiteral("Edit_FuncNro1"), QStringLiteral("Func. Nº : "), 3, 0);
    m_ui.lastEmployee = edit(QStringLiteral("Edit_FuncNro2"), QString(), 3, 2);
    m_ui.bank = edit(QStringLiteral("Edit_Banco"), QStringLiteral("Banco Nº : "), 4, 0);
    m_ui.bankName = new QLabel(body());
    m_ui.bankName->setObjectName(QStringLiteral("LabelBanco"));
    grid->addWidget(m_ui.bankName, 4, 2, 1, 2);
    const auto margin = [&](const QString &name, const QString &caption, int row) {
        auto *e = new MarginInput(body());
        field(e, name, caption, row, 0);
        return e;
    };
    m_ui.leftMargin = margin(QStringLiteral("Edit_Left"), QStringLiteral("Margem Esquerda :  "), 5);
    m_ui.topMargin = margin(QStringLiteral("Edit_Top"), QStringLiteral("Margem do Topo  :  "), 6);
    grid->addWidget(new QLabel(QStringLiteral("(mm)"), body()), 5, 2);
    m_ui.saveMargins = new QPushButton(QStringLiteral("Gravar"), body());
    m_ui.saveMargins->setObjectName(QStringLiteral("BotGravar"));
    m_ui.saveMargins->setToolTip(QStringLiteral("Gravar nova medidas dos Cheques"));
    grid->addWidget(m_ui.saveMargins, 6, 2);
    m_ui.chequeDate = edit(QStringLiteral("Edit_DataCheque"), QStringLiteral("Data dos Cheques : "), 7, 0, true);
    m_ui.startPosition = edit(QStringLiteral("Edit_SeqImpr"), QStringLiteral("Seq. Impressão :  "), 8, 0);
    grid->addWidget(new QLabel(QStringLiteral("(1) / (2) / (3)"), body()), 8, 2);
    m_ui.nextCheque = edit(QStringLiteral("Edit_ProxCheque"), QStringLiteral("Próximo Cheque : "), 9, 0);
    grid->addWidget(new QLabel(QStringLiteral("Utilize 9 Números EX : 123456789"), body()), 9, 2, 1, 2);
    m_ui.reprint = new QCheckBox(QStringLiteral("Reimpressão ?"), body());
    m_ui.reprint->setObjectName(QStringLiteral("ChkReimpr"));
    grid->addWidget(m_ui.reprint, 10, 1);

    auto *panel = new QLabel(QStringLiteral("Cheques a Emitir"), body());
    panel->setObjectName(QStringLiteral("Panel2"));
    outer->addWidget(panel);
    m_ui.grid = new QTableView(body());
    m_ui.grid->setObjectName(QStringLiteral("DBGrid1"));
    m_ui.grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_ui.grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    outer->addWidget(m_ui.grid, 1);
    auto *nav = new QHBoxLayout;
    addRowMoves(nav, body(), m_ui.grid, [this] { return selectionCount(); });
    outer->addLayout(nav);
    m_ui.progress = new QProgressBar(body());
    m_ui.progress->setObjectName(QStringLiteral("Gauge1"));
    m_ui.progress->setRange(0, 100);
    m_ui.progress->setVisible(false);
    outer->addWidget(m_ui.progress);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_ui.cheques = new QPushButton(QStringLiteral("&Cheques"), body());
    m_ui.cheques->setObjectName(QStringLiteral("BitCheques"));
    m_ui.cheques->setToolTip(QStringLiteral("Impressão dos Cheques"));
    m_ui.preview = new QPushButton(QStringLiteral("&Imprimir"), body());
    m_ui.preview->setObjectName(QStringLiteral("BitPreview"));
    m_ui.preview->setToolTip(QStringLiteral("Impressão c/ Preview"));
    m_ui.close = new QPushButton(QStringLiteral("&Terminar"), body());
    m_ui.close->setObjectName(QStringLiteral("BitTerminar"));
    m_ui.cheques->setVisible(false);
    m_ui.preview->setVisible(false);
    buttons->addWidget(m_ui.cheques);
    buttons->addWidget(m_ui.preview);
    buttons->addWidget(m_ui.close);
    outer->addLayout(buttons);
    m_ui.status = addStatusPanel();

    connect(m_ui.cheques, &QPushButton::clicked, this, &ChequesWindow::printCheques);
    connect(m_ui.preview, &QPushButton::clicked, this, &ChequesWindow::previewList);
    markWayOut(m_ui.close);
    connect(m_ui.close, &QPushButton::clicked, this, &ChequesWindow::leave);
    connect(m_ui.saveMargins, &QPushButton::clicked, this, &ChequesWindow::storeMargins);
    // clicked() comes from the clerk and not from setChecked(), so the reset in FormActivate()
    // runs no query through here.
    connect(m_ui.reprint, &QCheckBox::clicked, this, [this] { reopenReceipts(); });

    for (QLineEdit *f :
         {m_ui.firstEstablishment, m_ui.lastEstablishment, m_ui.firstEmployee, m_ui.lastEmployee, m_ui.bank}) {
        f->setContextMenuPolicy(Qt::ActionsContextMenu);
        const bool employee = f == m_ui.firstEmployee || f == m_ui.lastEmployee;
        auto *a =
            new QAction(employee ? QStringLiteral("&Procura Alfabética") : QStringLiteral("&Procura Numérica"), f);
        a->setShortcut(QKeySequence(Qt::Key_Insert));
        // Five fields share the Insert key: the widget scope lets the focused field's action
        // answer, where a window-wide one would be ambiguous.
        a->setShortcutContext(Qt::WidgetShortcut);
        f->addAction(a);
        connect(a, &QAction::triggered, this, [this, f] { lookup(f); });
    }
    const QList<QWidget *> fields{
        m_ui.month,         m_ui.firstDate,     m_ui.lastDate,  m_ui.firstEstablishment, m_ui.lastEstablishment,
        m_ui.firstEmployee, m_ui.lastEmployee,  m_ui.bank,      m_ui.leftMargin,         m_ui.topMargin,
        m_ui.chequeDate,    m_ui.startPosition, m_ui.nextCheque};
    for (QWidget *f : fields) {
        onEnter(f, [this, f] {
            if (!m_handlers)
                return;
            if (QLabel *l = m_captions.value(f))
                paintCaption(l, focusColour());
            const bool search = f == m_ui.firstEstablishment || f == m_ui.lastEstablishment || f == m_ui.firstEmployee
                                || f == m_ui.lastEmployee || f == m_ui.bank;
            m_ui.status->setText(search ? kSearchHint : QString());
        });
        onExit(f, [this, f] {
            // Repainted before m_handlers is tested, so that a caption highlighted earlier does
            // not stay so when the handlers have been switched off meanwhile.
            if (QLabel *l = m_captions.value(f))
                paintCaption(l, windowColour());
            if (!m_handlers)
                return;
            m_ui.status->clear();
            fieldLeft(f);
        });
    }
    // The arrows of the box change the month without moving the focus, so each new value is
    // checked here and the list follows at once. The guard keeps setValue() in FormActivate() from
    // querying with the other fields half filled.
    connect(m_ui.month, &QSpinBox::valueChanged, this, [this] {
        if (m_handlers)
            fieldLeft(m_ui.month);
    });

    m_receipts = std::make_unique<Dataset>(QStringLiteral("RECIBOMAS"));
    m_receipts->setDatabase(&m_company);
    // Wide enough for every column of the cheques to issue, the amount last but one.
    resize(720, 600);
}

ChequesWindow::~ChequesWindow() = default;

void ChequesWindow::FormShow()
{
    // Zeroing the count makes the call below run the full set-up again; a later activation in the
    // same showing finds it above zero.
    m_activations = 0;
    FormActivate();
}

void ChequesWindow::FormActivate()
{
    const RightsFlags r = ReadAcessosUtil(QStringLiteral("Relatorios"), QStringLiteral("Pagamentos por Cheque"),
                                          {QStringLiteral("ACEDER"), QStringLiteral("IMPRIMIR")});
    const bool print = r.value(QStringLiteral("IMPRIMIR")) == QLatin1String("S");
    m_ui.cheques->setVisible(print);
    m_ui.preview->setVisible(print);
    // The first call sees 0 and goes on; the next sees 1 and returns, which keeps what the clerk
    // has typed when coming back to the window. The buttons above are set either way.
    if (m_activations++ > 0)
        return;
    // Off until the fields are filled, as setting the month would otherwise check it and query.
    // The two early returns below leave it off, so a window whose settings did not load runs no
    // field checks.
    m_handlers = false;
    const Session &s = session();
    QSqlQuery g;
    try {
        g = queryChequeSettings(m_company, s.AnoTrabalho);
    } catch (const Error &e) {
        Messages::error(e.message());
        // The dialog is rejected on the next turn of the event loop, since this can run while the
        // window is still being shown.
        QTimer::singleShot(0, this, &QDialog::reject);
        return;
    }
    if (!g.next()) {
        parGerMissing(this);
        return;
    }
    // The row gives the month first, then the left and the top margin. m_openMonth goes to
    // checkMonth() with each month chosen later; the margins are kept as loaded for
    // marginsPending() and storeMargins().
    m_openMonth = g.value(0).toInt();
    m_shownMargins = std::pair(g.value(1).toInt(), g.value(2).toInt());
    m_ui.leftMargin->setText(QString::number(m_shownMargins->first));
    m_ui.topMargin->setText(QString::number(m_shownMargins->second));
    m_ui.month->setValue(m_openMonth);
    m_ui.monthName->setText(Format::monthName(m_openMonth));
    const QString today = s.DataProc.date().toString(kDateFormat);
    m_ui.firstEstablishment->setText(QStringLiteral("1"));
    m_ui.lastEstablishment->setText(QStringLiteral("99999999"));
    m_ui.firstEmployee->setText(QStringLiteral("1"));
    m_ui.lastEmployee->setText(QStringLiteral("99999999"));
    m_ui.bank->setText(QStringLiteral("1"));
    m_ui.bankName->setText(firstBankName(m_company).toString());
    m_ui.firstDate->setText(today);
    m_ui.lastDate->setText(today);
    m_ui.chequeDate->setText(today);
    m_ui.nextCheque->setText(QStringLiteral("0"));
    m_ui.startPosition->setText(QStringLiteral("1"));
    m_ui.reprint->setChecked(false);
    // Comes after the last field is set, because selection() reads the widgets themselves.
    reopenReceipts();
    m_handlers = true;
    m_ui.month->setFocus(Qt::OtherFocusReason);
}

bool ChequesWindow::FormClose()
{
    // A margin typed and not saved goes only when the clerk agrees.
    if (marginsPending() && !Messages::confirm(kMsgSairSemGravar))
        return false;
    // Reached once closing is agreed; a refusal returns with nothing reset. With the handlers off,
    // a focus change while closing raises no message, and dropping the margins makes
    // marginsPending() false until the next set-up.
    m_handlers = false;
    m_activations = 0;
    m_shownMargins.reset();
    m_receipts->close();
    return true;
}

// nullopt means that the stored value is left alone. With 10 shown, typing 12 gives 12, while 10
// or an empty field gives nullopt: an empty optional is unequal to 10 and is returned as it is.
std::optional<int> ChequesWindow::changedMargin(const MarginInput *input, int shown)
{
    const std::optional<int> typed = input->millimetres();
    return typed == shown ? std::nullopt : typed;
}

bool ChequesWindow::marginsPending() const
{
    if (!m_shownMargins)
        return false;
    // An emptied field has no millimetres and so differs from the number shown: it counts as
    // pending, and closing asks about it.
    return m_ui.leftMargin->millimetres() != m_shownMargins->first
           || m_ui.topMargin->millimetres() != m_shownMargins->second;
}

// Takes the fields as they stand, without a check: text that is no whole number becomes 0, and a
// bad date an invalid QDate. previewList() and printCheques() therefore call checkFields() first.
// The bank is no part of the selection and is passed to the reports and the numbering separately.
ChequeSelection ChequesWindow::selection() const
{
    ChequeSelection s;
    s.year = session().AnoTrabalho;
    s.month = m_ui.month->value();
    s.estabel1 = static_cast<int>(whole(m_ui.firstEstablishment).value_or(0));
    s.estabel2 = static_cast<int>(whole(m_ui.lastEstablishment).value_or(0));
    s.func1 = static_cast<int>(whole(m_ui.firstEmployee).value_or(0));
    s.func2 = static_cast<int>(whole(m_ui.lastEmployee).value_or(0));
    s.data1 = dateOf(m_ui.firstDate);
    s.data2 = dateOf(m_ui.lastDate);
    s.reprint = m_ui.reprint->isChecked();
    return s;
}

void ChequesWindow::reopenReceipts()
{
    const ChequeSelection s = selection();
    // Closed before its SQL changes; the text depends on the reprint box, so the parameters are
    // set anew after it.
    m_receipts->close();
    m_receipts->setSql(chequeSelectSql(s.reprint));
    const QVariantMap p = chequeSelectParams(s);
    for (auto it = p.begin(); it != p.end(); ++it) {
        QVariant v = it.value();
        // Dates are bound as midnight of their day: 31 May becomes 31 May 00:00.
        if (v.typeId() == QMetaType::QDate)
            v = QDateTime(v.toDate(), QTime(0, 0));
        m_receipts->setParam(it.key(), v);
    }
    try {
        m_receipts->open();
    } catch (const Error &e) {
        Messages::error(e.message());
        return;
    }
    // The columns are bound after the first successful open and then kept, the dataset object
    // being the same throughout. A first open that fails leaves m_model null, and the next call
    // tries again.
    if (!m_model) {
        const QList<QPair<QString, QString>> cols{{QStringLiteral("TIPOFUNC"), QStringLiteral("TF")},
                                                  {QStringLiteral("RECNRO"), QStringLiteral("Recibo")},
                                                  {QStringLiteral("DATA"), QStringLiteral("Data")},
                                                  {QStringLiteral("FUNCNRO"), QStringLiteral("Func.Nº")},
                                                  {QStringLiteral("FORMAPAG"), QStringLiteral("T.Pag")},
                                                  {QStringLiteral("BANCO"), QStringLiteral("Banco")},
                                                  {QStringLiteral("CHEQUENRO"), QStringLiteral("Chq. Nº")},
                                                  {QStringLiteral("DATACHEQUE"), QStringLiteral("Dat.Chq.")},
                                                  {QStringLiteral("VALLIQUIDO"), QStringLiteral("Valor Chq.")},
                                                  {QStringLiteral("CHEQIMPR"), QStringLiteral("Imp")}};
        m_model = bindDatasetColumns(*m_receipts, m_ui.grid, cols);
    }
}

int ChequesWindow::selectionCount() const { return m_receipts->isOpen() ? m_receipts->recordCount() : 0; }

// The focus goes back on the next turn of the event loop: set at once, it could be overtaken by
// the focus change still under way. Having the field as the timer's context drops the call if the
// field is destroyed first.
void ChequesWindow::refuse(QWidget *field, const QString &message)
{
    Messages::error(message);
    QTimer::singleShot(0, field, [field] { field->setFocus(Qt::OtherFocusReason); });
}

// Holds the rules of the fields in one place, for the focus handlers as well as checkFields(),
// printCheques() and storeMargins(). True means accepted, false that the caller must stop.
// Accepting a field can also refresh a name or reopen the list.
bool ChequesWindow::fieldLeft(QWidget *f)
{
    if (f == m_ui.month) {
        m_ui.monthName->setText(Format::monthName(m_ui.month->value()));
        const QString e = checkMonth(m_ui.month->value(), m_openMonth);
        if (!e.isEmpty()) {
            refuse(m_ui.month, e);
            return false;
        }
        reopenReceipts();
        return true;
    }
    // The order of the two is judged when the last field is left, so the clerk can raise the first
    // above the old last on the way to typing both. With 50 and then 20, leaving the second
    // refuses and sends the focus to the first; equal ends pass. An accepted last field reopens
    // the list.
    auto range = [&](QLineEdit *first, QLineEdit *last, const QString &message) {
        if (f == first && !whole(first)) {
            refuse(first, message);
            return false;
        }
        if (f == last) {
            const auto a = whole(first), b = whole(last);
            if (!b) {
                refuse(last, message);
                return false;
            }
            if (a && *b < *a) {
                refuse(first, message);
                return false;
            }
            reopenReceipts();
        }
        return true;
    };
    if (f == m_ui.firstEstablishment || f == m_ui.lastEstablishment)
        return range(m_ui.firstEstablishment, m_ui.lastEstablishment, QStringLiteral("Estabelecimento Inválido !!!"));
    if (f == m_ui.firstEmployee || f == m_ui.lastEmployee)
        return range(m_ui.firstEmployee, m_ui.lastEmployee, QStringLiteral("Funcionário Inválido !!!"));
    if (f == m_ui.bank) {
        // Checked as text before toInt() is used for the name, because toInt() gives 0 for text
        // that is no number.
        const QString e = checkBank(m_company, m_ui.bank->text());
        if (!e.isEmpty()) {
            refuse(m_ui.bank, e);
            return false;
        }
        m_ui.bankName->setText(bankName(m_company, m_ui.bank->text().trimmed().toInt()).toString());
        reopenReceipts();
        return true;
    }
    if (f == m_ui.nextCheque) {
        const QString e = checkNextCheque(m_ui.nextCheque->text());
        if (!e.isEmpty()) {
            refuse(m_ui.nextCheque, e);
            return false;
        }
        return true;
    }
    if (f == m_ui.leftMargin || f == m_ui.topMargin)
        return static_cast<MarginInput *>(f)->check();
    if (f == m_ui.firstDate || f == m_ui.lastDate || f == m_ui.chequeDate) {
        auto *e = static_cast<QLineEdit *>(f);
        if (!dateOf(e).isValid()) {
            refuse(e, DateText::notADate(e->text()));
            return false;
        }
        return true;
    }
    // The start position has no rule here; its trimmed text goes to numberCheques() as typed.
    return true;
}

// Tests the selection fields again, since focus may not have left a field after its last change,
// as when lookup() has just filled it. Stops at the first refusal, so that the clerk has one field
// to mend at a time. The cheque date, the next number and the margins are left to printCheques(),
// as the list needs none of them.
bool ChequesWindow::checkFields()
{
    for (QWidget *f : std::initializer_list<QWidget *>{m_ui.month, m_ui.firstEstablishment, m_ui.lastEstablishment,
                                                       m_ui.firstEmployee, m_ui.lastEmployee, m_ui.bank, m_ui.firstDate,
                                                       m_ui.lastDate}) {
        if (!fieldLeft(f))
            return false;
    }
    return true;
}

void ChequesWindow::previewList()
{
    if (!checkFields())
        return;
    try {
        ChequeListPrint p = readChequeList(m_company, selection(), m_ui.bank->text().trimmed().toInt());
        p.companyName = session().EmpNomActual;
        p.footerText = session().TextoRodape;
        const report::PageModel pages = chequeListPages(p);
        // A listSink, when set, receives the pages in place of the preview.
        if (listSink)
            listSink(pages);
        else
            report::preview(pages, this);
    } catch (const Error &e) {
        Messages::error(e.message());
    }
}

// Works in two stages: numberCheques() gives out the numbers, then the sheets are read back, shown
// and deleted. An error in the second stage is reported, but nothing here undoes the first.
void ChequesWindow::printCheques()
{
    if (!checkFields())
        return;
    if (!fieldLeft(m_ui.chequeDate))
        return;
    const QString next = checkNextCheque(m_ui.nextCheque->text());
    if (!next.isEmpty())
        return refuse(m_ui.nextCheque, next);
    const std::optional<qint64> first = whole(m_ui.nextCheque);
    // The request needs a number from 0 up, which is tested apart from checkNextCheque(): "0"
    // passes this line, "-5" does not.
    if (!first || *first < 0)
        return refuse(m_ui.nextCheque, QStringLiteral("'%1' não é um número válido").arg(m_ui.nextCheque->text()));
    // The sheets print at the margins typed: none that is no number.
    if (!fieldLeft(m_ui.leftMargin) || !fieldLeft(m_ui.topMargin))
        return;
    if (!Messages::confirm(QStringLiteral("Emissão de Cheques !!! Confirma ?")))
        return;

    NumberingRequest rq;
    // The selection is taken once, and the same copy later goes to readChequePrint(), so that the
    // sheets are read for the selection that was numbered.
    rq.selection = selection();
    rq.banco = m_ui.bank->text().trimmed().toInt();
    rq.dataCheque = dateOf(m_ui.chequeDate);
    rq.nextCheque = *first;
    rq.startPosition = m_ui.startPosition->text().trimmed();
    rq.util = session().UtilActual;
    m_ui.status->setText(QStringLiteral("Processamento em Curso"));
    m_ui.progress->setValue(0);
    m_ui.progress->setVisible(true);
    // Lets the status text and the bar be painted before the long work starts. User input is held
    // back, so that no click can start a second run in the middle of this one.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    NumberingResult res;
    try {
        res = numberCheques(m_company, rq, [this](int p) {
            m_ui.progress->setValue(p);
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    } catch (const Error &e) {
        m_ui.progress->setVisible(false);
        m_ui.status->clear();
        Messages::error(e.message());
        // The list is read again after a failure, since what the grid shows may no longer match
        // the database.
        reopenReceipts();
        return;
    }
    m_ui.progress->setVisible(false);
    m_ui.status->clear();
    // A refusal comes back in res.error and not as an exception, hence the same tidying a second
    // time.
    if (!res.ok()) {
        Messages::error(res.error);
        reopenReceipts();
        return;
    }
    m_ui.nextCheque->setText(QString::number(res.nextCheque));
    // With no sheet there is nothing to print: the notice is shown and the list is closed instead
    // of being read again, which makes selectionCount() 0.
    if (res.sheets.isEmpty()) {
        Messages::show(res.notice);
        m_receipts->close();
        return;
    }
    const double left = marginOf(m_ui.leftMargin);
    const double top = marginOf(m_ui.topMargin);
    try {
        const ChequePrint p = readChequePrint(m_company, rq.selection, rq.util, rq.dataCheque);
        for (const QString &m : p.missing)
            Messages::error(m);
        const report::PageModel pages = chequePages(p, left, top);
        if (chequeSink)
            chequeSink(pages, left, top);
        else
            report::preview(pages, this);
        // Comes last, so that an Error from the reading, the layout or the preview skips it and
        // the clerk's sheets stay stored.
        deleteChequeSheets(m_company, rq.util);
    } catch (const Error &e) {
        Messages::error(e.message());
    }
    reopenReceipts();
    m_ui.status->clear();
}

void ChequesWindow::storeMargins()
{
    if (!fieldLeft(m_ui.leftMargin) || !fieldLeft(m_ui.topMargin) || !m_shownMargins)
        return;
    // Only what the clerk changed: a colleague's other margin, or one left empty, stays as stored.
    const std::optional<int> left = changedMargin(m_ui.leftMargin, m_shownMargins->first);
    // With 10 and 5 loaded and 12 and 5 typed, left is 12 and top is nullopt, so the top margin is
    // not given as a change.
    const std::optional<int> top = changedMargin(m_ui.topMargin, m_shownMargins->second);
    try {
        saveChequeMargins(m_company, session().AnoTrabalho, left, top);
    } catch (const Error &e) {
        Messages::error(e.message());
        return;
    }
    // The numbers typed become the new values to compare with, so closing asks nothing about them.
    // A failed save has returned above, and the question still comes.
    m_shownMargins = std::pair(marginOf(m_ui.leftMargin), marginOf(m_ui.topMargin));
}

void ChequesWindow::leave() { close(); }

// Each branch builds the rows for the dialog, and the index passed after them is the column where
// the number stands: 1 for employees, whose name comes first, 0 for the others. The bank's name is
// set at once, because putting text in a field does not run fieldLeft().
void ChequesWindow::lookup(QLineEdit *field)
{
    QList<QStringList> rows;
    QString key;
    if (field == m_ui.bank) {
        QSqlQuery q = queryBanksLookup(m_company);
        while (q.next())
            rows << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
        key = LookupDialog::pick(this, QStringLiteral("Localizar"),
                                 {QStringLiteral("Código"), QStringLiteral("Nome"), QStringLiteral("Agência")}, rows, 0,
                                 field->text().trimmed());
        if (!key.isEmpty())
            m_ui.bankName->setText(bankName(m_company, key.toInt()).toString());
    } else if (field == m_ui.firstEmployee || field == m_ui.lastEmployee) {
        QSqlQuery q = queryEmployeesLookup(m_company);
        while (q.next())
            rows << QStringList{q.value(0).toString(), q.value(1).toString()};
        key = LookupDialog::pick(this, QStringLiteral("Localizar"),
                                 {QStringLiteral("Nome do Funcionário"), QStringLiteral("Func.Nº")}, rows, 1,
                                 field->text().trimmed());
    } else {
        QSqlQuery q = queryEstablishmentsLookup(m_company);
        while (q.next())
            rows << QStringList{q.value(0).toString(), q.value(1).toString()};
        key = LookupDialog::pick(this, QStringLiteral("Localizar"),
                                 {QStringLiteral("Estabel.Nº"), QStringLiteral("Nome Estabelecimento")}, rows, 0,
                                 field->text().trimmed());
    }
    // An empty key leaves the field's text as it was.
    if (!key.isEmpty())
        field->setText(key);
}

} // namespace zz::payments
