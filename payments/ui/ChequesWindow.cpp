#include "payments/ui/ChequesWindow.h"

#include "data/Database.h"
#include "data/Dataset.h"
#include "data/DatasetModel.h"
#include "data/Session.h"
#include "payments/PayList.h"
#include "payments/store/PaymentsWindowsStore.h"
#include "payments/ui/reports/ChequeListReport.h"
#include "payments/ui/reports/ChequePrintReport.h"
#include "platform/DateText.h"
#include "platform/Error.h"
#include "platform/Messages.h"
#include "platform/report/Preview.h"
#include "shell/ui/FieldWatch.h"
#include "shell/ui/LookupDialog.h"
#include "shell/jobs/Rights.h"
#include "shell/ui/TypedInputs.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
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

namespace zz {

using namespace payments;

namespace {
const QString kDateFormat = QStringLiteral("dd/MM/yyyy");
const QString kSearchHint = QStringLiteral("Tecla <Insert> Procurar");

std::optional<qint64> whole(const QLineEdit *e)
{
    bool ok = false;
    const qint64 n = e->text().trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

QDate dateOf(const QLineEdit *e) { return DateText::toDate(e->text()).value_or(QDate()); }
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
    Edit_Mes = new QSpinBox(body());
    Edit_Mes->setRange(0, 13);
    field(Edit_Mes, QStringLiteral("Edit_Mes"), QStringLiteral("Mês a Processar : "), 0, 0);
    LabelMes = new QLabel(body());
    LabelMes->setObjectName(QStringLiteral("LabelMes"));
    grid->addWidget(LabelMes, 0, 2);
    Edit_DataProc1 = edit(QStringLiteral("Edit_DataProc1"), QStringLiteral("Data Process. : "), 1, 0, true);
    Edit_DataProc2 = edit(QStringLiteral("Edit_DataProc2"), QString(), 1, 2, true);
    Edit_Estabel1 = edit(QStringLiteral("Edit_Estabel1"), QStringLiteral("Estabel. Nº : "), 2, 0);
    Edit_Estabel2 = edit(QStringLiteral("Edit_Estabel2"), QString(), 2, 2);
    Edit_FuncNro1 = edit(QStringLiteral("Edit_FuncNro1"), QStringLiteral("Func. Nº : "), 3, 0);
    Edit_FuncNro2 = edit(QStringLiteral("Edit_FuncNro2"), QString(), 3, 2);
    Edit_Banco = edit(QStringLiteral("Edit_Banco"), QStringLiteral("Banco Nº : "), 4, 0);
    LabelBanco = new QLabel(body());
    LabelBanco->setObjectName(QStringLiteral("LabelBanco"));
    grid->addWidget(LabelBanco, 4, 2, 1, 2);
    Edit_Left = edit(QStringLiteral("Edit_Left"), QStringLiteral("Margem Esquerda :  "), 5, 0);
    Edit_Top = edit(QStringLiteral("Edit_Top"), QStringLiteral("Margem do Topo  :  "), 6, 0);
    grid->addWidget(new QLabel(QStringLiteral("(mm)"), body()), 5, 2);
    BotGravar = new QPushButton(QStringLiteral("Gravar"), body());
    BotGravar->setObjectName(QStringLiteral("BotGravar"));
    BotGravar->setToolTip(QStringLiteral("Gravar nova medidas dos Cheques"));
    grid->addWidget(BotGravar, 6, 2);
    Edit_DataCheque = edit(QStringLiteral("Edit_DataCheque"), QStringLiteral("Data dos Cheques : "), 7, 0, true);
    Edit_SeqImpr = edit(QStringLiteral("Edit_SeqImpr"), QStringLiteral("Seq. Impressão :  "), 8, 0);
    grid->addWidget(new QLabel(QStringLiteral("(1) / (2) / (3)"), body()), 8, 2);
    Edit_ProxCheque = edit(QStringLiteral("Edit_ProxCheque"), QStringLiteral("Próximo Cheque : "), 9, 0);
    grid->addWidget(new QLabel(QStringLiteral("Utilize 9 Números EX : 123456789"), body()), 9, 2, 1, 2);
    ChkReimpr = new QCheckBox(QStringLiteral("Reimpressão ?"), body());
    ChkReimpr->setObjectName(QStringLiteral("ChkReimpr"));
    grid->addWidget(ChkReimpr, 10, 1);

    auto *panel = new QLabel(QStringLiteral("Cheques a Emitir"), body());
    panel->setObjectName(QStringLiteral("Panel2"));
    outer->addWidget(panel);
    DBGrid1 = new QTableView(body());
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    outer->addWidget(DBGrid1, 1);
    auto *nav = new QHBoxLayout;
    addRowMoves(nav, body(), DBGrid1, [this] { return selectionCount(); });
    outer->addLayout(nav);
    Gauge1 = new QProgressBar(body());
    Gauge1->setObjectName(QStringLiteral("Gauge1"));
    Gauge1->setRange(0, 100);
    Gauge1->setVisible(false);
    outer->addWidget(Gauge1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    BitCheques = new QPushButton(QStringLiteral("&Cheques"), body());
    BitCheques->setObjectName(QStringLiteral("BitCheques"));
    BitCheques->setToolTip(QStringLiteral("Impressão dos Cheques"));
    BitPreview = new QPushButton(QStringLiteral("&Imprimir"), body());
    BitPreview->setObjectName(QStringLiteral("BitPreview"));
    BitPreview->setToolTip(QStringLiteral("Impressão c/ Preview"));
    BitTerminar = new QPushButton(QStringLiteral("&Terminar"), body());
    BitTerminar->setObjectName(QStringLiteral("BitTerminar"));
    BitCheques->setVisible(false);
    BitPreview->setVisible(false);
    buttons->addWidget(BitCheques);
    buttons->addWidget(BitPreview);
    buttons->addWidget(BitTerminar);
    outer->addLayout(buttons);
    StatusPanel0 = addStatusPanel();

    connect(BitCheques, &QPushButton::clicked, this, &ChequesWindow::BitChequesClick);
    connect(BitPreview, &QPushButton::clicked, this, &ChequesWindow::BitPreviewClick);
    connect(BitTerminar, &QPushButton::clicked, this, &ChequesWindow::BitTerminarClick);
    connect(BotGravar, &QPushButton::clicked, this, &ChequesWindow::BotGravarClick);
    connect(ChkReimpr, &QCheckBox::clicked, this, [this] { OpenReciboMas(); });

    for (QLineEdit *f : {Edit_Estabel1, Edit_Estabel2, Edit_FuncNro1, Edit_FuncNro2, Edit_Banco}) {
        f->setContextMenuPolicy(Qt::ActionsContextMenu);
        const bool employee = f == Edit_FuncNro1 || f == Edit_FuncNro2;
        auto *a =
            new QAction(employee ? QStringLiteral("&Procura Alfabética") : QStringLiteral("&Procura Numérica"), f);
        a->setShortcut(QKeySequence(Qt::Key_Insert));
        a->setShortcutContext(Qt::WidgetShortcut);
        f->addAction(a);
        connect(a, &QAction::triggered, this, [this, f] { lookup(f); });
    }
    const QList<QWidget *> fields{Edit_Mes,        Edit_DataProc1, Edit_DataProc2, Edit_Estabel1, Edit_Estabel2,
                                  Edit_FuncNro1,   Edit_FuncNro2,  Edit_Banco,     Edit_Left,     Edit_Top,
                                  Edit_DataCheque, Edit_SeqImpr,   Edit_ProxCheque};
    for (QWidget *f : fields) {
        onEnter(f, [this, f] {
            if (!m_handlers)
                return;
            if (QLabel *l = m_captions.value(f))
                paintCaption(l, focusColour());
            const bool search =
                f == Edit_Estabel1 || f == Edit_Estabel2 || f == Edit_FuncNro1 || f == Edit_FuncNro2 || f == Edit_Banco;
            StatusPanel0->setText(search ? kSearchHint : QString());
        });
        onExit(f, [this, f] {
            if (QLabel *l = m_captions.value(f))
                paintCaption(l, windowColour());
            if (!m_handlers)
                return;
            StatusPanel0->clear();
            fieldLeft(f);
        });
    }
    connect(Edit_Mes, &QSpinBox::valueChanged, this, [this] {
        if (m_handlers)
            fieldLeft(Edit_Mes);
    });

    m_receipts = std::make_unique<Dataset>(QStringLiteral("RECIBOMAS"));
    m_receipts->setDatabase(&m_company);
}

ChequesWindow::~ChequesWindow() = default;

void ChequesWindow::FormShow()
{
    m_activations = 0;
    FormActivate();
}

void ChequesWindow::FormActivate()
{
    const RightsFlags r = ReadAcessosUtil(QStringLiteral("Relatorios"), QStringLiteral("Pagamentos por Cheque"),
                                          {QStringLiteral("ACEDER"), QStringLiteral("IMPRIMIR")});
    const bool print = r.value(QStringLiteral("IMPRIMIR")) == QLatin1String("S");
    BitCheques->setVisible(print);
    BitPreview->setVisible(print);
    if (m_activations++ > 0)
        return;
    m_handlers = false;
    const Session &s = session();
    QSqlQuery g;
    try {
        g = queryChequeSettings(m_company, s.AnoTrabalho);
    } catch (const Error &e) {
        Messages::error(e.message());
        QTimer::singleShot(0, this, &QDialog::reject);
        return;
    }
    if (!g.next()) {
        parGerMissing(this);
        return;
    }
    m_openMonth = g.value(0).toInt();
    Edit_Left->setText(QString::number(g.value(1).toInt()));
    Edit_Top->setText(QString::number(g.value(2).toInt()));
    Edit_Mes->setValue(m_openMonth);
    LabelMes->setText(monthName(m_openMonth));
    const QString today = s.DataProc.date().toString(kDateFormat);
    Edit_Estabel1->setText(QStringLiteral("1"));
    Edit_Estabel2->setText(QStringLiteral("99999999"));
    Edit_FuncNro1->setText(QStringLiteral("1"));
    Edit_FuncNro2->setText(QStringLiteral("99999999"));
    Edit_Banco->setText(QStringLiteral("1"));
    LabelBanco->setText(firstBankName(m_company).toString());
    Edit_DataProc1->setText(today);
    Edit_DataProc2->setText(today);
    Edit_DataCheque->setText(today);
    Edit_ProxCheque->setText(QStringLiteral("0"));
    Edit_SeqImpr->setText(QStringLiteral("1"));
    ChkReimpr->setChecked(false);
    OpenReciboMas();
    m_handlers = true;
    Edit_Mes->setFocus(Qt::OtherFocusReason);
}

void ChequesWindow::closeEvent(QCloseEvent *e)
{
    m_handlers = false;
    m_activations = 0;
    m_receipts->close();
    SystemForm::closeEvent(e);
}

ChequeSelection ChequesWindow::selection() const
{
    ChequeSelection s;
    s.year = session().AnoTrabalho;
    s.month = Edit_Mes->value();
    s.estabel1 = static_cast<int>(whole(Edit_Estabel1).value_or(0));
    s.estabel2 = static_cast<int>(whole(Edit_Estabel2).value_or(0));
    s.func1 = static_cast<int>(whole(Edit_FuncNro1).value_or(0));
    s.func2 = static_cast<int>(whole(Edit_FuncNro2).value_or(0));
    s.data1 = dateOf(Edit_DataProc1);
    s.data2 = dateOf(Edit_DataProc2);
    s.reprint = ChkReimpr->isChecked();
    return s;
}

void ChequesWindow::OpenReciboMas()
{
    const ChequeSelection s = selection();
    m_receipts->close();
    m_receipts->setSql(chequeSelectSql(s.reprint));
    const QVariantMap p = chequeSelectParams(s);
    for (auto it = p.begin(); it != p.end(); ++it) {
        QVariant v = it.value();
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
        m_model = bindDatasetColumns(*m_receipts, DBGrid1, cols);
    }
}

int ChequesWindow::selectionCount() const { return m_receipts->isOpen() ? m_receipts->recordCount() : 0; }

void ChequesWindow::refuse(QWidget *field, const QString &message)
{
    Messages::error(message);
    QTimer::singleShot(0, field, [field] { field->setFocus(Qt::OtherFocusReason); });
}

bool ChequesWindow::fieldLeft(QWidget *f)
{
    if (f == Edit_Mes) {
        LabelMes->setText(monthName(Edit_Mes->value()));
        const QString e = checkMonth(Edit_Mes->value(), m_openMonth);
        if (!e.isEmpty()) {
            refuse(Edit_Mes, e);
            return false;
        }
        OpenReciboMas();
        return true;
    }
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
            OpenReciboMas();
        }
        return true;
    };
    if (f == Edit_Estabel1 || f == Edit_Estabel2)
        return range(Edit_Estabel1, Edit_Estabel2, QStringLiteral("Estabelecimento Inválido !!!"));
    if (f == Edit_FuncNro1 || f == Edit_FuncNro2)
        return range(Edit_FuncNro1, Edit_FuncNro2, QStringLiteral("Funcionário Inválido !!!"));
    if (f == Edit_Banco) {
        const QString e = checkBank(m_company, Edit_Banco->text());
        if (!e.isEmpty()) {
            refuse(Edit_Banco, e);
            return false;
        }
        LabelBanco->setText(bankName(m_company, Edit_Banco->text().trimmed().toInt()).toString());
        OpenReciboMas();
        return true;
    }
    if (f == Edit_ProxCheque) {
        const QString e = checkNextCheque(Edit_ProxCheque->text());
        if (!e.isEmpty()) {
            refuse(Edit_ProxCheque, e);
            return false;
        }
        return true;
    }
    if (f == Edit_DataProc1 || f == Edit_DataProc2 || f == Edit_DataCheque) {
        auto *e = static_cast<QLineEdit *>(f);
        if (!dateOf(e).isValid()) {
            refuse(e, DateText::notADate(e->text()));
            return false;
        }
        return true;
    }
    return true;
}

bool ChequesWindow::checkFields()
{
    for (QWidget *f : std::initializer_list<QWidget *>{Edit_Mes, Edit_Estabel1, Edit_Estabel2, Edit_FuncNro1,
                                                       Edit_FuncNro2, Edit_Banco, Edit_DataProc1, Edit_DataProc2}) {
        if (!fieldLeft(f))
            return false;
    }
    return true;
}

void ChequesWindow::BitPreviewClick()
{
    if (!checkFields())
        return;
    try {
        ChequeListPrint p = readChequeList(m_company, selection(), Edit_Banco->text().trimmed().toInt());
        p.companyName = session().EmpNomActual;
        p.footerText = session().TextoRodape;
        const report::PageModel pages = chequeListPages(p);
        if (listSink)
            listSink(pages);
        else
            report::preview(pages, this);
    } catch (const Error &e) {
        Messages::error(e.message());
    }
}

void ChequesWindow::BitChequesClick()
{
    if (!checkFields())
        return;
    if (!fieldLeft(Edit_DataCheque))
        return;
    const QString next = checkNextCheque(Edit_ProxCheque->text());
    if (!next.isEmpty())
        return refuse(Edit_ProxCheque, next);
    const std::optional<qint64> first = whole(Edit_ProxCheque);
    if (!first || *first < 0)
        return refuse(Edit_ProxCheque, QStringLiteral("'%1' não é um número válido").arg(Edit_ProxCheque->text()));
    if (!Messages::confirm(QStringLiteral("Emissão de Cheques !!! Confirma ?")))
        return;

    NumberingRequest rq;
    rq.selection = selection();
    rq.banco = Edit_Banco->text().trimmed().toInt();
    rq.dataCheque = dateOf(Edit_DataCheque);
    rq.nextCheque = *first;
    rq.startPosition = Edit_SeqImpr->text().trimmed();
    rq.util = session().UtilActual;
    StatusPanel0->setText(QStringLiteral("Processamento em Curso"));
    Gauge1->setValue(0);
    Gauge1->setVisible(true);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    NumberingResult res;
    try {
        res = numberCheques(m_company, rq, [this](int p) {
            Gauge1->setValue(p);
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    } catch (const Error &e) {
        Gauge1->setVisible(false);
        StatusPanel0->clear();
        Messages::error(e.message());
        OpenReciboMas();
        return;
    }
    Gauge1->setVisible(false);
    StatusPanel0->clear();
    if (!res.ok()) {
        Messages::error(res.error);
        OpenReciboMas();
        return;
    }
    Edit_ProxCheque->setText(QString::number(res.nextCheque));
    if (res.sheets.isEmpty()) {
        Messages::show(res.notice);
        m_receipts->close();
        return;
    }
    const double left = Edit_Left->text().trimmed().toInt();
    const double top = Edit_Top->text().trimmed().toInt();
    try {
        const ChequePrint p = readChequePrint(m_company, rq.selection, rq.util, rq.dataCheque);
        for (const QString &m : p.missing)
            Messages::error(m);
        const report::PageModel pages = chequePages(p, left, top);
        if (chequeSink)
            chequeSink(pages, left, top);
        else
            report::preview(pages, this);
        deleteChequeSheets(m_company, rq.util);
    } catch (const Error &e) {
        Messages::error(e.message());
    }
    OpenReciboMas();
    StatusPanel0->clear();
}

void ChequesWindow::BotGravarClick()
{
    try {
        saveChequeMargins(m_company, session().AnoTrabalho, Edit_Left->text().trimmed().toInt(),
                          Edit_Top->text().trimmed().toInt());
    } catch (const Error &e) {
        Messages::error(e.message());
    }
}

void ChequesWindow::BitTerminarClick() { close(); }

void ChequesWindow::lookup(QLineEdit *field)
{
    QList<QStringList> rows;
    QString key;
    if (field == Edit_Banco) {
        QSqlQuery q = queryBanksLookup(m_company);
        while (q.next())
            rows << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
        key = LookupDialog::pick(this, QStringLiteral("Localizar"),
                                 {QStringLiteral("Código"), QStringLiteral("Nome"), QStringLiteral("Agência")}, rows, 0,
                                 field->text().trimmed());
        if (!key.isEmpty())
            LabelBanco->setText(bankName(m_company, key.toInt()).toString());
    } else if (field == Edit_FuncNro1 || field == Edit_FuncNro2) {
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
    if (!key.isEmpty())
        field->setText(key);
}

} // namespace zz
