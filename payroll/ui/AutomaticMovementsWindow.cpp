#include "payroll/ui/AutomaticMovementsWindow.h"
#include "data/ui/GridColumns.h"

#include "data/DataModules.h"
#include "data/Database.h"
#include "data/Session.h"
#include "data/UnitDtDatabase.h"
#include "payroll/store/PayrollLookupsStore.h"
#include "payroll/store/ReceiptRunStore.h"
#include "payroll/ui/RangePickers.h"
#include "platform/DateText.h"
#include "platform/Error.h"
#include "platform/Format.h"
#include "platform/Messages.h"
#include "shell/core/CommandRegistry.h"
#include "shell/ui/EmployeePhoto.h"
#include "shell/ui/FieldWatch.h"
#include "shell/ui/LookupDialog.h"
#include "shell/jobs/Rights.h"
#include "shell/ui/TypedInputs.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace zz {

using namespace payroll;

namespace {
const QString kDateFormat = QStringLiteral("dd/MM/yyyy");
const QString kEmployeeHint = QStringLiteral("«INSERT» Busca Numérica, «CTRL+INSERT» Busca Alfabética");
const QString kEstablishmentHint = QStringLiteral("«INSERT» Procurar");

} // namespace

AutomaticMovementsWindow::AutomaticMovementsWindow(Database &company, QWidget *owner)
    : SystemForm(owner)
    , m_company(company)
{
    setObjectName(QStringLiteral("TSALF040A"));
    setWindowTitle(QStringLiteral("Processamento de Movimentos"));
    m_watch = new FieldWatch(this);
    m_watch->onEntered([this](QWidget *f) { fieldEntered(f); });
    m_watch->onLeft([this](QWidget *f) { fieldLeft(f); });

    auto *outer = new QVBoxLayout(body());
    auto *top = new QHBoxLayout;
    outer->addLayout(top);
    auto *grid = new QGridLayout;
    top->addLayout(grid, 1);
    ML1 = new QLabel(body());
    ML1->setObjectName(QStringLiteral("ML1"));
    ML1->setFixedSize(120, 150);
    ML1->setFrameShape(QFrame::Box);
    top->addWidget(ML1);

    Edit_DataProc = new DateInput(body());
    addField(0, 0, QStringLiteral("Data Process. : "), Edit_DataProc, QStringLiteral("Edit_DataProc"));
    BotData = new QPushButton(QStringLiteral("&D"), body());
    BotData->setObjectName(QStringLiteral("BotData"));
    BotData->setToolTip(QStringLiteral("Data do Sistema"));
    BotData->setFocusPolicy(Qt::NoFocus);
    grid->addWidget(BotData, 0, 2);
    Edit_DiasUteis = new QLineEdit(body());
    addField(1, 0, QStringLiteral("Nº de Dias Úteis : "), Edit_DiasUteis, QStringLiteral("Edit_DiasUteis"));
    Edit_Estabel1 = new QLineEdit(body());
    addField(2, 0, QStringLiteral("Do Estabel. Nº : "), Edit_Estabel1, QStringLiteral("Edit_Estabel1"));
    Edit_Estabel2 = new QLineEdit(body());
    addField(2, 3, QStringLiteral("Ao Estabel. Nº : "), Edit_Estabel2, QStringLiteral("Edit_Estabel2"));
    Edit_Codigo1 = new QLineEdit(body());
    addField(3, 0, QStringLiteral("Do Func.Nº : "), Edit_Codigo1, QStringLiteral("Edit_Codigo1"));
    Edit_Codigo2 = new QLineEdit(body());
    addField(3, 3, QStringLiteral("Ao Func.Nº : "), Edit_Codigo2, QStringLiteral("Edit_Codigo2"));
    addEstablishmentLookup(this, m_company, Edit_Estabel1);
    addEstablishmentLookup(this, m_company, Edit_Estabel2);
    addEmployeeLookups(this, m_company, Edit_Codigo1, QStringLiteral("Localizar"));
    addEmployeeLookups(this, m_company, Edit_Codigo2, QStringLiteral("Localizar"));

    auto *boxes = new QHBoxLayout;
    ChkOrdenados = new QCheckBox(QStringLiteral("Ordenados?"), body());
    ChkOrdenados->setObjectName(QStringLiteral("ChkOrdenados"));
    ChkOrdenados->setChecked(true);
    ChkFerias = new QCheckBox(QStringLiteral("Subsídio Férias?"), body());
    ChkFerias->setObjectName(QStringLiteral("ChkFerias"));
    ChkNatal = new QCheckBox(QStringLiteral("Subsídio Natal?"), body());
    ChkNatal->setObjectName(QStringLiteral("ChkNatal"));
    boxes->addWidget(ChkOrdenados);
    boxes->addWidget(ChkFerias);
    boxes->addWidget(ChkNatal);
    boxes->addStretch(1);
    outer->addLayout(boxes);

    DBGrid1 = new QTableWidget(0, 5, body());
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("TF"), QStringLiteral("Act"), QStringLiteral("Estabel."),
                                        QStringLiteral("Func.Nº"), QStringLiteral("Nome")});
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->verticalHeader()->setVisible(false);
    fitGridColumns(DBGrid1);
    auto *grids = new QHBoxLayout;
    grids->addWidget(DBGrid1, 3);
    outer->addLayout(grids, 1);

    PanelJustificacoes = new QGroupBox(QStringLiteral("Justificações Relógio"), body());
    PanelJustificacoes->setObjectName(QStringLiteral("PanelJustificacoes"));
    auto *jl = new QVBoxLayout(PanelJustificacoes);
    DBGrid2 = new QTableWidget(0, 6, PanelJustificacoes);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setHorizontalHeaderLabels({QStringLiteral("Func.Nº"), QStringLiteral("Sigla"), QStringLiteral("Just."),
                                        QStringLiteral("Dia"), QStringLiteral("Horas"), QStringLiteral("H.Noct.")});
    DBGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid2->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid2->verticalHeader()->setVisible(false);
    jl->addWidget(DBGrid2);
    PanelRelPonto = new QGroupBox(QStringLiteral("Data Recolha Rel.Ponto"), PanelJustificacoes);
    PanelRelPonto->setObjectName(QStringLiteral("PanelRelPonto"));
    auto *rl = new QHBoxLayout(PanelRelPonto);
    rl->addWidget(new QLabel(QStringLiteral("De : "), PanelRelPonto));
    LabelRelPontoDe = new QLabel(PanelRelPonto);
    LabelRelPontoDe->setObjectName(QStringLiteral("LabelRelPontoDe"));
    rl->addWidget(LabelRelPontoDe);
    rl->addWidget(new QLabel(QStringLiteral("a : "), PanelRelPonto));
    LabelRelPontoA = new QLabel(PanelRelPonto);
    LabelRelPontoA->setObjectName(QStringLiteral("LabelRelPontoA"));
    rl->addWidget(LabelRelPontoA);
    rl->addStretch(1);
    PanelRelPonto->setVisible(false);
    jl->addWidget(PanelRelPonto);
    PanelJustificacoes->setVisible(false);
    grids->addWidget(PanelJustificacoes, 2);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    BotProcessa = new QPushButton(QStringLiteral("&Processar"), body());
    BotProcessa->setObjectName(QStringLiteral("BotProcessa"));
    BotProcessa->setToolTip(QStringLiteral("Processar Trans. Fixas"));
    BotAnular = new QPushButton(QStringLiteral("Anular"), body());
    BotAnular->setObjectName(QStringLiteral("BotAnular"));
    BotAnular->setToolTip(QStringLiteral("Anular Processamento"));
    BotEliminar = new QPushButton(QStringLiteral("Eliminar"), body());
    BotEliminar->setObjectName(QStringLiteral("BotEliminar"));
    BotEliminar->setToolTip(QStringLiteral("Eliminar todos os Movimentos"));
    for (QPushButton *b : {BotProcessa, BotAnular, BotEliminar}) {
        b->setVisible(false);
        buttons->addWidget(b);
    }
    BitTerminar = new QPushButton(QStringLiteral("&Terminar"), body());
    BitTerminar->setObjectName(QStringLiteral("BitTerminar"));
    buttons->addWidget(BitTerminar);
    outer->addLayout(buttons);

    StatusPanel0 = addStatusPanel();

    connect(BotData, &QPushButton::clicked, this, &AutomaticMovementsWindow::BotDataClick);
    connect(BotProcessa, &QPushButton::clicked, this, &AutomaticMovementsWindow::BotProcessaClick);
    connect(BotAnular, &QPushButton::clicked, this, &AutomaticMovementsWindow::BotAnularClick);
    connect(BotEliminar, &QPushButton::clicked, this, &AutomaticMovementsWindow::BotEliminarClick);
    connect(BitTerminar, &QPushButton::clicked, this, &AutomaticMovementsWindow::BitTerminarClick);
    connect(DBGrid1, &QTableWidget::currentCellChanged, this, [this] {
        if (m_photoFollows)
            ShowFoto();
    });
}

