/*
 * Lists one month's payments, in cash or by bank transfer, and for transfers also writes the
 * bank's files. Both kinds share the window; the transfer kind adds the bank, the value date, the
 * order, a grid of receipts and the export buttons, whose pointers stay null for cash. Leaving a
 * key field checks it and reopens the receipts, and the output commands repeat the checks before
 * request() gathers the selection for the jobs. m_handlers keeps the field handlers quiet while
 * setUp fills the fields. A SEPA message is uploaded from a worker thread after it is written.
 */
#include "payments/ui/PayListWindow.h"

#include "data/Database.h"
#include "data/Dataset.h"
#include "data/Session.h"
#include "data/ui/DatasetModel.h"
#include "payments/jobs/FtpUpload.h"
#include "payments/jobs/Ps2File.h"
#include "payments/jobs/SepaMessage.h"
#include "payments/store/PaymentsWindowsStore.h"
#include "payments/store/TransferHashStore.h"
#include "payments/ui/reports/PayListReport.h"
#include "platform/DateText.h"
#include "platform/Error.h"
#include "platform/FixedWidthFile.h"
#include "platform/FocusMove.h"
#include "platform/Messages.h"
#include "platform/Months.h"
#include "platform/Paths.h"
#include "platform/report/Preview.h"
#include "platform/spreadsheet/Export.h"
#include "shell/jobs/Rights.h"
#include "shell/ui/FieldWatch.h"
#include "shell/ui/LookupDialog.h"
#include "shell/ui/TypedInputs.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFontDatabase>
#include <QFutureWatcher>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace zz::payments {

using namespace payments;

namespace {
const QString kDateFormat = QStringLiteral("dd/MM/yyyy");
const QString kSearchHint = QStringLiteral("Tecla <Insert> Procurar");

} // namespace

