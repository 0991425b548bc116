#include "payments/ui/PayListWindow.h"

#include "data/Database.h"
#include "data/Dataset.h"
#include "data/DatasetModel.h"
#include "data/Session.h"
#include "payments/FtpUpload.h"
#include "payments/Ps2File.h"
#include "payments/SepaMessage.h"
#include "payments/TransferHash.h"
#include "payments/store/PaymentsWindowsStore.h"
#include "payments/ui/reports/PayListReport.h"
#include "platform/DateText.h"
#include "platform/Error.h"
#include "platform/FixedWidthFile.h"
#include "platform/Messages.h"
#include "platform/Paths.h"
#include "platform/report/Preview.h"
#include "platform/spreadsheet/Export.h"
#include "shell/ui/FieldWatch.h"
#include "shell/ui/LookupDialog.h"
#include "shell/jobs/Rights.h"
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

namespace zz {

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
    Edit_Mes = new QSpinBox(body());
    Edit_Mes->setRange(0, 13); // the check refuses what lies outside 1 to 12
    caption(QStringLiteral("Mês a Processar : "), Edit_Mes, 0, QStringLiteral("Edit_Mes"));
    LabelMes = new QLabel(body());
    LabelMes->setObjectName(QStringLiteral("LabelMes"));
    grid->addWidget(LabelMes, 0, 2);
    Edit_Estabel = new QLineEdit(body());
    caption(QStringLiteral("Do Estabel. Nº : "), Edit_Estabel, 1, QStringLiteral("Edit_Estabel"));
    LabelEstabel = new QLabel(body());
    LabelEstabel->setObjectName(QStringLiteral("LabelEstabel"));
    grid->addWidget(LabelEstabel, 1, 2);
    int row = 2;
    if (transfer()) {
        Edit_Banco = new QLineEdit(body());
        caption(QStringLiteral("Banco : "), Edit_Banco, row, QStringLiteral("Edit_Banco"));
        LabelBanco = new QLabel(body());
        LabelBanco->setObjectName(QStringLiteral("LabelBanco"));
        grid->addWidget(LabelBanco, row++, 2);
    }
    Edit_DataProc = new DateInput(body());
    caption(QStringLiteral("Data Processamento : "), Edit_DataProc, row++, QStringLiteral("Edit_DataProc"));
    if (transfer()) {
        Edit_DataValor = new DateInput(body());
        caption(QStringLiteral("Data Valor : "), Edit_DataValor, row++, QStringLiteral("Edit_DataValor"));
        auto *order = new QGroupBox(QStringLiteral(" Ordenação "), body());
        auto *ol = new QHBoxLayout(order);
        RadNum = new QRadioButton(QStringLiteral("Numérica"), order);
        RadNum->setObjectName(QStringLiteral("RadNum"));
        RadAlfa = new QRadioButton(QStringLiteral("Alfabética"), order);
        RadAlfa->setObjectName(QStringLiteral("RadAlfa"));
        ol->addWidget(RadNum);
        ol->addWidget(RadAlfa);
        grid->addWidget(order, 0, 3, 3, 1);
    } else {
        auto *hint =
            new QLabel(QStringLiteral("Para incluir os Funcionários nesta forma de pagamento, deverá colocar na sua "
                                      "ficha a forma de pagamento como 'D' = Dinheiro"),
                       body());
        hint->setWordWrap(true);
        outer->addWidget(hint);
    }
    for (QLineEdit *lookupField : {Edit_Estabel, Edit_Banco}) {
        if (!lookupField)
            continue;
        lookupField->setContextMenuPolicy(Qt::ActionsContextMenu);
        auto *a = new QAction(QStringLiteral("&Procura Numérica"), lookupField);
        a->setShortcut(QKeySequence(Qt::Key_Insert));
        a->setShortcutContext(Qt::WidgetShortcut);
        lookupField->addAction(a);
        if (lookupField == Edit_Estabel)
            connect(a, &QAction::triggered, this, &PayListWindow::ProcEstabelClick);
        else
            connect(a, &QAction::triggered, this, &PayListWindow::ProcBancoClick);
    }

    if (transfer()) {
        m_receipts = std::make_unique<Dataset>(QStringLiteral("RECIBOMAS"));
        setupTransferReceiptsDataset(*m_receipts, m_company);
        DBGrid1 = new QTableView(body());
        DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
        DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
        DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
        outer->addWidget(DBGrid1, 1);
        auto *nav = new QHBoxLayout;
        addRowMoves(nav, body(), DBGrid1, [this] { return m_receipts->recordCount(); });
        outer->addLayout(nav);
    }

