#include "legalmaps/ui/SocialSecurityMapWindow.h"
#include "legalmaps/store/MapWindowsStore.h"

#include "data/DataModules.h"
#include "data/Database.h"
#include "data/Dataset.h"
#include "data/ui/DatasetModel.h"
#include "data/Session.h"
#include "data/UnitDtDatabase.h"
#include "legalmaps/ui/MonthlyDeclarationWindow.h"
#include "legalmaps/ui/PersonnelTablesWindow.h"
#include "legalmaps/ui/InsuranceMapWindow.h"
#include "legalmaps/ui/SurtaxMapWindow.h"
#include "legalmaps/ui/SingleReportWindow.h"
#include "legalmaps/ui/UnionMapWindow.h"
#include "legalmaps/ui/MonthEstablishmentPanel.h"
#include "legalmaps/ui/reports/SocialSecurityMapReport.h"
#include "legalmaps/jobs/SocialSecurityMap.h"
#include "legalmaps/store/SocialSecurityMapStore.h"
#include "platform/Error.h"
#include "platform/FixedWidthFile.h"
#include "platform/Messages.h"
#include "platform/Months.h"
#include "shell/core/CommandRegistry.h"
#include "shell/ui/LookupDialog.h"
#include "shell/jobs/Rights.h"
#include "shell/ui/TypedInputs.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace zz::legalmaps {

namespace {

const QString kDateFormat = QStringLiteral("dd/MM/yyyy");

QTableView *grid(QWidget *parent, const QString &name)
{
    auto *g = new QTableView(parent);
    g->setObjectName(name);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    return g;
}

QWidget *titled(QWidget *parent, const QString &title, QTableView *view)
{
    auto *box = new QWidget(parent);
    auto *l = new QVBoxLayout(box);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(new QLabel(title, box));
    view->setParent(box);
    l->addWidget(view);
    return box;
}

QList<QStringList> establishments(Database &company)
{
    QList<QStringList> rows;
    QSqlQuery q = queryEstablishments(company);
    while (q.next())
        rows << QStringList{q.value(0).toString(), q.value(1).toString()};
    return rows;
}

int regimeValue(const QLineEdit *e, bool *ok)
{
    const QString t = e->text().trimmed();
    *ok = true;
    return t.isEmpty() ? 0 : t.toInt(ok);
}

// What the clerk is told when a number field holds no whole number.
QString notAnInteger(const QLineEdit *e)
{
    return QStringLiteral("'%1' não é um número inteiro válido").arg(e->text().trimmed());
}

// A field's caption: the form base highlights it while the field has the focus.
QLabel *caption(QWidget *parent, const QString &text, QWidget *field)
{
    auto *l = new QLabel(text, parent);
    l->setBuddy(field);
    return l;
}

} // namespace