AutomaticMovementsWindow::~AutomaticMovementsWindow() = default;

void AutomaticMovementsWindow::addField(int row, int column, const QString &caption, QLineEdit *edit,
                                        const QString &name)
{
    auto *top = static_cast<QHBoxLayout *>(static_cast<QVBoxLayout *>(body()->layout())->itemAt(0)->layout());
    auto *grid = static_cast<QGridLayout *>(top->itemAt(0)->layout());
    auto *label = new QLabel(caption, body());
    label->setObjectName(QStringLiteral("Label_") + name.mid(5));
    label->setAutoFillBackground(true);
    label->setBuddy(edit);
    edit->setObjectName(name);
    grid->addWidget(label, row, column);
    grid->addWidget(edit, row, column + 1);
    m_watch->add(edit, label);
}

void AutomaticMovementsWindow::FormShow()
{
    const Session &s = session();
    const RightsFlags rights =
        ReadAcessosUtil(QStringLiteral("Processamentos"), QStringLiteral("Processamento de Movimentos"),
                        {QStringLiteral("INSERIR"), QStringLiteral("ELIMINAR")});
    const bool insert = rights.value(QStringLiteral("INSERIR")) == QLatin1String("S");
    const bool remove = rights.value(QStringLiteral("ELIMINAR")) == QLatin1String("S");
    BotProcessa->setVisible(insert);
    BotAnular->setVisible(remove);
    BotEliminar->setVisible(remove);
    ML1->clear();
    try {
        const Bounds estab = establishmentBounds(m_company);
        Edit_Estabel1->setText(estab.found ? QString::number(estab.first) : QString());
        Edit_Estabel2->setText(estab.found ? QString::number(estab.last) : QString());
        Edit_DiasUteis->setText(QStringLiteral("22"));
        const Bounds emp = employeeBounds(m_company, estab.first, estab.last);
        Edit_Codigo1->setText(emp.found ? QString::number(emp.first) : QString());
        Edit_Codigo2->setText(emp.found ? QString::number(emp.last + 1) : QString());
        const std::optional<YearParameters> p = readYearParameters(m_company, s.AnoTrabalho);
        if (!p) {
            Messages::error(QStringLiteral("Parâmetros Gerais Inexistentes"));
            QTimer::singleShot(0, this, &QDialog::reject);
            return;
        }
        m_openMonth = p->ultMes;
        m_diasUteis = p->diasUteis;
        m_pathFoto = yearPhotoFolder(m_company, s.AnoTrabalho).toString().trimmed();
    } catch (const Error &e) {
        Messages::error(e.message());
        QTimer::singleShot(0, this, &QDialog::reject);
        return;
    }
    const QDate working = s.DataProc.date();
    m_date = working;
    Edit_DataProc->setText(working.toString(kDateFormat));
    if (working.isValid())
        Edit_DiasUteis->setText(QString::number(m_diasUteis[static_cast<std::size_t>(working.month() - 1)]));
    ShowDataRelp(working);
    OpenFuncProc();
    m_watch->setActive(true);
    Edit_DataProc->setFocus(Qt::OtherFocusReason);
}

