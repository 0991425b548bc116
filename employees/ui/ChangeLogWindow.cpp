#include "employees/ui/ChangeLogWindow.h"

#include "data/DataModules.h"
#include "data/Database.h"
#include "data/ui/DatasetModel.h"
#include "data/ui/GridColumns.h"
#include "data/Session.h"
#include "data/UnitDtDatabase.h"
#include "data/ui/UpdateErrorDialog.h"
#include "employees/ui/reports/ChangeLogReport.h"
#include "platform/DateText.h"
#include "platform/Error.h"
#include "platform/Format.h"
#include "platform/Messages.h"
#include "shell/core/CommandRegistry.h"
#include "shell/ui/FieldWatch.h"
#include "shell/jobs/Rights.h"
#include "shell/ui/TypedInputs.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace zz {

using namespace employees;

namespace {
const QString kDateFormat = QStringLiteral("dd/MM/yyyy");

// Blank is no date; anything else must be a day of the calendar.
std::optional<QDate> dateOf(const QLineEdit *e, bool *blank)
{
    *blank = DateText::isBlank(e->text());
    return *blank ? std::nullopt : DateText::toDate(e->text());
}
} // namespace

ChangeLogWindow::ChangeLogWindow(Database &company, QWidget *owner) : SystemForm(owner), m_company(company)
{
    setObjectName(QStringLiteral("TSALFLOG"));
    setWindowTitle(QStringLiteral("Consulta de Log ( Alterações Críticas )"));
    m_watch = new FieldWatch(this);
    m_watch->onLeft([this](QWidget *f) { fieldLeft(f); });

    auto *outer = new QVBoxLayout(body());
    auto *top = new QHBoxLayout;
    auto addDate = [&](const QString &caption, const QString &name) {
        auto *label = new QLabel(caption, body());
        label->setAutoFillBackground(true);
        auto *edit = new DateInput(body());
        edit->setObjectName(name);
        label->setBuddy(edit);
        top->addWidget(label);
        top->addWidget(edit);
        m_watch->add(edit, label);
        return edit;
    };
    Edit_Data1 = addDate(QStringLiteral("Da data : "), QStringLiteral("Edit_Data1"));
    Edit_Data2 = addDate(QStringLiteral("a : "), QStringLiteral("Edit_Data2"));
    CheckHistorico = new QCheckBox(QStringLiteral("Histórico ? "), body());
    CheckHistorico->setObjectName(QStringLiteral("CheckHistorico"));
    top->addSpacing(20);
    top->addWidget(CheckHistorico);
    top->addStretch(1);
    outer->addLayout(top);

    LabelAssunto = new QLabel(body());
    LabelAssunto->setObjectName(QStringLiteral("LabelAssunto"));
    LabelAssunto->setWordWrap(true);
    LabelAssunto->setFrameShape(QFrame::Panel);
    LabelAssunto->setMinimumHeight(36);
    outer->addWidget(LabelAssunto);

    m_list.setDatabase(&m_company);
    m_list.setTable(QStringLiteral("QARNGERAL.LOGGERAL"),
                    {QStringLiteral("EMPNRO"), QStringLiteral("UTIL"), QStringLiteral("APLICACAO"),
                     QStringLiteral("PROGRAMA"), QStringLiteral("DETAIL")});
    useUpdateErrorDialog(m_list);
    DbGrid = new QTableView(body());
    DbGrid->setObjectName(QStringLiteral("DbGrid"));
    DbGrid->setToolTip(QStringLiteral("Click 2 vezes para Marcar como Lida"));
    DbGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    DbGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    DbGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DbGrid->setContextMenuPolicy(Qt::ActionsContextMenu);
    m_model = new DatasetModel(m_list, this);
    m_model->setColumns({QStringLiteral("UTIL"), QStringLiteral("DATAHORA"), QStringLiteral("ENTIDADE"),
                         QStringLiteral("ASSUNTO_SIGLA"), QStringLiteral("HISTORICO"), QStringLiteral("VISTO_UTIL"),
                         QStringLiteral("VISTO_DATAHORA")});
    m_model->bindView(DbGrid);
    outer->addWidget(DbGrid, 1);
    EliminarLog = new QAction(QStringLiteral("Eliminar Registo de Log Seleccionado"), DbGrid);
    EliminarLog->setObjectName(QStringLiteral("EliminarLog"));
    EliminarLog->setShortcut(QKeySequence(Qt::Key_Delete));
    EliminarLog->setShortcutContext(Qt::WidgetShortcut);
    DbGrid->addAction(EliminarLog);

    auto *buttons = new QHBoxLayout;
    BotOk = new QPushButton(QStringLiteral("Marcar como Lida"), body());
    BotOk->setObjectName(QStringLiteral("BotOk"));
    BotDelete = new QPushButton(QStringLiteral("Limpar todos os registos de Log"), body());
    BotDelete->setObjectName(QStringLiteral("BotDelete"));
    Botprint = new QPushButton(QStringLiteral("&Imprimir"), body());
    Botprint->setObjectName(QStringLiteral("Botprint"));
    Botprint->setToolTip(QStringLiteral("Imprimir Relatório"));
    BotTerminar = new QPushButton(QStringLiteral("&Terminar"), body());
    BotTerminar->setObjectName(QStringLiteral("BotTerminar"));
    buttons->addWidget(BotOk);
    buttons->addWidget(BotDelete);
    buttons->addStretch(1);
    buttons->addWidget(Botprint);
    buttons->addWidget(BotTerminar);
    outer->addLayout(buttons);
    resize(900, 560);

    connect(BotOk, &QPushButton::clicked, this, &ChangeLogWindow::BotOkClick);
    connect(BotDelete, &QPushButton::clicked, this, &ChangeLogWindow::BotDeleteClick);
    connect(Botprint, &QPushButton::clicked, this, &ChangeLogWindow::BotprintClick);
    connect(BotTerminar, &QPushButton::clicked, this, &ChangeLogWindow::BotTerminarClick);
    connect(EliminarLog, &QAction::triggered, this, &ChangeLogWindow::EliminarLogClick);
    connect(DbGrid, &QTableView::doubleClicked, this, [this] { BotOkClick(); });
    connect(CheckHistorico, &QCheckBox::toggled, this, [this] { OpenLoggeral(); });
    connect(&m_list, &Dataset::currentChanged, this, [this] { showSubject(); });
    connect(&m_list, &Dataset::reset, this, [this] { showSubject(); });
}

