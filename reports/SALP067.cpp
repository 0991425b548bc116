#include "reports/SALP067.h"

#include "data/DataModules.h"
#include "data/Database.h"
#include "data/Dataset.h"
#include "data/DatasetModel.h"
#include "data/Session.h"
#include "data/UnitDtDatabase.h"
#include "platform/Error.h"
#include "platform/Messages.h"
#include "platform/report/Preview.h"
#include "reports/CostCentreDistribution.h"
#include "reports/SALPR067.h"
#include "shell/CommandRegistry.h"
#include "shell/LookupDialog.h"
#include "shell/Rights.h"
#include "shell/FieldWatch.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace zz::reports {

namespace {

const QString kDateFormat = QStringLiteral("dd/MM/yyyy");
const QString kProgram = QStringLiteral("SALP067");

QPushButton *button(QWidget *parent, const QString &text, const QString &name, const QString &hint)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setToolTip(hint);
    return b;
}

} // namespace

TSALF067::TSALF067(Database &company, QWidget *owner) : SystemForm(owner), m_company(company)
{
    setObjectName(QStringLiteral("TSALF067"));
    setWindowTitle(QStringLiteral("Mapa Integração c/ Contabilidade"));
    resize(760, 560);
    auto *outer = new QVBoxLayout(body());
    auto *grid = new QGridLayout;
    outer->addLayout(grid);
    auto field = [&](const QString &text, QLineEdit *edit, int row, const QString &name) {
        auto *l = new QLabel(text, body());
        l->setAutoFillBackground(true);
        paintCaption(l, windowColour());
        l->setBuddy(edit);
        edit->setObjectName(name);
        grid->addWidget(l, row, 0);
        grid->addWidget(edit, row, 1);
        m_captions.insert(edit, l);
    };
    Edit_DataProc1 = new QLineEdit(body());
    Edit_DataProc1->setInputMask(QStringLiteral("99/99/9999;_"));
    field(QStringLiteral("Da Data Process. : "), Edit_DataProc1, 0, QStringLiteral("Edit_DataProc1"));
    Edit_DataProc2 = new QLineEdit(body());
    Edit_DataProc2->setInputMask(QStringLiteral("99/99/9999;_"));
    field(QStringLiteral("À Data Process. : "), Edit_DataProc2, 1, QStringLiteral("Edit_DataProc2"));
    Edit_Estabel = new QLineEdit(body());
    field(QStringLiteral("Do Estabel. Nº : "), Edit_Estabel, 2, QStringLiteral("Edit_Estabel"));
    LabelEstabel = new QLabel(body());
    LabelEstabel->setObjectName(QStringLiteral("LabelEstabel"));
    grid->addWidget(LabelEstabel, 2, 2);

    auto *kind = new QGroupBox(body());
    auto *kl = new QVBoxLayout(kind);
    ChkEmpregados = new QRadioButton(QStringLiteral("Empregados por Conta Outrem "), kind);
    ChkEmpregados->setObjectName(QStringLiteral("ChkEmpregados"));
    ChkLivres = new QRadioButton(QStringLiteral("Profissionais Livres"), kind);
    ChkLivres->setObjectName(QStringLiteral("ChkLivres"));
    kl->addWidget(ChkEmpregados);
    kl->addWidget(ChkLivres);
    grid->addWidget(kind, 0, 3, 3, 1);
    ChkEmpregados->setChecked(true);

    Edit_Estabel->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *search = new QAction(QStringLiteral("&Procura Numérica"), Edit_Estabel);
    search->setObjectName(QStringLiteral("ProcEstabel"));
    search->setShortcut(QKeySequence(Qt::Key_Insert));
    search->setShortcutContext(Qt::WidgetShortcut);
    Edit_Estabel->addAction(search);
    connect(search, &QAction::triggered, this, &TSALF067::ProcEstabelClick);

    m_receipts = std::make_unique<Dataset>(QStringLiteral("RECIBOMAS"));
    m_receipts->setDatabase(&m_company);
    DBGrid1 = new QTableView(body());
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    outer->addWidget(DBGrid1, 1);
    BotNavig = new QWidget(body());
    BotNavig->setObjectName(QStringLiteral("BotNavig"));
    auto *nav = new QHBoxLayout(BotNavig);
    nav->setContentsMargins(0, 0, 0, 0);
    const char *const navText[] = {"|<", "<", ">", ">|"};
    for (int i = 0; i < 4; ++i) {
        auto *b = new QPushButton(QString::fromLatin1(navText[i]), BotNavig);
        b->setFocusPolicy(Qt::NoFocus);
        nav->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, i] {
            const int n = m_receipts->isOpen() ? m_receipts->recordCount() : 0;
            if (n == 0)
                return;
            const int cur = DBGrid1->currentIndex().isValid() ? DBGrid1->currentIndex().row() : 0;
            const int to = i == 0 ? 0 : i == 1 ? std::max(0, cur - 1) : i == 2 ? std::min(n - 1, cur + 1) : n - 1;
            DBGrid1->selectRow(to);
        });
    }
    nav->addStretch(1);
    outer->addWidget(BotNavig);

    Gauge = new QProgressBar(body());
    Gauge->setObjectName(QStringLiteral("Gauge"));
    Gauge->setRange(0, 100);
    Gauge->setStyleSheet(QStringLiteral("QProgressBar::chunk { background-color: red; }"));
    Gauge->setVisible(false);
    outer->addWidget(Gauge);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    BitPreview = button(body(), QStringLiteral("&Imprimir"), QStringLiteral("BitPreview"),
                        QStringLiteral("Impressão c/ Preview"));
    BitPreview->setVisible(false);
    BitTerminar = button(body(), QStringLiteral("&Terminar"), QStringLiteral("BitTerminar"), QString());
    buttons->addWidget(BitPreview);
    buttons->addWidget(BitTerminar);
    outer->addLayout(buttons);
    connect(BitPreview, &QPushButton::clicked, this, &TSALF067::BitPreviewClick);
    connect(BitTerminar, &QPushButton::clicked, this, &QWidget::close);

    StatusPanel0 = new QLabel(statusBar());
    StatusPanel0->setObjectName(QStringLiteral("StatusPanel0"));
    statusBar()->insertWidget(0, StatusPanel0, 1);

    // The field handlers act only once the defaults are written.
    for (QWidget *f : m_captions.keys()) {
        onEnter(f, [this, f] {
            if (!m_handlers)
                return;
            paintCaption(m_captions.value(f), focusColour());
            StatusPanel0->setText(f == Edit_Estabel ? QStringLiteral("Tecla <Insert> Procurar") : QString());
        });
        onExit(f, [this, f] {
            paintCaption(m_captions.value(f), windowColour());
            if (!m_handlers)
                return;
            if (f == Edit_DataProc1)
                Edit_DataProc1Exit();
            else if (f == Edit_DataProc2)
                Edit_DataProc2Exit();
            else
                Edit_EstabelExit();
        });
    }
    connect(ChkEmpregados, &QRadioButton::toggled, this, [this](bool) { ChkEmpregadosClick(); });
}