SocialSecurityMapWindow::SocialSecurityMapWindow(Database &company, QWidget *owner) : SystemForm(owner), m_company(company)
{
    setObjectName(QStringLiteral("TSALF051"));
    setWindowTitle(QStringLiteral("Emissão Mapa da Segurança Social"));
    resize(980, 620);
    auto *outer = new QVBoxLayout(body());
    auto *fields = new QGridLayout;
    outer->addLayout(fields);

    Edit_Estabel = new QLineEdit(body());
    Edit_Estabel->setObjectName(QStringLiteral("Edit_Estabel"));
    LabelEstabel = new QLabel(body());
    LabelEstabel->setObjectName(QStringLiteral("LabelEstabel"));
    Edit_CxaPrev1 = new QLineEdit(body());
    Edit_CxaPrev1->setObjectName(QStringLiteral("Edit_CxaPrev1"));
    Edit_CxaPrev2 = new QLineEdit(body());
    Edit_CxaPrev2->setObjectName(QStringLiteral("Edit_CxaPrev2"));
    Edit_Mes = new QSpinBox(body());
    Edit_Mes->setObjectName(QStringLiteral("Edit_Mes"));
    Edit_Mes->setRange(1, 12);
    LabelMes = new QLabel(body());
    LabelMes->setObjectName(QStringLiteral("LabelMes"));
    Edit_DataMapa = new DateInput(body());
    Edit_DataMapa->setObjectName(QStringLiteral("Edit_DataMapa"));
    ChkEstorno = new QCheckBox(QStringLiteral("Estornar Valores?"), body());
    ChkEstorno->setObjectName(QStringLiteral("ChkEstorno"));
    fields->addWidget(caption(body(), QStringLiteral("Do Estabel. Nº : "), Edit_Estabel), 0, 0);
    fields->addWidget(Edit_Estabel, 0, 1);
    fields->addWidget(LabelEstabel, 0, 2, 1, 3);
    fields->addWidget(caption(body(), QStringLiteral("Da Caixa Prev. : "), Edit_CxaPrev1), 1, 0);
    fields->addWidget(Edit_CxaPrev1, 1, 1);
    fields->addWidget(caption(body(), QStringLiteral("à Caixa Prev. : "), Edit_CxaPrev2), 1, 2);
    fields->addWidget(Edit_CxaPrev2, 1, 3);
    fields->addWidget(caption(body(), QStringLiteral("Mês a Processar : "), Edit_Mes), 2, 0);
    fields->addWidget(Edit_Mes, 2, 1);
    fields->addWidget(LabelMes, 2, 2);
    fields->addWidget(caption(body(), QStringLiteral("Data do Mapa : "), Edit_DataMapa), 3, 0);
    fields->addWidget(Edit_DataMapa, 3, 1);
    fields->addWidget(ChkEstorno, 3, 2);

    auto *search = new QAction(QStringLiteral("&Procura Numérica"), Edit_Estabel);
    search->setShortcut(QKeySequence(Qt::Key_Insert));
    search->setShortcutContext(Qt::WidgetShortcut);
    Edit_Estabel->addAction(search);
    connect(search, &QAction::triggered, this, &SocialSecurityMapWindow::ProcEstabelClick);

    NB = new QTabWidget(body());
    NB->setObjectName(QStringLiteral("NB"));
    auto *calc = new QWidget(NB);
    auto *cl = new QVBoxLayout(calc);
    GridR1 = grid(calc, QStringLiteral("GridR1"));
    GridR2 = grid(calc, QStringLiteral("GridR2"));
    GridR3 = grid(calc, QStringLiteral("GridR3"));
    cl->addWidget(titled(calc, QStringLiteral("Relação de registos (R1) - Estabelecimentos/Taxas"), GridR1), 1);
    cl->addWidget(titled(calc, QStringLiteral("Relação de registos (R2) - Funcionários"), GridR2), 3);
    cl->addWidget(titled(calc, QStringLiteral("Relação de registos (R3) - Totais"), GridR3), 1);
    NB->addTab(calc, QStringLiteral(" Cálculos "));
    MapaCaixaTexto = new QPlainTextEdit(NB);
    MapaCaixaTexto->setObjectName(QStringLiteral("MapaCaixaTexto"));
    MapaCaixaTexto->setReadOnly(true);
    MapaCaixaTexto->setLineWrapMode(QPlainTextEdit::NoWrap);
    MapaCaixaTexto->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    MapaCaixaTexto->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    NB->addTab(MapaCaixaTexto, QStringLiteral("---.Txt "));
    outer->addWidget(NB, 1);

    GaugeLegend = new QLabel(body());
    GaugeLegend->setObjectName(QStringLiteral("GaugeLegend"));
    GaugeLegend->setVisible(false);
    Gauge1 = new QProgressBar(body());
    Gauge1->setObjectName(QStringLiteral("Gauge1"));
    Gauge1->setRange(0, 100);
    Gauge1->setVisible(false);
    outer->addWidget(GaugeLegend);
    outer->addWidget(Gauge1);

    auto *buttons = new QHBoxLayout;
    auto button = [this, buttons](const QString &text, const QString &name, const QString &hint) {
        auto *b = new QPushButton(text, body());
        b->setObjectName(name);
        b->setToolTip(hint);
        buttons->addWidget(b);
        return b;
    };
    buttons->addStretch(1);
    BotProcessa = button(QStringLiteral("&Processar"), QStringLiteral("BotProcessa"), QStringLiteral("Iniciar Processamento"));
    BotDiskette = button(QStringLiteral("&Ficheiro"), QStringLiteral("BotDiskette"), QStringLiteral("Criação Diskette"));
    BotMapa = button(QStringLiteral("&Mapa"), QStringLiteral("BotMapa"), QStringLiteral("Impressão Mapa"));
    BotGuia = button(QStringLiteral("&Guia Pagam."), QStringLiteral("BotGuia"), QStringLiteral("Impressão Guia Pagamento"));
    BitTerminar = button(QStringLiteral("&Terminar"), QStringLiteral("BitTerminar"), QString());
    outer->addLayout(buttons);
    BotProcessa->setVisible(false);
    setButtons(false);

    StatusPanel0 = addStatusPanel();

    // The user's rows in the three grids.
    const QString user = session().UtilActual;
    auto open = [this, &user](std::unique_ptr<Dataset> &ds, DatasetModel *&model, QTableView *view, int record,
                              const QList<QPair<QString, QString>> &columns) {
        ds = std::make_unique<Dataset>(view->objectName());
        setupSocialSecurityRowsDataset(*ds, m_company, record, user);
        model = bindDatasetColumns(*ds, view, columns, this).release();
    };
    open(m_r1, m_m1, GridR1, 1,
         {{QStringLiteral("TIPREG"), QStringLiteral("Reg")},
          {QStringLiteral("NUMCONT"), QStringLiteral("Num.Contrib.")},
          {QStringLiteral("CAIXAPREV"), QStringLiteral("Cxa.Prev")},
          {QStringLiteral("RAZSOC"), QStringLiteral("Razão Social")},
          {QStringLiteral("ANOREM"), QStringLiteral("ARem.")},
          {QStringLiteral("MESREM"), QStringLiteral("M.Rem.")},
          {QStringLiteral("LOCACT"), QStringLiteral("Loc.Act.")},
          {QStringLiteral("ESTABEL"), QStringLiteral("Est.Nº")},
          {QStringLiteral("NROREG"), QStringLiteral("Regs.")},
          {QStringLiteral("VALREM"), QStringLiteral("Val.Rem.")},
          {QStringLiteral("TAXA"), QStringLiteral("Taxa")},
          {QStringLiteral("VALPAGAR"), QStringLiteral("A Pagar")}});
    open(m_r2, m_m2, GridR2, 2,
         {{QStringLiteral("TIPREG"), QStringLiteral("Reg")},
          {QStringLiteral("NUMCONT"), QStringLiteral("Num.Contrib.")},
          {QStringLiteral("CAIXAPREV"), QStringLiteral("Cxa.Prev")},
          {QStringLiteral("TIPBEN"), QStringLiteral("TB")},
          {QStringLiteral("NUMBEN"), QStringLiteral("Benefic.Nº")},
          {QStringLiteral("NOMEBEN"), QStringLiteral("Nome Beneficiário")},
          {QStringLiteral("ANONASC"), QStringLiteral("A.Nasc")},
          {QStringLiteral("MESNASC"), QStringLiteral("Mês")},
          {QStringLiteral("DIANASC"), QStringLiteral("Dia")},
          {QStringLiteral("ANOREM"), QStringLiteral("A.Rem")},
          {QStringLiteral("MESREM"), QStringLiteral("M.Rem")},
          {QStringLiteral("DIASTRAB"), QStringLiteral("Dias")},
          {QStringLiteral("SINDIA"), QStringLiteral("S")},
          {QStringLiteral("NATREM"), QStringLiteral("NR")},
          {QStringLiteral("VALREM"), QStringLiteral("Val.Rem")},
          {QStringLiteral("SINREM"), QStringLiteral("S")}});
    open(m_r3, m_m3, GridR3, 3,
         {{QStringLiteral("TIPREG"), QStringLiteral("Reg")},
          {QStringLiteral("NUMCONT"), QStringLiteral("Num.Contrib.")},
          {QStringLiteral("TOTREM"), QStringLiteral("Total.Remun.")},
          {QStringLiteral("SINREM"), QStringLiteral("SR")},
          {QStringLiteral("TOTCON"), QStringLiteral("Total Contrib.")},
          {QStringLiteral("SINCOM"), QStringLiteral("SC")},
          {QStringLiteral("TAXA"), QStringLiteral("Taxa")},
          {QStringLiteral("TOTREGS"), QStringLiteral("Total Regs.")}});
    m_m1->setDecimals(QStringLiteral("TAXA"), 2);
    m_m3->setDecimals(QStringLiteral("TAXA"), 2);

    onExit(Edit_Estabel, [this] {
        if (isVisible() && !checkEstablishment())
            Edit_Estabel->setFocus();
    });
    onEnter(Edit_Estabel, [this] { setStatus(QStringLiteral("Tecla <Insert> Procurar")); });
    connect(Edit_Mes, &QSpinBox::valueChanged, this, &SocialSecurityMapWindow::ShowMes);
    connect(BotProcessa, &QPushButton::clicked, this, &SocialSecurityMapWindow::BotProcessaClick);
    connect(BotDiskette, &QPushButton::clicked, this, &SocialSecurityMapWindow::CreateDiskette);
    connect(BotMapa, &QPushButton::clicked, this, &SocialSecurityMapWindow::BotMapaClick);
    connect(BotGuia, &QPushButton::clicked, this, &SocialSecurityMapWindow::BotGuiaClick);
    connect(BitTerminar, &QPushButton::clicked, this, &QDialog::reject);
}