    Gauge = addRedGauge(body(), outer, QStringLiteral("Gauge"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    BitPreview = namedButton(body(), QStringLiteral("&Imprimir"), QStringLiteral("BitPreview"),
                             QStringLiteral("Impressão c/ Preview"));
    BitPreview->setVisible(false);
    buttons->addWidget(BitPreview);
    if (transfer()) {
        BotDiskette = namedButton(body(), QStringLiteral("PS2"), QStringLiteral("BotDiskette"),
                                  QStringLiteral("Criação Ficheiro"));
        BotDiskette->setVisible(false);
        BotExcel = namedButton(body(), QStringLiteral("Excel"), QStringLiteral("BotExcel"),
                               QStringLiteral("Exportar para Excel (CGD)"));
        BotXml =
            namedButton(body(), QStringLiteral("SEPA"), QStringLiteral("BotXml"), QStringLiteral("Criação Ficheiro"));
        BotXml->setVisible(false);
        buttons->addWidget(BotDiskette);
        buttons->addWidget(BotExcel);
        buttons->addWidget(BotXml);
        connect(BotExcel, &QPushButton::clicked, this, &PayListWindow::BotExcelClick);
        connect(BotDiskette, &QPushButton::clicked, this, &PayListWindow::BotDisketteClick);
        connect(BotXml, &QPushButton::clicked, this, &PayListWindow::BotXmlClick);

        PanelDiskette = new QWidget(body());
        PanelDiskette->setObjectName(QStringLiteral("PanelDiskette"));
        auto *pl = new QVBoxLayout(PanelDiskette);
        pl->setContentsMargins(0, 0, 0, 0);
        pl->addWidget(new QLabel(QStringLiteral("Conteúdo do Ficheiro"), PanelDiskette));
        TextoRelPonto = new QPlainTextEdit(PanelDiskette);
        TextoRelPonto->setObjectName(QStringLiteral("TextoRelPonto"));
        TextoRelPonto->setReadOnly(true);
        TextoRelPonto->setLineWrapMode(QPlainTextEdit::NoWrap);
        TextoRelPonto->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        TextoRelPonto->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        pl->addWidget(TextoRelPonto);
        PanelDiskette->setVisible(false);
        outer->addWidget(PanelDiskette, 1);
    }
    BitTerminar = namedButton(body(), QStringLiteral("&Terminar"), QStringLiteral("BitTerminar"), QString());
    buttons->addWidget(BitTerminar);
    outer->addLayout(buttons);
    connect(BitPreview, &QPushButton::clicked, this, &PayListWindow::BitPreviewClick);
    connect(BitTerminar, &QPushButton::clicked, this, &PayListWindow::BitTerminarClick);

    StatusPanel0 = addStatusPanel();

    // Enter and Exit of the fields; they act only while the handlers are attached.
    for (QWidget *f : m_captions.keys()) {
        onEnter(f, [this, f] {
            if (!m_handlers)
                return;
            paintCaption(m_captions.value(f), focusColour());
            StatusPanel0->setText(f == Edit_Estabel || f == Edit_Banco ? kSearchHint : QString());
        });
        onExit(f, [this, f] {
            paintCaption(m_captions.value(f), windowColour());
            if (!m_handlers)
                return;
            if (f == Edit_Mes)
                Edit_MesExit();
            else if (f == Edit_Estabel)
                Edit_EstabelExit();
            else if (f == Edit_Banco)
                Edit_BancoExit();
            else if (f == Edit_DataProc) {
                m_dataProc = DateText::toDate(Edit_DataProc->text()).value_or(QDate());
                openReceipts();
            }
        });
    }
    connect(Edit_Mes, &QSpinBox::valueChanged, this, [this] {
        if (m_handlers)
            Edit_MesExit();
    });
}

PayListWindow::~PayListWindow() = default;

void PayListWindow::addCaption(QWidget *field, QLabel *label) { m_captions.insert(field, label); }

void PayListWindow::readRights()
{
    const RightsFlags r = ReadAcessosUtil(QStringLiteral("Relatorios"),
                                          transfer() ? QStringLiteral("Transferencias Bancarias")
                                                     : QStringLiteral("Pagamentos em Dinheiro"),
                                          {QStringLiteral("IMPRIMIR")});
    const bool print = r.value(QStringLiteral("IMPRIMIR")) == QLatin1String("S");
    BitPreview->setVisible(print);
    if (BotDiskette)
        BotDiskette->setVisible(print);
    if (BotXml)
        BotXml->setVisible(print);
}

void PayListWindow::FormShow()
{
    m_activations = 0;
    if (transfer())
        FormActivate();
}

void PayListWindow::FormActivate()
{
    StatusPanel0->setText(StatusPanel0->text());
    readRights();
    // The transfer list keeps its choices while it is shown; the cash list starts again
    // whenever it comes back to the front.
    if (!transfer() || m_activations == 0)
        setUp();
    if (transfer() && m_activations == 0) {
        try {
            ensureTransferHashTable(m_company);
        } catch (const Error &e) {
            Messages::error(e.message());
        }
    }
    ++m_activations;
}

void PayListWindow::setUp()
{
    m_handlers = false;
    const Session &s = session();
    try {
        m_openMonth = openMonth(m_company, s.AnoTrabalho);
    } catch (const Error &e) {
        Messages::error(e.message());
        QTimer::singleShot(0, this, &QDialog::reject);
        return;
    }
    if (m_openMonth == 0) {
        parGerMissing(this);
        return;
    }
    Edit_Mes->setValue(m_openMonth);
    LabelMes->setText(monthName(m_openMonth));
    m_dataProc = s.DataProc.date();
    Edit_DataProc->setText(m_dataProc.toString(kDateFormat));
    Edit_Estabel->setText(QStringLiteral("1"));
    LabelEstabel->setText(firstEstablishmentName(m_company).toString());
    if (transfer()) {
        Edit_Banco->setText(QStringLiteral("1"));
        LabelBanco->setText(firstBankName(m_company).toString());
        Edit_DataValor->setText(s.DataProc.date().toString(kDateFormat));
        RadNum->setChecked(true);
    }
    openReceipts();
    m_handlers = true;
    Edit_Mes->setFocus(Qt::OtherFocusReason);
}

void PayListWindow::closeEvent(QCloseEvent *e)
{
    m_handlers = false;
    m_activations = 0;
    if (m_receipts)
        m_receipts->close();
    SystemForm::closeEvent(e);
}

void PayListWindow::openReceipts()
{
    if (!m_receipts)
        return;
    m_receipts->setParam(QStringLiteral("WMes"), Edit_Mes->value());
    m_receipts->setParam(QStringLiteral("WEstabel"), Edit_Estabel->text().trimmed().toInt());
    m_receipts->setParam(QStringLiteral("WDataProc"), QDateTime(m_dataProc, QTime(0, 0)));
    m_receipts->setParam(QStringLiteral("WBanco"), Edit_Banco->text().trimmed().toInt());
    try {
        m_receipts->open();
    } catch (const Error &e) {
        Messages::error(e.message());
        return;
    }
    if (!m_model) {
        const QList<QPair<QString, QString>> cols{{QStringLiteral("TIPOFUNC"), QStringLiteral("TF")},
                                                  {QStringLiteral("RECNRO"), QStringLiteral("Recibo")},
                                                  {QStringLiteral("DATA"), QStringLiteral("Data")},
                                                  {QStringLiteral("FUNCNRO"), QStringLiteral("Func.Nº")},
                                                  {QStringLiteral("FORMAPAG"), QStringLiteral("T.Pag")},
                                                  {QStringLiteral("BANCO"), QStringLiteral("Banco")},
                                                  {QStringLiteral("VALLIQUIDO"), QStringLiteral("Valor a Pagar")}};
        m_model = bindDatasetColumns(*m_receipts, DBGrid1, cols);
    }
}

void PayListWindow::refuse(QWidget *field, const QString &message)
{
    m_failed = true;
    Messages::error(message);
    QTimer::singleShot(0, field, [field] { field->setFocus(Qt::OtherFocusReason); });
}

bool PayListWindow::Edit_MesExit()
{
    m_failed = false;
    const int month = Edit_Mes->value();
    LabelMes->setText(monthName(month));
    const QString e = checkMonth(month, m_openMonth);
    if (!e.isEmpty()) {
        refuse(Edit_Mes, e);
        return false;
    }
    openReceipts();
    return true;
}

bool PayListWindow::Edit_EstabelExit()
{
    m_failed = false;
    const QString e = checkEstablishment(m_company, Edit_Estabel->text());
    if (!e.isEmpty()) {
        refuse(Edit_Estabel, e);
        return false;
    }
    LabelEstabel->setText(establishmentName(m_company, Edit_Estabel->text().trimmed().toInt()).toString());
    openReceipts();
    return true;
}

bool PayListWindow::Edit_BancoExit()
{
    m_failed = false;
    const QString e = checkBank(m_company, Edit_Banco->text());
    if (!e.isEmpty()) {
        refuse(Edit_Banco, e);
        return false;
    }
    LabelBanco->setText(bankName(m_company, Edit_Banco->text().trimmed().toInt()).toString());
    openReceipts();
    return true;
}

PayListRequest PayListWindow::request() const
{
    PayListRequest rq;
    rq.type = m_type;
    rq.year = session().AnoTrabalho;
    rq.month = Edit_Mes->value();
    rq.estabel = Edit_Estabel->text().trimmed().toInt();
    rq.banco = Edit_Banco ? Edit_Banco->text().trimmed().toInt() : 0;
    rq.dataProc = m_dataProc;
    return rq;
}

void PayListWindow::BitPreviewClick()
{
    QDate valor;
    if (!checkSelection(transfer() ? &valor : nullptr))
        return;
    startRun();
    PayListPrint print;
    try {
        print = buildPayListPrint(m_company, request(), session().UtilActual, RadAlfa && RadAlfa->isChecked(), valor,
                                  [this](int p) {
                                      Gauge->setValue(p);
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
    Gauge->setVisible(false);
    const QString left = leftOutMessage(print.result.leftOut);
    if (!left.isEmpty())
        Messages::show(left);
    print.companyName = session().EmpNomActual;
    const report::PageModel pages = m_report ? m_report->layout(print) : payListPages(print, session().TextoRodape);
    if (previewSink)
        previewSink(pages);
    else
        report::preview(pages, this);
    StatusPanel0->clear();
}

void PayListWindow::BotExcelClick()
{
    if (!Edit_MesExit() || !Edit_EstabelExit() || !Edit_BancoExit())
        return;
    try {
        const TransferSheet sheet = transferSheet(m_company, request());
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
        spreadsheet::exportAndOpen(QStringLiteral("Relação de Transferências Bancárias"), *sheet.rows,
                                   {{QStringLiteral("BANCOCONTA"), QStringLiteral("Conta nr."), K::Text},
                                    {QStringLiteral("VALLIQUIDO"), QStringLiteral("Valor"), K::Money},
                                    {QStringLiteral("OBSERV"), QStringLiteral("Observações"), K::Text}});
    } catch (const Error &e) {
        Messages::error(e.message());
    }
}

bool PayListWindow::checkSelection(QDate *dataValor)
{
    if (!Edit_MesExit() || !Edit_EstabelExit() || (transfer() && !Edit_BancoExit()))
        return false;
    if (dataValor) {
        *dataValor = DateText::toDate(Edit_DataValor->text()).value_or(QDate());
        if (!dataValor->isValid()) {
            refuse(Edit_DataValor, DateText::notADate(Edit_DataValor->text()));
            return false;
        }
    }
    if (!m_dataProc.isValid()) {
        refuse(Edit_DataProc, DateText::notADate(Edit_DataProc->text()));
        return false;
    }
    return true;
}

void PayListWindow::startRun()
{
    StatusPanel0->setText(QStringLiteral("Processamento em Curso"));
    Gauge->setValue(0);
    Gauge->setVisible(true);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void PayListWindow::BotDisketteClick()
{
    PanelDiskette->setVisible(false);
    QDate valor;
    if (!checkSelection(&valor))
        return;
    if (!Messages::confirm(QStringLiteral("Process. Transferências Bancárias !!! Confirma ?")))
        return;
    startRun();
    Ps2Result res;
    try {
        res = writePs2File(m_company, request(), valor, [this](int p) {
            Gauge->setValue(p);
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    } catch (const Error &e) {
        res.error = e.message();
    }
    Gauge->setVisible(false);
    StatusPanel0->clear();
    if (!res.ok()) {
        refuse(res.emptyList ? static_cast<QWidget *>(Edit_Mes) : BotDiskette, res.error);
        return;
    }
    const QString left = leftOutMessage(res.leftOut);
    if (!left.isEmpty())
        Messages::show(left);
    TextoRelPonto->clear();
    QStringList lines = readFixedWidthFile(res.path);
    for (QString &l : lines)
        l.truncate(80);
    TextoRelPonto->setPlainText(lines.join(QLatin1Char('\n')));
    PanelDiskette->setVisible(true);
}

QString PayListWindow::upload(const QString &path)
{
    std::function<QString(const QString &)> send = uploader;
    if (!send) {
        send = [](const QString &file) {
            const payments::FtpConfig cfg = payments::readFtpSettings(rootFolder(), QStringLiteral("SEPA"));
            if (!cfg.configured)
                return cfg.error;
            return payments::ftpUpload(cfg.settings, file, payments::kSepaRemoteFolder);
        };
    }
    // The sending runs apart; the window keeps painting, its buttons off until it ends.
    const QList<QPushButton *> buttons{BitPreview, BotDiskette, BotExcel, BotXml, BitTerminar};
    for (QPushButton *b : buttons)
        b->setEnabled(false);
    StatusPanel0->setText(QStringLiteral("A enviar o ficheiro ..."));
    QFutureWatcher<QString> watcher;
    QEventLoop loop;
    connect(&watcher, &QFutureWatcher<QString>::finished, &loop, &QEventLoop::quit);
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
    if (!watcher.isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    for (QPushButton *b : buttons)
        b->setEnabled(true);
    StatusPanel0->clear();
    return watcher.result();
}

void PayListWindow::BotXmlClick()
{
    QDate valor;
    if (!checkSelection(&valor))
        return;
    QString e = checkSepaBank(m_company, Edit_Banco->text().trimmed().toInt());
    if (!e.isEmpty())
        return refuse(Edit_Banco, e);
    const QString id = sepaInitiatorId(&e);
    if (id.isEmpty())
        return refuse(BotXml, e);
    if (!Messages::confirm(QStringLiteral("Process. Transferências Bancárias !!! Confirma ?")))
        return;
    startRun();
    SepaRequest rq;
    rq.list = request();
    rq.dataValor = valor;
    rq.util = session().UtilActual;
    rq.initiatorId = id;
    rq.created = clock ? clock() : QDateTime::currentDateTime();
    rq.folder = interfacesFolder();
    SepaResult res;
    try {
        res = writeSepaMessage(m_company, rq, [this](int p) {
            Gauge->setValue(p);
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    } catch (const Error &err) {
        res.error = err.message();
    }
    Gauge->setVisible(false);
    StatusPanel0->clear();
    if (!res.ok())
        return refuse(res.emptyList ? static_cast<QWidget *>(Edit_Mes) : BotXml, res.error);
    const QString left = leftOutMessage(res.leftOut);
    if (!left.isEmpty())
        Messages::show(left);
    const QString failure = upload(res.path);
    if (failure.isEmpty())
        Messages::show(QStringLiteral("Ficheiro -> ") + res.path + QStringLiteral(" Gerado com sucesso ..."));
    else
        Messages::error(QStringLiteral("Ficheiro -> ") + res.path + QStringLiteral(" gerado, mas não foi enviado: ")
                        + failure);
}

void PayListWindow::BitTerminarClick() { close(); }

void PayListWindow::ProcEstabelClick()
{
    QList<QStringList> rows;
    QSqlQuery q = queryEstablishmentsLookup(m_company);
    while (q.next())
        rows << QStringList{q.value(0).toString(), q.value(1).toString()};
    const QString key = LookupDialog::pick(this, transfer() ? QStringLiteral("localizar") : QStringLiteral("Localizar"),
                                           {QStringLiteral("Estabel.Nº"), QStringLiteral("Nome Estabelecimento")}, rows,
                                           0, Edit_Estabel->text().trimmed());
    if (!key.isEmpty()) {
        Edit_Estabel->setText(key);
        LabelEstabel->setText(establishmentName(m_company, key.toInt()).toString());
    }
}

void PayListWindow::ProcBancoClick()
{
    QList<QStringList> rows;
    QSqlQuery q = queryBanksLookup(m_company);
    while (q.next())
        rows << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
    const QString key =
        LookupDialog::pick(this, QStringLiteral("localizar"),
                           {QStringLiteral("Código"), QStringLiteral("Nome"), QStringLiteral("Agência")}, rows, 0,
                           Edit_Banco->text().trimmed());
    if (!key.isEmpty()) {
        Edit_Banco->setText(key);
        LabelBanco->setText(bankName(m_company, key.toInt()).toString());
    }
}

} // namespace zz