TSALF067::~TSALF067() = default;

void TSALF067::FormActivate()
{
    // Back from the form's own message or look-up: the field being corrected keeps its text.
    if (m_ownDialog.isValid() && m_ownDialog.elapsed() < 1000) {
        m_ownDialog.invalidate();
        return;
    }
    m_ownDialog.invalidate();
    setUp();
}

void TSALF067::setUp()
{
    m_handlers = false;
    const RightsFlags rights = ReadAcessosUtil(QStringLiteral("Relatorios"), QStringLiteral("Mapa Integracao c/ Contabilidade"),
                                               {QStringLiteral("IMPRIMIR")});
    BitPreview->setVisible(rights.value(QStringLiteral("IMPRIMIR")) == QLatin1String("S"));
    if (!m_company.scalar(QStringLiteral("SELECT REGISTO FROM PARGER WHERE ANO = ? AND REGISTO = 1"), {session().AnoTrabalho})
             .isValid()) {
        parGerMissing(this);
        return;
    }
    ChkEmpregados->setChecked(true);
    const QDate today = session().DataProc.date();
    m_first = today;
    m_last = today;
    Edit_DataProc1->setText(today.toString(kDateFormat));
    Edit_DataProc2->setText(today.toString(kDateFormat));
    Edit_Estabel->setText(QStringLiteral("1"));
    showEstabel();
    openReciboMas();
    StatusPanel0->clear();
    m_handlers = true;
    Edit_DataProc1->setFocus(Qt::OtherFocusReason);
}