SocialSecurityMapWindow::~SocialSecurityMapWindow() = default;

void SocialSecurityMapWindow::FormShow()
{
    const Session &s = session();
    const RightsFlags rights =
        ReadAcessosUtil(QStringLiteral("Mapas Legais"), QStringLiteral("Mapa da Seguranca Social"), {QStringLiteral("IMPRIMIR")});
    BotProcessa->setVisible(rights.value(QStringLiteral("IMPRIMIR")) == QLatin1String("S"));
    setButtons(false);
    const QVariant lastMonth = lastMonthProcessed(m_company, s.AnoTrabalho);
    if (!lastMonth.isValid()) {
        parGerMissing(this);
        return;
    }
    Edit_Mes->setValue(std::clamp(lastMonth.toInt(), 1, 12));
    ChkEstorno->setChecked(false);
    Edit_Estabel->setText(QStringLiteral("1"));
    checkEstablishment();
    Edit_CxaPrev1->setText(QStringLiteral("1"));
    Edit_CxaPrev2->setText(QStringLiteral("999999999"));
    ShowMes();
    Edit_DataMapa->setText(s.DataProc.date().toString(kDateFormat));
    reopenGrids();
    Edit_Estabel->setFocus(Qt::OtherFocusReason);
}

void SocialSecurityMapWindow::closeEvent(QCloseEvent *e)
{
    m_r1->close();
    m_r2->close();
    m_r3->close();
    SystemForm::closeEvent(e);
}