ChangeLogWindow::~ChangeLogWindow() = default;

void ChangeLogWindow::FormShow()
{
    m_watch->setActive(false);
    const LogPeriod p = defaultLogPeriod(session().DataProc.date());
    Edit_Data1->setText(p.start.toString(kDateFormat));
    Edit_Data2->setText(p.end.toString(kDateFormat));
    if (!requireParGer(this, terminate))
        return;
    applyRights();
    OpenLoggeral();
    m_watch->setActive(true);
    Edit_Data1->setFocus(Qt::OtherFocusReason);
}

void ChangeLogWindow::FormActivate() { applyRights(); }

void ChangeLogWindow::closeEvent(QCloseEvent *e)
{
    m_watch->setActive(false);
    m_list.close();
    SystemForm::closeEvent(e);
}

void ChangeLogWindow::applyRights()
{
    // Marking seen approves employees: only for those with the approval right.
    const RightsFlags r =
        ReadAcessosUtil(QStringLiteral("Log"), QStringLiteral("Aprovacao Alteracoes"), {QStringLiteral("INSERIR")});
    m_mayApprove = r.value(QStringLiteral("INSERIR")) == QLatin1String("S");
    BotOk->setVisible(m_mayApprove);
    BotDelete->setVisible(m_mayApprove);
    EliminarLog->setVisible(m_mayApprove);
    EliminarLog->setEnabled(m_mayApprove);
}

std::optional<LogPeriod> ChangeLogWindow::period() const
{
    bool blank1 = false, blank2 = false;
    const std::optional<QDate> d1 = dateOf(Edit_Data1, &blank1);
    const std::optional<QDate> d2 = dateOf(Edit_Data2, &blank2);
    if (!d1 || !d2 || *d1 > *d2)
        return std::nullopt;
    return LogPeriod{*d1, *d2};
}

void ChangeLogWindow::fieldLeft(QWidget *widget)
{
    auto *field = static_cast<QLineEdit *>(widget);
    bool blank = false;
    const std::optional<QDate> d = dateOf(field, &blank);
    if (!blank && !d) {
        field->clear();
        return m_watch->refuse(field, kMsgLogDataInvalida);
    }
    if (field != Edit_Data2)
        return;
    bool blank1 = false;
    const std::optional<QDate> start = dateOf(Edit_Data1, &blank1);
    if (!start || !d)
        return;
    if (*start > *d)
        return m_watch->refuse(Edit_Data1, kMsgLogLimiteDatas);
    OpenLoggeral();
}