void AutomaticMovementsWindow::closeEvent(QCloseEvent *e)
{
    m_watch->setActive(false);
    SystemForm::closeEvent(e);
}

void AutomaticMovementsWindow::fieldEntered(QWidget *field)
{
    if (field == Edit_Estabel1 || field == Edit_Estabel2)
        setStatus(kEstablishmentHint);
    else if (field == Edit_Codigo1 || field == Edit_Codigo2)
        setStatus(kEmployeeHint);
    else
        setStatus(QString());
}

void AutomaticMovementsWindow::fieldLeft(QWidget *widget)
{
    auto *field = static_cast<QLineEdit *>(widget);
    const QString text = field->text().trimmed();
    if (field == Edit_DataProc) {
        const QDate d = DateText::toDate(field->text()).value_or(QDate());
        const QString refused = checkProcessingDate(d, session().AnoTrabalho, m_openMonth);
        if (!refused.isEmpty())
            return m_watch->refuse(field, refused);
        if (!ShowDataRelp(d) && m_clock.relCliente > 0)
            return m_watch->refuse(field, kMsgJanelaRelogio);
        m_date = d;
        Edit_DiasUteis->setText(QString::number(m_diasUteis[static_cast<std::size_t>(d.month() - 1)]));
        OpenFuncProc();
        return;
    }
    if (field == Edit_DiasUteis) {
        const QString refused = checkWorkingDays(wholeNumber(field).value_or(0));
        if (!refused.isEmpty())
            m_watch->refuse(field, refused);
        return;
    }
    if (field == Edit_Estabel1 || field == Edit_Estabel2) {
        if (text.isEmpty())
            return m_watch->refocus(Edit_DataProc);
        const std::optional<int> n = wholeNumber(field);
        if (!n || *n == 0 || (field == Edit_Estabel2 && *n < wholeNumber(Edit_Estabel1).value_or(0)))
            return m_watch->refuse(field, checkEstablishmentRange(0, 0));
        OpenFuncProc();
        return;
    }
    if (field == Edit_Codigo1) {
        if (text.isEmpty())
            return m_watch->refocus(Edit_Estabel2);
        const std::optional<int> n = wholeNumber(field);
        if (!n || *n == 0)
            return m_watch->refuse(field, checkEmployeeRange(0, 0));
        OpenFuncProc();
        return;
    }
    if (field == Edit_Codigo2) {
        if (text.isEmpty())
            return m_watch->refocus(Edit_Codigo1);
        const std::optional<int> n = wholeNumber(field);
        if (!n || *n < wholeNumber(Edit_Codigo1).value_or(0))
            return m_watch->refuse(Edit_Codigo1, checkEmployeeRange(0, 0));
        OpenFuncProc();
    }
}