int SocialSecurityMapWindow::establishment() const { return Edit_Estabel->text().trimmed().toInt(); }
int SocialSecurityMapWindow::month() const { return Edit_Mes->value(); }

void SocialSecurityMapWindow::setStatus(const QString &text) { StatusPanel0->setText(text); }

void SocialSecurityMapWindow::setButtons(bool visible)
{
    BotDiskette->setVisible(visible);
    BotMapa->setVisible(visible);
    BotGuia->setVisible(visible);
}

void SocialSecurityMapWindow::reopenGrids()
{
    m_r1->open();
    m_r2->open();
    m_r3->open();
}

void SocialSecurityMapWindow::ShowMes() { LabelMes->setText(Format::monthName(Edit_Mes->value())); }

bool SocialSecurityMapWindow::checkEstablishment()
{
    const QString t = Edit_Estabel->text().trimmed();
    if (t.isEmpty()) {
        Messages::error(QStringLiteral("Estabelecimento Inválido !!!"));
        return false;
    }
    bool number = false;
    t.toInt(&number);
    if (!number) {
        LabelEstabel->clear();
        Messages::error(notAnInteger(Edit_Estabel));
        return false;
    }
    const QVariant name = establishmentName(m_company, t.toInt());
    LabelEstabel->setText(name.toString());
    return name.isValid();
}

void SocialSecurityMapWindow::ProcEstabelClick()
{
    const QString key = LookupDialog::pick(this, QStringLiteral("Localizar"),
                                           {QStringLiteral("Estabel.Nº"), QStringLiteral("Nome Estabelecimento")},
                                           establishments(m_company), 0, Edit_Estabel->text().trimmed());
    if (!key.isEmpty()) {
        Edit_Estabel->setText(key);
        checkEstablishment();
    }
}