void ChangeLogWindow::OpenLoggeral()
{
    const std::optional<LogPeriod> p = period();
    if (!p)
        return;
    try {
        m_list.close();
        m_list.setSql(logListSql(CheckHistorico->isChecked()));
        m_list.setParam(QStringLiteral("WEmpNro"), session().EmpNroActual);
        m_list.setParam(QStringLiteral("WInicio"), QDateTime(p->start, QTime(0, 0)));
        m_list.setParam(QStringLiteral("WDepois"), QDateTime(p->end.addDays(1), QTime(0, 0)));
        m_list.open();
        m_list.setDisplayLabel(QStringLiteral("UTIL"), QStringLiteral("Utilizador"));
        m_list.setDisplayLabel(QStringLiteral("DATAHORA"), QStringLiteral("Data/Hora"));
        m_list.setDisplayLabel(QStringLiteral("ENTIDADE"), QStringLiteral("Funcionário Nº"));
        m_list.setDisplayLabel(QStringLiteral("ASSUNTO_SIGLA"), QStringLiteral("Assunto"));
        m_list.setDisplayLabel(QStringLiteral("HISTORICO"), QStringLiteral("Visto?"));
        m_list.setDisplayLabel(QStringLiteral("VISTO_UTIL"), QStringLiteral("Visto Por"));
        m_list.setDisplayLabel(QStringLiteral("VISTO_DATAHORA"), QStringLiteral("Visto Em?"));
        fitGridColumns(DbGrid, 3);
    } catch (const Error &e) {
        Messages::error(e.message());
        return;
    }
    m_list.first();
    showSubject();
    if (m_watch->active())
        DbGrid->setFocus(Qt::OtherFocusReason);
}

void ChangeLogWindow::showSubject()
{
    const bool any = m_list.isOpen() && !m_list.isEmpty() && m_list.recNo() >= 0;
    LabelAssunto->setText(any ? m_list.value(QStringLiteral("ASSUNTO")).toString() : QString());
    if (any)
        DbGrid->selectRow(m_list.recNo());
}

void ChangeLogWindow::BotOkClick()
{
    if (!m_mayApprove || !m_list.isOpen() || m_list.isEmpty() || m_list.recNo() < 0)
        return;
    if (m_list.value(QStringLiteral("HISTORICO")).toString() == QLatin1String("S"))
        return;
    const QString util = m_list.value(QStringLiteral("UTIL")).toString();
    const int detail = m_list.value(QStringLiteral("DETAIL")).toInt();
    const QString estabel = m_list.value(QStringLiteral("ESTABEL")).toString();
    const QString entidade = m_list.value(QStringLiteral("ENTIDADE")).toString();
    try {
        const MarkResult r = markLogEntrySeen(m_company, session().EmpNroActual, session().UtilActual, util, detail);
        if (r == MarkResult::EmployeeMissing) {
            Messages::error(kMsgLogFuncInexistente + estabel + QLatin1Char(' ') + entidade);
            return;
        }
    } catch (const Error &e) {
        Messages::error(e.message());
        return;
    }
    const int at = m_list.recNo();
    OpenLoggeral();
    if (!m_list.isEmpty())
        m_list.moveTo(std::min(at, m_list.recordCount() - 1));
}

void ChangeLogWindow::EliminarLogClick()
{
    if (!m_mayApprove || !m_list.isOpen() || m_list.isEmpty() || m_list.recNo() < 0)
        return;
    if (m_list.value(QStringLiteral("HISTORICO")).toString() != QLatin1String("S")) {
        Messages::error(kMsgLogMarcarPrimeiro);
        return;
    }
    if (!Messages::confirm(kMsgLogEliminarUm))
        return;
    try {
        m_list.remove();
        m_list.applyUpdates();
    } catch (const Error &e) {
        Messages::error(e.message());
    }
    OpenLoggeral();
}

void ChangeLogWindow::BotDeleteClick()
{
    if (!m_mayApprove)
        return;
    if (!Messages::confirm(kMsgLogEliminarTodos))
        return;
    try {
        deleteSeenLogEntries(m_company, session().EmpNroActual, session().UtilActual);
    } catch (const Error &e) {
        Messages::error(e.message());
    }
    OpenLoggeral();
}

void ChangeLogWindow::BotprintClick()
{
    const std::optional<LogPeriod> p = period();
    if (!p)
        return;
    const Session &s = session();
    LogReportContext c;
    c.empNro = s.EmpNroActual;
    c.period = *p;
    c.historico = CheckHistorico->isChecked();
    c.companyName = s.EmpNomActual;
    c.footerText = s.TextoRodape;
    try {
        ChangeLogReport::preview(m_company, c, this);
    } catch (const Error &e) {
        Messages::error(e.message());
    }
}

void ChangeLogWindow::BotTerminarClick() { close(); }

namespace employees {

void registerChangeLogCommands()
{
    addFormCommand(QStringLiteral("BotLog"),
                   [](QWidget *o) -> QDialog * { return new ChangeLogWindow(*DTDATABASE().SALARIOS, o); });
}

} // namespace employees

} // namespace zz