void TSALF067::closeEvent(QCloseEvent *e)
{
    m_handlers = false;
    m_receipts->close();
    SystemForm::closeEvent(e);
}

ReceiptSelection TSALF067::selection() const
{
    ReceiptSelection s;
    s.year = session().AnoTrabalho;
    s.firstDate = m_first;
    s.lastDate = m_last;
    s.establishment = Edit_Estabel->text().trimmed().toInt();
    s.kind = ChkLivres->isChecked() ? EmployeeClass::Liberal : EmployeeClass::Employees;
    return s;
}

void TSALF067::openReciboMas()
{
    const ReceiptSelection s = selection();
    const ReceiptFilter f = receiptFilter(s);
    m_receipts->close();
    m_receipts->setSql(QStringLiteral("SELECT M.TIPOFUNC, M.RECNRO, M.DATA, M.FUNCNRO, M.VALLIQUIDO FROM RECIBOMAS M "
                                      "WHERE %1 ORDER BY M.DATA, M.ESTNRO, M.FUNCNRO")
                           .arg(f.where));
    for (auto it = f.params.constBegin(); it != f.params.constEnd(); ++it)
        m_receipts->setParam(it.key(), it.value());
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
                                                  {QStringLiteral("VALLIQUIDO"), QStringLiteral("Valor Liquido")}};
        QStringList fields;
        for (const auto &c : cols) {
            m_receipts->setDisplayLabel(c.first, c.second);
            fields << c.first;
        }
        m_model = std::make_unique<DatasetModel>(*m_receipts);
        m_model->setColumns(fields);
        m_model->bindView(DBGrid1);
    }
}

void TSALF067::showEstabel()
{
    bool ok = false;
    const int n = Edit_Estabel->text().trimmed().toInt(&ok);
    LabelEstabel->setText(
        ok ? m_company.scalar(QStringLiteral("SELECT NOME FROM ESTABEL WHERE CODIGO = ?"), {n}).toString() : QString());
}

void TSALF067::refuse(QWidget *field, const QString &message)
{
    Messages::error(message);
    ownDialogEnded();
    QTimer::singleShot(0, field, [field] { field->setFocus(Qt::OtherFocusReason); });
}

bool TSALF067::readDate(QLineEdit *field, QDate *date)
{
    const QDate d = QDate::fromString(field->text(), kDateFormat);
    if (!d.isValid()) {
        refuse(field, QStringLiteral("'%1' não é uma data válida").arg(field->text()));
        return false;
    }
    *date = d;
    return true;
}

bool TSALF067::Edit_DataProc1Exit()
{
    QDate d;
    if (!readDate(Edit_DataProc1, &d))
        return false;
    const QString e = checkStartDate(d, session().AnoTrabalho);
    if (!e.isEmpty()) {
        refuse(Edit_DataProc1, e);
        return false;
    }
    m_first = d;
    openReciboMas();
    return true;
}

bool TSALF067::Edit_DataProc2Exit()
{
    QDate d;
    if (!readDate(Edit_DataProc2, &d))
        return false;
    const QString e = checkDatePair(m_first, d);
    if (!e.isEmpty()) {
        refuse(Edit_DataProc2, e);
        return false;
    }
    m_last = d;
    openReciboMas();
    return true;
}