void AutomaticMovementsWindow::setStatus(const QString &text) { StatusPanel0->setText(text); }

void AutomaticMovementsWindow::OpenFuncProc()
{
    QSqlQuery q = activeEmployeesInRanges(m_company, wholeNumber(Edit_Estabel1).value_or(0),
                                          wholeNumber(Edit_Estabel2).value_or(0), wholeNumber(Edit_Codigo1).value_or(0),
                                          wholeNumber(Edit_Codigo2).value_or(0));
    DBGrid1->setRowCount(0);
    while (q.next()) {
        const int row = DBGrid1->rowCount();
        DBGrid1->insertRow(row);
        for (int c = 0; c < 5; ++c) {
            auto *item = new QTableWidgetItem(q.value(c).toString().trimmed());
            if (c == 0)
                item->setData(Qt::UserRole, q.value(5).toString().trimmed());
            DBGrid1->setItem(row, c, item);
        }
    }
    if (DBGrid1->rowCount() > 0)
        DBGrid1->setCurrentCell(0, 0);
    else
        ML1->clear();
    OpenJustificacoes();
}

bool AutomaticMovementsWindow::ShowDataRelp(const QDate &date)
{
    m_clock = ClockParameters{};
    try {
        if (const std::optional<ClockParameters> p = readClockParameters(m_company, session().AnoTrabalho, date))
            m_clock = *p;
    } catch (const Error &e) {
        Messages::error(e.message());
    }
    PanelJustificacoes->setVisible(m_clock.relCliente > 0);
    const bool valid = m_clock.relCliente > 0 && m_clock.windowValid();
    PanelRelPonto->setVisible(valid);
    if (valid) {
        LabelRelPontoDe->setText(m_clock.windowFirst.toString(kDateFormat));
        LabelRelPontoA->setText(m_clock.windowLast.toString(kDateFormat));
    }
    return valid;
}