PayListWindow::PayListWindow(PayType type, Database &company, PayListReport *report, QWidget *owner)
    : SystemForm(owner)
    , m_type(type)
    , m_company(company)
    , m_report(report)
{
    setObjectName(transfer() ? QStringLiteral("TSALF064") : QStringLiteral("TSALF063"));
    setWindowTitle(transfer() ? QStringLiteral("Relação de Transferências Bancárias")
                              : QStringLiteral("Relação de Pagamentos em Dinheiro"));
    auto *outer = new QVBoxLayout(body());
    auto *grid = new QGridLayout;
    outer->addLayout(grid);
    // Each field passed here also enters m_captions, and the loop at the end of the constructor
    // attaches the Enter and Exit handlers from that map. A field added without this helper gets
    // no highlight and no check on leaving.
    auto caption = [&](const QString &text, QWidget *field, int row, const QString &name) {
        auto *l = new QLabel(text, body());
        l->setAutoFillBackground(true);
        paintCaption(l, windowColour());
        l->setBuddy(field);
        field->setObjectName(name);
        grid->addWidget(l, row, 0);
        grid->addWidget(field, row, 1);
        addCaption(field, l);
    };
    m_ui.month = new QSpinBox(body());
    m_ui.month->setRange(0, 13); // the check refuses what lies outside 1 to 12
    caption(QStringLiteral("Mês a Processar : "), m_ui.month, 0, QStringLiteral("Edit_Mes"));
    m_ui.monthName = new QLabel(body());
    m_ui.monthName->setObjectName(QStringLiteral("LabelMes"));
    grid->addWidget(m_ui.monthName, 0, 2);
    m_ui.establishment = new QLineEdit(body());
    caption(QStringLiteral("Do Estabel. Nº : "), m_ui.establishment, 1, QStringLiteral("Edit_Estabel"));
    m_ui.establishmentName = new QLabel(body());
    m_ui.establishmentName->setObjectName(QStringLiteral("LabelEstabel"));
    grid->addWidget(m_ui.establishmentName, 1, 2);
    // The row counter closes the gap the bank leaves in the cash window. For transfers the bank
    // takes row 2, the processing date 3 and the value date 4; for cash the processing date takes
    // row 2.
    int row = 2;
    if (transfer()) {
        m_ui.bank = new QLineEdit(body());
        caption(QStringLiteral("Banco : "), m_ui.bank, row, QStringLiteral("Edit_Banco"));
        m_ui.bankName = new QLabel(body());
        m_ui.bankName->setObjectName(QStringLiteral("LabelBanco"));
        grid->addWidget(m_ui.bankName, row++, 2);
    }
    m_ui.processingDate = new DateInput(body());
    caption(QStringLiteral("Data Processamento : "), m_ui.processingDate, row++, QStringLiteral("Edit_DataProc"));
    if (transfer()) {
        m_ui.valueDate = new DateInput(body());
        caption(QStringLiteral("Data Valor : "), m_ui.valueDate, row++, QStringLiteral("Edit_DataValor"));
        auto *order = new QGroupBox(QStringLiteral(" Ordenação "), body());
        auto *ol = new QHBoxLayout(order);
        m_ui.byNumber = new QRadioButton(QStringLiteral("Numérica"), order);
        m_ui.byNumber->setObjectName(QStringLiteral("RadNum"));
        m_ui.byName = new QRadioButton(QStringLiteral("Alfabética"), order);
        m_ui.byName->setObjectName(QStringLiteral("RadAlfa"));
        ol->addWidget(m_ui.byNumber);
        ol->addWidget(m_ui.byName);
        grid->addWidget(order, 0, 3, 3, 1);
    } else {
        auto *hint =
            new QLabel(QStringLiteral("Para incluir os Funcionários nesta forma de pagamento, deverá colocar na sua "
                                      "ficha a forma de pagamento como 'D' = Dinheiro"),
                       body());
        hint->setWordWrap(true);
        outer->addWidget(hint);
    }
    // The bank is null in the cash window, hence the test inside the loop.
    for (QLineEdit *lookupField : {m_ui.establishment, m_ui.bank}) {
        if (!lookupField)
            continue;
        lookupField->setContextMenuPolicy(Qt::ActionsContextMenu);
        auto *a = new QAction(QStringLiteral("&Procura Numérica"), lookupField);
        a->setShortcut(QKeySequence(Qt::Key_Insert));
        // Both lookups use the Insert key. Limiting the shortcut to the focused field keeps the
        // two actions from clashing within one window.
        a->setShortcutContext(Qt::WidgetShortcut);
        lookupField->addAction(a);
        if (lookupField == m_ui.establishment)
            connect(a, &QAction::triggered, this, &PayListWindow::lookUpEstablishment);
        else
            connect(a, &QAction::triggered, this, &PayListWindow::lookUpBank);
    }

    if (transfer()) {
        // Created for transfers only. In the cash window m_receipts stays null, which is what
        // makes openReceipts return at once there.
        m_receipts = std::make_unique<Dataset>(QStringLiteral("RECIBOMAS"));
        setupTransferReceiptsDataset(*m_receipts, m_company);
        m_ui.grid = new QTableView(body());
        m_ui.grid->setObjectName(QStringLiteral("DBGrid1"));
        m_ui.grid->setSelectionBehavior(QAbstractItemView::SelectRows);
        m_ui.grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        outer->addWidget(m_ui.grid, 1);
        auto *nav = new QHBoxLayout;
        // Passed as a function because the count changes each time openReceipts runs with another
        // selection.
        addRowMoves(nav, body(), m_ui.grid, [this] { return m_receipts->recordCount(); });
        outer->addLayout(nav);
    }

    m_ui.progress = addRedGauge(body(), outer, QStringLiteral("Gauge"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_ui.preview = namedButton(body(), QStringLiteral("&Imprimir"), QStringLiteral("BitPreview"),
                               QStringLiteral("Impressão c/ Preview"));
    // Stays hidden until readRights finds the print right, as does the PS2 button below.
    m_ui.preview->setVisible(false);
    buttons->addWidget(m_ui.preview);
    if (transfer()) {
        m_ui.ps2File = namedButton(body(), QStringLiteral("PS2"), QStringLiteral("BotDiskette"),
                                   QStringLiteral("Criação Ficheiro"));
        m_ui.ps2File->setVisible(false);
        m_ui.bankSheet = namedButton(body(), QStringLiteral("Excel"), QStringLiteral("BotExcel"),
                                     QStringLiteral("Exportar para Excel (CGD)"));
        m_ui.sepaMessage =
            namedButton(body(), QStringLiteral("SEPA"), QStringLiteral("BotXml"), QStringLiteral("Criação Ficheiro"));
        buttons->addWidget(m_ui.ps2File);
        buttons->addWidget(m_ui.bankSheet);
        buttons->addWidget(m_ui.sepaMessage);
        connect(m_ui.bankSheet, &QPushButton::clicked, this, &PayListWindow::exportBankSheet);
        connect(m_ui.ps2File, &QPushButton::clicked, this, &PayListWindow::makePs2File);
        connect(m_ui.sepaMessage, &QPushButton::clicked, this, &PayListWindow::makeSepaMessage);

        m_ui.ps2Panel = new QWidget(body());
        m_ui.ps2Panel->setObjectName(QStringLiteral("PanelDiskette"));
        auto *pl = new QVBoxLayout(m_ui.ps2Panel);
        pl->setContentsMargins(0, 0, 0, 0);
        pl->addWidget(new QLabel(QStringLiteral("Conteúdo do Ficheiro"), m_ui.ps2Panel));
        m_ui.ps2Text = new QPlainTextEdit(m_ui.ps2Panel);
        m_ui.ps2Text->setObjectName(QStringLiteral("TextoRelPonto"));
        m_ui.ps2Text->setReadOnly(true);
        m_ui.ps2Text->setLineWrapMode(QPlainTextEdit::NoWrap);
        m_ui.ps2Text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        // Fixed pitch and no wrapping keep the columns of the fixed-width records aligned, one
        // record to a line.
        m_ui.ps2Text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        pl->addWidget(m_ui.ps2Text);
        // Appears only after makePs2File has written a file and read it back.
        m_ui.ps2Panel->setVisible(false);
        outer->addWidget(m_ui.ps2Panel, 1);
    }
    m_ui.close = namedButton(body(), QStringLiteral("&Terminar"), QStringLiteral("BitTerminar"), QString());
    buttons->addWidget(m_ui.close);
    outer->addLayout(buttons);
    connect(m_ui.preview, &QPushButton::clicked, this, &PayListWindow::previewList);
    markWayOut(m_ui.close);
    connect(m_ui.close, &QPushButton::clicked, this, &PayListWindow::leave);

    m_ui.status = addStatusPanel();

    // Enter and Exit of the fields; they act only while the handlers are attached.
    for (QWidget *f : m_captions.keys()) {
        // The captions' fields are captured by value, so each handler keeps its own field after
        // the loop ends.
        onEnter(f, [this, f] {
            if (!m_handlers)
                return;
            paintCaption(m_captions.value(f), focusColour());
            m_ui.status->setText(f == m_ui.establishment || f == m_ui.bank ? kSearchHint : QString());
        });
        // The caption gets its normal colour back before the handlers flag is tested, so none
        // stays highlighted when focus leaves while the handlers are off.
        onExit(f, [this, f] {
            paintCaption(m_captions.value(f), windowColour());
            if (!m_handlers)
                return;
            if (f == m_ui.month)
                checkMonthField();
            else if (f == m_ui.establishment)
                checkEstablishmentField();
            else if (f == m_ui.bank)
                checkBankField();
            else if (f == m_ui.processingDate) {
                // An unreadable date becomes a null QDate without a message here; checkSelection
                // refuses it when a command needs it.
                m_dataProc = DateText::toDate(m_ui.processingDate->text()).value_or(QDate());
                openReceipts();
            }
        });
    }
    // The arrows change the month without leaving the field, so each step is checked at once.
    // While setUp writes the month the flag is off and nothing is checked.
    connect(m_ui.month, &QSpinBox::valueChanged, this, [this] {
        if (m_handlers)
            checkMonthField();
    });
}

// Defined here, where Dataset and DatasetModel are complete types, as the unique_ptr members need
// in order to delete them.
PayListWindow::~PayListWindow() = default;

void PayListWindow::addCaption(QWidget *field, QLabel *label) { m_captions.insert(field, label); }

// Read at each activation, so a changed right shows the next time the window comes to the front.
// The two kinds of list have separate entries in the rights.
void PayListWindow::readRights()
{
    const RightsFlags r = ReadAcessosUtil(QStringLiteral("Relatorios"),
                                          transfer() ? QStringLiteral("Transferencias Bancarias")
                                                     : QStringLiteral("Pagamentos em Dinheiro"),
                                          {QStringLiteral("IMPRIMIR")});
    const bool print = r.value(QStringLiteral("IMPRIMIR")) == QLatin1String("S");
    m_ui.preview->setVisible(print);
    // The spreadsheet and the SEPA message are every user's who can open the window.
    if (m_ui.ps2File)
        m_ui.ps2File->setVisible(print);
}

// Resetting the counter makes the next activation the first one. The transfer list activates
// itself right here, which leaves the counter at 1, so a further activation keeps the clerk's
// choices.
void PayListWindow::FormShow()
{
    m_activations = 0;
    if (transfer())
        FormActivate();
}

void PayListWindow::FormActivate()
{
    m_ui.status->setText(m_ui.status->text());
    readRights();
    // The transfer list keeps its choices while it is shown; the cash list starts again
    // whenever it comes back to the front.
    if (!transfer() || m_activations == 0)
        setUp();
    // Done once per showing. A failure is reported but leaves the window open, since the list
    // itself can still be used.
    if (transfer() && m_activations == 0) {
        try {
            ensureTransferHashTable(m_company);
        } catch (const Error &e) {
            Messages::error(e.message());
        }
    }
    // Counted even when setUp gave up early; the window is then already on its way out.
    ++m_activations;
}

void PayListWindow::setUp()
{
    // Off first, because setting the month below would otherwise run checkMonthField, and with it
    // openReceipts, while the other fields are still unfilled. The early returns leave the flag
    // off, so a window about to close checks nothing.
    m_handlers = false;
    const Session &s = session();
    try {
        m_openMonth = openMonth(m_company, s.AnoTrabalho);
    } catch (const Error &e) {
        Messages::error(e.message());
        // Posted so that the dialog is rejected after activation has returned, not from within it.
        QTimer::singleShot(0, this, &QDialog::reject);
        return;
    }
    // Zero is no month; here it means that the year has no parameters to work from.
    if (m_openMonth == 0) {
        parGerMissing(this);
        return;
    }
    m_ui.month->setValue(m_openMonth);
    m_ui.monthName->setText(Format::monthName(m_openMonth));
    m_dataProc = s.DataProc.date();
    m_ui.processingDate->setText(m_dataProc.toString(kDateFormat));
    m_ui.establishment->setText(QStringLiteral("1"));
    m_ui.establishmentName->setText(firstEstablishmentName(m_company).toString());
    if (transfer()) {
        m_ui.bank->setText(QStringLiteral("1"));
        m_ui.bankName->setText(firstBankName(m_company).toString());
        m_ui.valueDate->setText(s.DataProc.date().toString(kDateFormat));
        m_ui.byNumber->setChecked(true);
    }
    // The handlers were off, so the receipts are opened by hand, once, with all the fields in
    // place. The flag goes on only afterwards.
    openReceipts();
    m_handlers = true;
    m_ui.month->setFocus(Qt::OtherFocusReason);
}

void PayListWindow::closeEvent(QCloseEvent *e)
{
    // Turned off before the dataset closes: a field losing focus during the close would otherwise
    // be checked and open the receipts again.
    m_handlers = false;
    // A later showing starts from fresh values.
    m_activations = 0;
    if (m_receipts)
        m_receipts->close();
    SystemForm::closeEvent(e);
}

// Reopens the grid's receipts for the current selection, and does nothing for cash. Month,
// establishment and bank come from the widgets, but the date comes from m_dataProc, so the Exit
// handler must store the date before calling this. Text that is no number reaches the query as 0.
void PayListWindow::openReceipts()
{
    if (!m_receipts)
        return;
    m_receipts->setParam(QStringLiteral("WMes"), m_ui.month->value());
    m_receipts->setParam(QStringLiteral("WEstabel"), m_ui.establishment->text().trimmed().toInt());
    // The parameter carries a time as well, so the date is sent as midnight.
    m_receipts->setParam(QStringLiteral("WDataProc"), QDateTime(m_dataProc, QTime(0, 0)));
    m_receipts->setParam(QStringLiteral("WBanco"), m_ui.bank->text().trimmed().toInt());
    try {
        m_receipts->open();
    } catch (const Error &e) {
        Messages::error(e.message());
        return;
    }
    // The columns are bound once, after the first successful opening; later openings keep the same
    // model. A failed opening returns before this point, so the next success still binds them.
    if (!m_model) {
        const QList<QPair<QString, QString>> cols{{QStringLiteral("TIPOFUNC"), QStringLiteral("TF")},
                                                  {QStringLiteral("RECNRO"), QStringLiteral("Recibo")},
                                                  {QStringLiteral("DATA"), QStringLiteral("Data")},
                                                  {QStringLiteral("FUNCNRO"), QStringLiteral("Func.Nº")},
                                                  {QStringLiteral("FORMAPAG"), QStringLiteral("T.Pag")},
                                                  {QStringLiteral("BANCO"), QStringLiteral("Banco")},
                                                  {QStringLiteral("VALLIQUIDO"), QStringLiteral("Valor a Pagar")}};
        m_model = bindDatasetColumns(*m_receipts, m_ui.grid, cols);
    }
}

// Reports a refused field or run, marks the failure and sends the clerk back to the given widget.
// The focus is set from a zero timer because this often runs while a field is losing focus, and
// that change would override a direct setFocus. The widget is the timer's context, so nothing runs
// if it is destroyed first.
void PayListWindow::refuse(QWidget *field, const QString &message)
{
    m_failed = true;
    Messages::error(message);
    QTimer::singleShot(0, field, [field] { field->setFocus(Qt::OtherFocusReason); });
}

// Checks the month against the open month and then reopens the receipts. The name is updated
// before the check, so a refused month no longer shows the previous month's name; the receipts
// keep the earlier selection.
bool PayListWindow::checkMonthField()
{
    m_failed = false;
    const int month = m_ui.month->value();
    m_ui.monthName->setText(Format::monthName(month));
    const QString e = checkMonth(month, m_openMonth);
    if (!e.isEmpty()) {
        refuse(m_ui.month, e);
        return false;
    }
    openReceipts();
    return true;
}

bool PayListWindow::checkEstablishmentField()
{
    m_failed = false;
    // The check gets the text as typed, since a conversion would turn a blank or a word into 0 and
    // hide what was wrong. The number is taken only once the text has passed.
    const QString e = checkEstablishment(m_company, m_ui.establishment->text());
    if (!e.isEmpty()) {
        refuse(m_ui.establishment, e);
        return false;
    }
    m_ui.establishmentName->setText(
        establishmentName(m_company, m_ui.establishment->text().trimmed().toInt()).toString());
    openReceipts();
    return true;
}

// Works like the establishment check but needs the transfer window: m_ui.bank is used without a
// null test. Callers keep to this, through transfer() or through buttons that exist only there.
bool PayListWindow::checkBankField()
{
    m_failed = false;
    const QString e = checkBank(m_company, m_ui.bank->text());
    if (!e.isEmpty()) {
        refuse(m_ui.bank, e);
        return false;
    }
    m_ui.bankName->setText(bankName(m_company, m_ui.bank->text().trimmed().toInt()).toString());
    openReceipts();
    return true;
}

// Gathers the selection for the jobs from the widgets as they stand, without checking it, so
// callers run the field checks first. The bank is 0 in the cash window, which has no such field.
PayListRequest PayListWindow::request() const
{
    PayListRequest rq;
    rq.type = m_type;
    rq.year = session().AnoTrabalho;
    rq.month = m_ui.month->value();
    rq.estabel = m_ui.establishment->text().trimmed().toInt();
    rq.banco = m_ui.bank ? m_ui.bank->text().trimmed().toInt() : 0;
    rq.dataProc = m_dataProc;
    return rq;
}

void PayListWindow::previewList()
{
    QDate valor;
    // Cash has no value date: a null pointer skips that check and valor stays a null date.
    if (!checkSelection(transfer() ? &valor : nullptr))
        return;
    startRun();
    PayListPrint print;
    try {
        // The order buttons exist only for transfers, so the null test comes first and a cash list
        // asks for no order by name.
        print = buildPayListPrint(m_company, request(), session().UtilActual, m_ui.byName && m_ui.byName->isChecked(),
                                  valor, [this](int p) {
                                      // The work runs on the window's own thread, so events must
                                      // be let through for the gauge to repaint. Input stays
                                      // excluded, or a click could start a second run inside this
                                      // one.
                                      m_ui.progress->setValue(p);
                                      QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                                  });
    } catch (const Error &e) {
        m_failed = true;
        Messages::error(e.message());
        return;
    }
    if (!print.result.ok()) {
        // The gauge stays where the run stopped.
        m_failed = true;
        Messages::error(print.result.error);
        return;
    }
    m_ui.progress->setVisible(false);
    // The clerk hears about payments left out before seeing the pages; an empty text means there
    // is nothing to tell.
    const QString left = leftOutMessage(print.result.leftOut);
    if (!left.isEmpty())
        Messages::show(left);
    print.companyName = session().EmpNomActual;
    // A layout handed to the constructor takes precedence over the built-in pages, and both work
    // from the same data. The company name is filled in just before, so either can print it.
    const report::PageModel pages = m_report ? m_report->layout(print) : payListPages(print, session().TextoRodape);
    if (previewSink)
        previewSink(pages);
    else
        report::preview(pages, this);
    m_ui.status->clear();
}

// Exports the transfers as a spreadsheet. It makes the field checks itself instead of calling
// checkSelection, since no value date goes into the sheet.
void PayListWindow::exportBankSheet()
{
    if (!checkMonthField() || !checkEstablishmentField() || !checkBankField())
        return;
    try {
        const TransferSheet sheet = transferSheet(m_company, request());
        // Errors come back in two ways, as text in the result or as an exception. This test must
        // come before the rows are dereferenced below.
        if (!sheet.error.isEmpty()) {
            m_failed = true;
            Messages::error(sheet.error);
            return;
        }
        const QString left = leftOutMessage(sheet.leftOut);
        if (!left.isEmpty())
            Messages::show(left);
        if (exportSink) {
            exportSink(*sheet.rows);
            return;
        }
        using K = spreadsheet::ExportColumn::Kind;
        // Only the amount is exported as money. The account goes as text, because a numeric cell
        // could drop its leading zeros or round a long number.
        spreadsheet::exportAndOpen(QStringLiteral("Relação de Transferências Bancárias"), *sheet.rows,
                                   {{QStringLiteral("BANCOCONTA"), QStringLiteral("Conta nr."), K::Text},
                                    {QStringLiteral("VALLIQUIDO"), QStringLiteral("Valor"), K::Money},
                                    {QStringLiteral("OBSERV"), QStringLiteral("Observações"), K::Text}});
    } catch (const Error &e) {
        Messages::error(e.message());
    }
}

// Runs the checks shared by the commands and stops at the first refusal, so the clerk gets one
// message at a time and the focus goes to one field. With a non-null dataValor it also reads the
// value date into it; the result may be used only when this returns true.
bool PayListWindow::checkSelection(QDate *dataValor)
{
    if (!checkMonthField() || !checkEstablishmentField() || (transfer() && !checkBankField()))
        return false;
    if (dataValor) {
        *dataValor = DateText::toDate(m_ui.valueDate->text()).value_or(QDate());
        if (!dataValor->isValid()) {
            refuse(m_ui.valueDate, DateText::notADate(m_ui.valueDate->text()));
            return false;
        }
    }
    // Tests the stored date, not the text, because request() sends the stored one.
    if (!m_dataProc.isValid()) {
        refuse(m_ui.processingDate, DateText::notADate(m_ui.processingDate->text()));
        return false;
    }
    return true;
}

// Prepares the status and the gauge before a run. Events are processed once so that both are
// painted before the long work holds the thread. Hiding the gauge again is left to the caller.
void PayListWindow::startRun()
{
    m_ui.status->setText(QStringLiteral("Processamento em Curso"));
    m_ui.progress->setValue(0);
    m_ui.progress->setVisible(true);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void PayListWindow::makePs2File()
{
    // Hidden before anything can be refused, so the contents of an earlier file are not taken for
    // the result of this attempt.
    m_ui.ps2Panel->setVisible(false);
    QDate valor;
    if (!checkSelection(&valor))
        return;
    if (!Messages::confirm(QStringLiteral("Process. Transferências Bancárias !!! Confirma ?")))
        return;
    startRun();
    Ps2Result res;
    try {
        res = writePs2File(m_company, request(), valor, [this](int p) {
            m_ui.progress->setValue(p);
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    } catch (const Error &e) {
        // The exception's text goes into the result, so the test below handles it together with
        // the failures the job reports itself.
        res.error = e.message();
    }
    m_ui.progress->setVisible(false);
    m_ui.status->clear();
    if (!res.ok()) {
        // An empty list sends the clerk back to the month to choose again, any other failure to
        // the button. The cast gives the two pointer types a common one, which the conditional
        // needs.
        refuse(res.emptyList ? static_cast<QWidget *>(m_ui.month) : m_ui.ps2File, res.error);
        return;
    }
    const QString left = leftOutMessage(res.leftOut);
    if (!left.isEmpty())
        Messages::show(left);
    m_ui.ps2Text->clear();
    // Read back from disk, so the panel shows what was really written and not a copy from memory.
    QStringList lines = readFixedWidthFile(res.path);
    // Only the display is cut: a line of 100 characters shows its first 80, and the file keeps
    // them all.
    for (QString &l : lines)
        l.truncate(80);
    m_ui.ps2Text->setPlainText(lines.join(QLatin1Char('\n')));
    m_ui.ps2Panel->setVisible(true);
}

// Sends the file on a worker thread and waits for the end in a local event loop, so the caller
// gets a plain result while the window keeps painting. An empty text means sent; any other text is
// the reason for the failure.
QString PayListWindow::upload(const QString &path)
{
    std::function<QString(const QString &)> send = uploader;
    if (!send) {
        // Runs on the worker thread, settings included, so it must not touch the widgets. A
        // missing configuration is returned as text, like a failed sending.
        send = [](const QString &file) {
            const payments::FtpConfig cfg = payments::readFtpSettings(rootFolder(), QStringLiteral("SEPA"));
            if (!cfg.configured)
                return cfg.error;
            return payments::ftpUpload(cfg.settings, file, payments::kSepaRemoteFolder);
        };
    }
    // The sending runs apart; the window keeps painting, its buttons off until it ends.
    const QList<QPushButton *> buttons{m_ui.preview, m_ui.ps2File, m_ui.bankSheet, m_ui.sepaMessage, m_ui.close};
    // The close button is among them, so that the window is not closed by it while the watcher and
    // the loop live on this stack frame.
    for (QPushButton *b : buttons)
        b->setEnabled(false);
    m_ui.status->setText(QStringLiteral("A enviar o ficheiro ..."));
    QFutureWatcher<QString> watcher;
    QEventLoop loop;
    // Connected before the future is set, so the signal of a very quick sending is not missed.
    connect(&watcher, &QFutureWatcher<QString>::finished, &loop, &QEventLoop::quit);
    // The function and the path are captured by copy. Exceptions are turned into text here because
    // one leaving the worker would be thrown again by result() below, before the caller could show
    // a message.
    watcher.setFuture(QtConcurrent::run([send, path] {
        try {
            return send(path);
        } catch (const std::exception &e) {
            return QString::fromLocal8Bit(e.what());
        } catch (...) {
            return QStringLiteral("erro desconhecido no envio");
        }
    }));
    if (whileUploading)
        whileUploading();
    // The hook above may already have let the finished signal through. A quit that comes before
    // exec is lost, and the loop would then wait for a signal that does not come again.
    if (!watcher.isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    for (QPushButton *b : buttons)
        b->setEnabled(true);
    m_ui.status->clear();
    return watcher.result();
}

// Writes the SEPA message for the selection and uploads it. All refusals come before the
// confirmation, so the clerk is not asked to confirm a run that cannot start.
void PayListWindow::makeSepaMessage()
{
    QDate valor;
    if (!checkSelection(&valor))
        return;
    // A second check of the bank, after the ordinary one has passed: a bank good enough for the
    // list may still be refused for SEPA.
    QString e = checkSepaBank(m_company, m_ui.bank->text().trimmed().toInt());
    if (!e.isEmpty())
        return refuse(m_ui.bank, e);
    // An empty id is the failure sign, with the reason left in e.
    const QString id = sepaInitiatorId(&e);
    if (id.isEmpty())
        return refuse(m_ui.sepaMessage, e);
    if (!Messages::confirm(QStringLiteral("Process. Transferências Bancárias !!! Confirma ?")))
        return;
    startRun();
    SepaRequest rq;
    rq.list = request();
    rq.dataValor = valor;
    rq.util = session().UtilActual;
    rq.initiatorId = id;
    // A clock can be supplied from outside, which gives the message a fixed creation time.
    rq.created = clock ? clock() : QDateTime::currentDateTime();
    rq.folder = interfacesFolder();
    SepaResult res;
    try {
        res = writeSepaMessage(m_company, rq, [this](int p) {
            m_ui.progress->setValue(p);
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    } catch (const Error &err) {
        res.error = err.message();
    }
    m_ui.progress->setVisible(false);
    m_ui.status->clear();
    // As with the PS2 file, an empty list points to the month and other failures to the button.
    if (!res.ok())
        return refuse(res.emptyList ? static_cast<QWidget *>(m_ui.month) : m_ui.sepaMessage, res.error);
    const QString left = leftOutMessage(res.leftOut);
    if (!left.isEmpty())
        Messages::show(left);
    // The file is already on disk, so a failed sending does not undo it; the error message gives
    // its path and says that it was generated but not sent.
    const QString failure = upload(res.path);
    if (failure.isEmpty())
        Messages::show(QStringLiteral("Ficheiro -> ") + res.path + QStringLiteral(" Gerado com sucesso ..."));
    else
        Messages::error(QStringLiteral("Ficheiro -> ") + res.path + QStringLiteral(" gerado, mas não foi enviado: ")
                        + failure);
}

void PayListWindow::leave() { close(); }

// Lets the clerk pick an establishment from a list, starting from the number in the field. An
// empty key means that nothing was picked, and the field stays as it is. The receipts are not
// reopened here; that happens when the field is left and checked.
void PayListWindow::lookUpEstablishment()
{
    QList<QStringList> rows;
    QSqlQuery q = queryEstablishmentsLookup(m_company);
    while (q.next())
        rows << QStringList{q.value(0).toString(), q.value(1).toString()};
    const QString key = LookupDialog::pick(this, transfer() ? QStringLiteral("localizar") : QStringLiteral("Localizar"),
                                           {QStringLiteral("Estabel.Nº"), QStringLiteral("Nome Estabelecimento")}, rows,
                                           0, m_ui.establishment->text().trimmed());
    if (!key.isEmpty()) {
        m_ui.establishment->setText(key);
        m_ui.establishmentName->setText(establishmentName(m_company, key.toInt()).toString());
    }
}

// The same for the bank, with the branch as a third column. Its action is connected only when the
// bank field exists, so m_ui.bank is not null here.
void PayListWindow::lookUpBank()
{
    QList<QStringList> rows;
    QSqlQuery q = queryBanksLookup(m_company);
    while (q.next())
        rows << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
    const QString key =
        LookupDialog::pick(this, QStringLiteral("localizar"),
                           {QStringLiteral("Código"), QStringLiteral("Nome"), QStringLiteral("Agência")}, rows, 0,
                           m_ui.bank->text().trimmed());
    if (!key.isEmpty()) {
        m_ui.bank->setText(key);
        m_ui.bankName->setText(bankName(m_company, key.toInt()).toString());
    }
}

} // namespace zz::payments