void SocialSecurityMapWindow::BotProcessaClick()
{
    if (!checkEstablishment()) {
        Edit_Estabel->setFocus();
        return;
    }
    for (QLineEdit *e : {Edit_CxaPrev1, Edit_CxaPrev2}) {
        bool number = false;
        regimeValue(e, &number);
        if (!number) {
            Messages::error(notAnInteger(e));
            e->setFocus();
            return;
        }
    }
    bool ok = false;
    const int first = regimeValue(Edit_CxaPrev1, &ok);
    const int last = regimeValue(Edit_CxaPrev2, &ok);
    if (last < first) {
        Messages::error(QStringLiteral("Limite Inválido ..."));
        Edit_CxaPrev1->setFocus();
        return;
    }
    NB->setCurrentIndex(0);
    setButtons(false);
    if (!Messages::confirm(QStringLiteral("Processamento Mapa da Caixa !!! Confirma ?")))
        return;
    setStatus(QStringLiteral("Processamento em Curso"));

    SocialSecurityRequest rq;
    rq.user = session().UtilActual;
    rq.year = session().AnoTrabalho;
    rq.month = month();
    rq.establishment = establishment();
    rq.firstRegime = first;
    rq.lastRegime = last;
    rq.reversal = ChkEstorno->isChecked();
    int shownPhase = -1;
    auto progress = [this, &shownPhase](int phase, int percent, int employee) {
        if (employee != 0)
            setStatus(employeeStatus(employee));
        if (phase != shownPhase) {
            shownPhase = phase;
            Gauge1->setStyleSheet(phase == 0 ? QStringLiteral("QProgressBar::chunk { background: red; }")
                                             : QStringLiteral("QProgressBar::chunk { background: blue; }"));
            GaugeLegend->setText(phase == 0 ? QStringLiteral("Calcular Registo R2 - Funcionários")
                                            : QStringLiteral("Calcular Sinalização de Remunerações"));
            GaugeLegend->setVisible(true);
            Gauge1->setVisible(true);
        }
        Gauge1->setValue(percent);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    SocialSecurityRun run;
    try {
        run = runSocialSecurityMap(m_company, rq, progress);
    } catch (const Error &e) {
        Gauge1->setVisible(false);
        GaugeLegend->setVisible(false);
        Messages::error(e.message());
        return;
    }
    Gauge1->setVisible(false);
    GaugeLegend->setVisible(false);
    if (!run.complete()) {
        Messages::error(run.problems.join(QLatin1Char('\n')));
        return;
    }
    m_runEstablishment = rq.establishment;
    m_runMonth = rq.month;
    reopenGrids();
    setStatus(QString());
    setButtons(true);
}

void SocialSecurityMapWindow::CreateDiskette()
{
    QString path;
    try {
        path = socialSecurityFilePath(m_company, session().AnoTrabalho);
        writeSocialSecurityFile(m_company, session().UtilActual, path);
    } catch (const Error &e) {
        Messages::error(e.message());
        return;
    }
    MapaCaixaTexto->setPlainText(readFixedWidthFile(path).join(QLatin1Char('\n')));
    MapaCaixaTexto->setVisible(true);
    NB->setCurrentIndex(1);
}

void SocialSecurityMapWindow::BotMapaClick()
{
    const Session &s = session();
    const MapReportContext c{s.UtilActual, m_runEstablishment, m_runMonth, s.AnoTrabalho,
                             sessionCompanyName(m_company, s.UtilActual, s.AplicacaoActual), s.TextoRodape};
    try {
        SocialSecurityMapReport::preview(m_company, c, this);
    } catch (const Error &e) {
        Messages::error(e.message());
    }
}

void SocialSecurityMapWindow::BotGuiaClick()
{
    const Session &s = session();
    const MapReportContext c{s.UtilActual, m_runEstablishment, m_runMonth, s.AnoTrabalho,
                             sessionCompanyName(m_company, s.UtilActual, s.AplicacaoActual), s.TextoRodape};
    try {
        SocialSecurityMapSummary::preview(m_company, c, this);
    } catch (const Error &e) {
        Messages::error(e.message());
    }
}

void registerCommands()
{
    registerMonthlyDeclarationCommand();
    registerPersonnelTablesCommand();
    registerSingleReportCommand();
    registerUnionMapCommand();
    registerSurtaxMapCommand();
    registerInsuranceMapCommand();
    addFormCommand(QStringLiteral("MAPLEG001"),
                   [](QWidget *o) -> QDialog * { return new SocialSecurityMapWindow(*DTDATABASE().SALARIOS, o); });
}

} // namespace zz::legalmaps