void AutomaticMovementsWindow::OpenJustificacoes()
{
    DBGrid2->setRowCount(0);
    if (m_clock.relCliente <= 0 || !m_clock.windowValid())
        return;
    QList<JustificationRow> rows;
    try {
        rows = readJustifications(m_company, wholeNumber(Edit_Codigo1).value_or(0),
                                  wholeNumber(Edit_Codigo2).value_or(0), m_clock.windowFirst, m_clock.windowLast);
    } catch (const Error &e) {
        Messages::error(e.message());
        return;
    }
    DBGrid2->setRowCount(static_cast<int>(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        const JustificationRow &j = rows.at(i);
        const QStringList cells{QString::number(j.funcionario),
                                j.sigla,
                                j.justificacao,
                                j.dia.toString(kDateFormat),
                                Format::number(j.horas, 2),
                                QString::number(j.horasNocturnas)};
        for (int c = 0; c < cells.size(); ++c)
            DBGrid2->setItem(i, c, new QTableWidgetItem(cells.at(c)));
    }
}

void AutomaticMovementsWindow::ShowFoto()
{
    const int row = DBGrid1->currentRow();
    if (row < 0 || !DBGrid1->item(row, 0)) {
        ML1->clear();
        return;
    }
    showEmployeePhoto(ML1, m_pathFoto, DBGrid1->item(row, 0)->data(Qt::UserRole).toString());
}

AutoRequest AutomaticMovementsWindow::request() const
{
    const Session &s = session();
    AutoRequest r;
    r.date = DateText::toDate(Edit_DataProc->text()).value_or(QDate());
    r.workingDays = wholeNumber(Edit_DiasUteis).value_or(0);
    r.estabelFrom = wholeNumber(Edit_Estabel1).value_or(0);
    r.estabelTo = wholeNumber(Edit_Estabel2).value_or(0);
    r.codigoFrom = wholeNumber(Edit_Codigo1).value_or(0);
    r.codigoTo = wholeNumber(Edit_Codigo2).value_or(0);
    r.ordenados = ChkOrdenados->isChecked();
    r.ferias = ChkFerias->isChecked();
    r.natal = ChkNatal->isChecked();
    r.workingYear = s.AnoTrabalho;
    r.workingDate = s.DataProc.date();
    return r;
}

void AutomaticMovementsWindow::busy(bool on)
{
    m_watch->setActive(!on);
    m_photoFollows = !on;
    for (QWidget *w : std::initializer_list<QWidget *>{Edit_DataProc, Edit_DiasUteis, Edit_Estabel1, Edit_Estabel2,
                                                       Edit_Codigo1, Edit_Codigo2, ChkOrdenados, ChkFerias, ChkNatal,
                                                       BotData, BotProcessa, BotAnular, BotEliminar, BitTerminar})
        w->setEnabled(!on);
    if (on)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void AutomaticMovementsWindow::BotDataClick()
{
    Edit_DataProc->setText(session().DataProc.date().toString(kDateFormat));
}

void AutomaticMovementsWindow::BitTerminarClick() { close(); }

void AutomaticMovementsWindow::BotProcessaClick()
{
    AutoRequest r = request();
    m_date = r.date;
    OpenFuncProc();
    r.step = [this](const QString &step) {
        setStatus(step);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    busy(true);
    try {
        m_report = runAutomaticMovements(m_company, r);
    } catch (const Error &e) {
        m_report.reset();
        busy(false);
        Messages::error(e.message());
        return;
    }
    busy(false);
    for (const QString &m : m_report->messages)
        Messages::error(m);
    // A stopped run leaves the step that failed in the status bar.
    if (m_report->stopped)
        return;
    setStatus(QString());
    Messages::show(autoReportSummary(*m_report, AutoRun::Process));
    ShowFoto();
    Edit_DataProc->setFocus(Qt::OtherFocusReason);
}

void AutomaticMovementsWindow::BotAnularClick()
{
    const bool deleteAutomatic = Messages::confirm(kMsgConfirmaAnular);
    const AutoRequest r = request();
    if (!r.date.isValid())
        return m_watch->refuse(Edit_DataProc, QStringLiteral("Data de Processamento Inválida !!!"));
    m_date = r.date;
    OpenFuncProc();
    busy(true);
    try {
        m_report = annulMovements(m_company, r, deleteAutomatic);
        Messages::show(autoReportSummary(*m_report, AutoRun::Annul));
    } catch (const Error &e) {
        m_report.reset();
        Messages::error(e.message());
    }
    busy(false);
    ShowFoto();
}

void AutomaticMovementsWindow::BotEliminarClick()
{
    if (!Messages::confirm(kMsgConfirmaEliminar))
        return;
    if (!m_date.isValid())
        return;
    try {
        m_report = deleteManualMovements(m_company, m_date);
        Messages::show(autoReportSummary(*m_report, AutoRun::DeleteManual));
    } catch (const Error &e) {
        m_report.reset();
        Messages::error(e.message());
    }
}

namespace payroll {

void registerAutomaticMovementCommands()
{
    CommandRegistry::instance().add(QStringLiteral("PROC007"), [](QWidget *owner) {
        runCommandForms(owner, {}, [](QWidget *o) -> QDialog * {
            try {
                // The session's payroll connection (TDTDATABASE).
                return new AutomaticMovementsWindow(*DTDATABASE().SALARIOS, o);
            } catch (const Error &e) {
                Messages::error(e.message());
                return nullptr;
            }
        });
    });
}

} // namespace payroll

} // namespace zz