bool TSALF067::Edit_EstabelExit()
{
    const QString e = checkEstablishment(m_company, Edit_Estabel->text());
    if (!e.isEmpty()) {
        LabelEstabel->clear();
        refuse(Edit_Estabel, e);
        return false;
    }
    showEstabel();
    openReciboMas();
    return true;
}

void TSALF067::ChkEmpregadosClick()
{
    if (m_handlers)
        openReciboMas();
}

void TSALF067::ProcEstabelClick()
{
    QList<QStringList> rows;
    QSqlQuery q = m_company.query(QStringLiteral("SELECT CODIGO, NOME FROM ESTABEL ORDER BY CODIGO"));
    while (q.next())
        rows << QStringList{q.value(0).toString(), q.value(1).toString()};
    const QString key = LookupDialog::pick(this, QStringLiteral("Localizar"),
                                           {QStringLiteral("Estabel.Nº"), QStringLiteral("Nome Estabelecimento")}, rows, 0,
                                           Edit_Estabel->text().trimmed());
    ownDialogEnded();
    if (!key.isEmpty()) {
        Edit_Estabel->setText(key);
        showEstabel();
        openReciboMas();
    }
}

void TSALF067::BitPreviewClick()
{
    const Session &s = session();
    m_company.exec(QStringLiteral("DELETE FROM SALDOS WHERE UTIL = ? AND PROGRAMA = ?"), {s.UtilActual, kProgram});
    // The start date, the pair (a start moved after the end was accepted) and the establishment.
    QDate first;
    if (!readDate(Edit_DataProc1, &first))
        return;
    QString e = checkStartDate(first, s.AnoTrabalho);
    if (!e.isEmpty())
        return refuse(Edit_DataProc1, e);
    m_first = first;
    e = checkDatePair(m_first, m_last);
    if (!e.isEmpty())
        return refuse(Edit_DataProc2, e);
    e = checkEstablishment(m_company, Edit_Estabel->text());
    if (!e.isEmpty())
        return refuse(Edit_Estabel, e);

    StatusPanel0->setText(QStringLiteral("Processamento em Curso"));
    Gauge->setValue(0);
    Gauge->setVisible(true);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    const ReceiptSelection sel = selection();
    DistributionResult run;
    try {
        run = distributeCostCentres(m_company, s.UtilActual, sel, DistributionVariant::Map, {}, [this](int p) {
            Gauge->setValue(p);
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    } catch (const Error &err) {
        Gauge->setVisible(false);
        StatusPanel0->clear();
        Messages::error(err.message());
        ownDialogEnded();
        return;
    }
    Gauge->setVisible(false);
    if (!run.done) {
        StatusPanel0->clear();
        Messages::error(run.stop);
        ownDialogEnded();
        return;
    }
    if (!run.notes.empty()) {
        Messages::error(notesText(run.notes));
        ownDialogEnded();
    }
    const AccountingMapContext c{s.UtilActual, s.AnoTrabalho, sel.month(), sel.establishment, s.EmpNomActual,
                                 s.TextoRodape};
    try {
        const report::PageModel pages = TSALFPR067::layout(m_company, c);
        if (previewSink)
            previewSink(pages);
        else
            report::preview(pages, this);
    } catch (const Error &err) {
        Messages::error(err.message());
    }
    StatusPanel0->clear();
}

void registerCommands()
{
    CommandRegistry::instance().add(QStringLiteral("RELAT004"), [](QWidget *owner) {
        runCommandForms(owner, {}, [](QWidget *o) -> QDialog * {
            try {
                return new TSALF067(*DTDATABASE().SALARIOS, o);
            } catch (const Error &e) {
                Messages::error(e.message());
                return nullptr;
            }
        });
    });
}

} // namespace zz::reports
