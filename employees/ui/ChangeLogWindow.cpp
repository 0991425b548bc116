/*
 * Shows the change-log entries of a period in a grid and lets a user with the approval right mark
 * them seen or delete them. The two date fields and the history tick are the only filter: period()
 * turns the dates into a range, and reopenList() runs the query with it and puts the dataset on
 * its first record. Actions work on the dataset's current record and then call reopenList() again,
 * so the grid shows what is stored. The field watch checks the dates as they are left, and is
 * switched off while the window is being filled or closed.
 */
#include "employees/ui/ChangeLogWindow.h"
#include "employees/jobs/ChangeLogReview.h"

#include "data/DataModules.h"
#include "data/Database.h"
#include "data/Session.h"
#include "data/UnitDtDatabase.h"
#include "data/ui/DatasetModel.h"
#include "data/ui/GridColumns.h"
#include "data/ui/UpdateErrorDialog.h"
#include "employees/ui/reports/ChangeLogReport.h"
#include "platform/DateText.h"
#include "platform/Error.h"
#include "platform/FocusMove.h"
#include "platform/Format.h"
#include "platform/Messages.h"
#include "shell/core/CommandRegistry.h"
#include "shell/jobs/Rights.h"
#include "shell/ui/FieldWatch.h"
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

namespace zz::employees {

namespace {
// The pattern by which FormShow writes the dates into the fields; dateOf reads them back through
// DateText, so the two have to agree.
const QString kDateFormat = QStringLiteral("dd/MM/yyyy");

// Blank is no date; anything else must be a day of the calendar.
std::optional<QDate> dateOf(const QLineEdit *e, bool *blank)
{
    *blank = DateText::isBlank(e->text());
    // An empty result has two meanings, which the flag tells apart: with *blank true nothing was
    // typed, with *blank false the text is no valid date. fieldLeft refuses only the second.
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
    // Makes a caption and a date input, and puts both under the field watch, so that leaving
    // either date runs fieldLeft. The caption fills its own background, which a plain label does
    // not do.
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
    m_ui.dateFrom = addDate(QStringLiteral("Da data : "), QStringLiteral("Edit_Data1"));
    m_ui.dateTo = addDate(QStringLiteral("a : "), QStringLiteral("Edit_Data2"));
    m_ui.history = new QCheckBox(QStringLiteral("Histórico ? "), body());
    m_ui.history->setObjectName(QStringLiteral("CheckHistorico"));
    top->addSpacing(20);
    top->addWidget(m_ui.history);
    top->addStretch(1);
    outer->addLayout(top);

    m_ui.subject = new QLabel(body());
    m_ui.subject->setObjectName(QStringLiteral("LabelAssunto"));
    m_ui.subject->setWordWrap(true);
    m_ui.subject->setFrameShape(QFrame::Panel);
    m_ui.subject->setMinimumHeight(36);
    outer->addWidget(m_ui.subject);

    // The table and its columns are named once here, apart from the query, which reopenList sets
    // at every load. removeEntry deletes through this dataset, so the query has to go on
    // delivering these columns for the row to be identified.
    m_list.setDatabase(&m_company);
    m_list.setTable(QStringLiteral("QARNGERAL.LOGGERAL"),
                    {QStringLiteral("EMPNRO"), QStringLiteral("UTIL"), QStringLiteral("APLICACAO"),
                     QStringLiteral("PROGRAMA"), QStringLiteral("DETAIL")});
    useUpdateErrorDialog(m_list);
    m_ui.grid = new QTableView(body());
    m_ui.grid->setObjectName(QStringLiteral("DbGrid"));
    m_ui.grid->setToolTip(QStringLiteral("Click 2 vezes para Marcar como Lida"));
    m_ui.grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_ui.grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_ui.grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_ui.grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    m_model = new DatasetModel(m_list, this);
    m_model->setColumns({QStringLiteral("UTIL"), QStringLiteral("DATAHORA"), QStringLiteral("ENTIDADE"),
                         QStringLiteral("ASSUNTO_SIGLA"), QStringLiteral("HISTORICO"), QStringLiteral("VISTO_UTIL"),
                         QStringLiteral("VISTO_DATAHORA")});
    m_model->bindView(m_ui.grid);
    outer->addWidget(m_ui.grid, 1);
    m_ui.removeEntryAction = new QAction(QStringLiteral("Eliminar Registo de Log Seleccionado"), m_ui.grid);
    m_ui.removeEntryAction->setObjectName(QStringLiteral("EliminarLog"));
    m_ui.removeEntryAction->setShortcut(QKeySequence(Qt::Key_Delete));
    // With the widget context the Delete key reaches this action only while the grid has the
    // focus; in the date fields it goes on deleting characters.
    m_ui.removeEntryAction->setShortcutContext(Qt::WidgetShortcut);
    m_ui.grid->addAction(m_ui.removeEntryAction);

    auto *buttons = new QHBoxLayout;
    m_ui.approve = new QPushButton(QStringLiteral("Marcar como Lida"), body());
    m_ui.approve->setObjectName(QStringLiteral("BotOk"));
    m_ui.remove = new QPushButton(QStringLiteral("Limpar todos os registos de Log"), body());
    m_ui.remove->setObjectName(QStringLiteral("BotDelete"));
    m_ui.print = new QPushButton(QStringLiteral("&Imprimir"), body());
    m_ui.print->setObjectName(QStringLiteral("Botprint"));
    m_ui.print->setToolTip(QStringLiteral("Imprimir Relatório"));
    m_ui.close = new QPushButton(QStringLiteral("&Terminar"), body());
    m_ui.close->setObjectName(QStringLiteral("BotTerminar"));
    buttons->addWidget(m_ui.approve);
    buttons->addWidget(m_ui.remove);
    buttons->addStretch(1);
    buttons->addWidget(m_ui.print);
    buttons->addWidget(m_ui.close);
    outer->addLayout(buttons);
    resize(900, 560);

    connect(m_ui.approve, &QPushButton::clicked, this, &ChangeLogWindow::markSeen);
    connect(m_ui.remove, &QPushButton::clicked, this, &ChangeLogWindow::removeSeen);
    connect(m_ui.print, &QPushButton::clicked, this, &ChangeLogWindow::previewReport);
    markWayOut(m_ui.close);
    connect(m_ui.close, &QPushButton::clicked, this, &ChangeLogWindow::closeWindow);
    connect(m_ui.removeEntryAction, &QAction::triggered, this, &ChangeLogWindow::removeEntry);
    // The lambda drops the clicked index, since markSeen takes the dataset's current record and
    // not a grid row.
    connect(m_ui.grid, &QTableView::doubleClicked, this, [this] { markSeen(); });
    connect(m_ui.history, &QCheckBox::toggled, this, [this] { reopenList(); });
    // Both signals are needed: one tells of a move to another record, the other of a changed
    // record set, after which the old subject text would no longer belong to any row.
    connect(&m_list, &Dataset::currentChanged, this, [this] { showSubject(); });
    connect(&m_list, &Dataset::reset, this, [this] { showSubject(); });
}

ChangeLogWindow::~ChangeLogWindow() = default;

// Fills the window with the watch switched off, so that setting texts and moving the focus trigger
// no date checks. The period comes first because reopenList reads it back from the fields. When
// requireParGer fails the method stops there: no list is loaded and the watch stays off.
void ChangeLogWindow::FormShow()
{
    m_watch->setActive(false);
    const LogPeriod p = defaultLogPeriod(session().DataProc.date());
    m_ui.dateFrom->setText(p.start.toString(kDateFormat));
    m_ui.dateTo->setText(p.end.toString(kDateFormat));
    if (!requireParGer(this, terminate))
        return;
    applyRights();
    reopenList();
    // Switched on only after the first load. reopenList moves the focus to the grid when the watch
    // is active, so in this order the focus is left free for the start date.
    m_watch->setActive(true);
    m_ui.dateFrom->setFocus(Qt::OtherFocusReason);
}

// The rights are read again at each activation, so a change made meanwhile shows when the user
// returns to the window.
void ChangeLogWindow::FormActivate() { applyRights(); }

void ChangeLogWindow::closeEvent(QCloseEvent *e)
{
    // Off before the closing goes on, so that a date field losing the focus is not checked, and no
    // refusal appears, in a window that is going away.
    m_watch->setActive(false);
    m_list.close();
    SystemForm::closeEvent(e);
}

void ChangeLogWindow::applyRights()
{
    // Marking seen approves employees: only for those with the approval right.
    const RightsFlags r =
        ReadAcessosUtil(QStringLiteral("Log"), QStringLiteral("Aprovacao Alteracoes"), {QStringLiteral("INSERIR")});
    // Only the exact value "S" grants the right; a missing entry yields an empty string and so
    // counts as no. The result is kept in a member because hiding the buttons does not stop a
    // double click on the grid, and markSeen, removeEntry and removeSeen test it themselves.
    m_mayApprove = r.value(QStringLiteral("INSERIR")) == QLatin1String("S");
    m_ui.approve->setVisible(m_mayApprove);
    m_ui.remove->setVisible(m_mayApprove);
    m_ui.removeEntryAction->setVisible(m_mayApprove);
    // A disabled action does not fire, so the Delete key is stopped together with the menu item.
    m_ui.removeEntryAction->setEnabled(m_mayApprove);
}

// Gives a period only when both fields hold valid dates in order; a blank, a wrong date or a start
// after the end gives nothing, and the callers then return without a message. Equal dates are
// accepted and mean one single day.
std::optional<LogPeriod> ChangeLogWindow::period() const
{
    bool blank1 = false, blank2 = false;
    const std::optional<QDate> d1 = dateOf(m_ui.dateFrom, &blank1);
    const std::optional<QDate> d2 = dateOf(m_ui.dateTo, &blank2);
    if (!d1 || !d2 || *d1 > *d2)
        return std::nullopt;
    return LogPeriod{*d1, *d2};
}

// Runs when the watch reports a date field as left. A wrong date is cleared and refused in either
// field, while a blank one passes. The rest applies to the end date only: a new start date by
// itself does not reload the list.
void ChangeLogWindow::fieldLeft(QWidget *widget)
{
    auto *field = static_cast<QLineEdit *>(widget);
    bool blank = false;
    const std::optional<QDate> d = dateOf(field, &blank);
    if (!blank && !d) {
        field->clear();
        return m_watch->refuse(field, kMsgLogDataInvalida);
    }
    if (field != m_ui.dateTo)
        return;
    bool blank1 = false;
    const std::optional<QDate> start = dateOf(m_ui.dateFrom, &blank1);
    if (!start || !d)
        return;
    // The refusal names the start field although the end field was the one left, so the clerk
    // corrects the range from its beginning.
    if (*start > *d)
        return m_watch->refuse(m_ui.dateFrom, kMsgLogLimiteDatas);
    reopenList();
}

// Loads the list anew from the fields and the history tick. With no valid period it returns before
// closing anything, so the rows already shown stay. The dataset is closed first, then given its
// SQL, then its parameters, then opened.
void ChangeLogWindow::reopenList()
{
    const std::optional<LogPeriod> p = period();
    if (!p)
        return;
    try {
        m_list.close();
        m_list.setSql(logListSql(m_ui.history->isChecked()));
        m_list.setParam(QStringLiteral("WEmpNro"), session().EmpNroActual);
        m_list.setParam(QStringLiteral("WInicio"), QDateTime(p->start, QTime(0, 0)));
        // The upper limit is midnight of the day after the end date. For an end of 31/03 it is
        // 01/04 at 00:00, so a comparison strictly below it takes in an entry of 31/03 at 23:59,
        // which a limit of 31/03 at 00:00 would lose.
        m_list.setParam(QStringLiteral("WDepois"), QDateTime(p->end.addDays(1), QTime(0, 0)));
        m_list.open();
        m_list.setDisplayLabel(QStringLiteral("UTIL"), QStringLiteral("Utilizador"));
        m_list.setDisplayLabel(QStringLiteral("DATAHORA"), QStringLiteral("Data/Hora"));
        m_list.setDisplayLabel(QStringLiteral("ENTIDADE"), QStringLiteral("Funcionário Nº"));
        m_list.setDisplayLabel(QStringLiteral("ASSUNTO_SIGLA"), QStringLiteral("Assunto"));
        m_list.setDisplayLabel(QStringLiteral("HISTORICO"), QStringLiteral("Visto?"));
        m_list.setDisplayLabel(QStringLiteral("VISTO_UTIL"), QStringLiteral("Visto Por"));
        m_list.setDisplayLabel(QStringLiteral("VISTO_DATAHORA"), QStringLiteral("Visto Em?"));
        fitGridColumns(m_ui.grid, 3);
    } catch (const Error &e) {
        Messages::error(e.message());
        return;
    }
    m_list.first();
    showSubject();
    // During FormShow the watch is still off and the focus is left alone; on later loads it goes
    // to the grid, ready for the rows to be worked through.
    if (m_watch->active())
        m_ui.grid->setFocus(Qt::OtherFocusReason);
}

void ChangeLogWindow::showSubject()
{
    // A current record exists only when the dataset is open, has rows and its record number is not
    // negative. Without one the subject is emptied, so the text of a former row does not linger.
    const bool any = m_list.isOpen() && !m_list.isEmpty() && m_list.recNo() >= 0;
    m_ui.subject->setText(any ? m_list.value(QStringLiteral("ASSUNTO")).toString() : QString());
    // Record numbers count from 0 like the grid rows, so the number can be used as the row to
    // select.
    if (any)
        m_ui.grid->selectRow(m_list.recNo());
}

// Marks the current entry as seen through markLogEntrySeen, which also reports when the employee
// concerned does not exist. The right is tested here because a double click arrives without
// passing the hidden button. An entry whose HISTORICO is already "S" is left alone.
void ChangeLogWindow::markSeen()
{
    if (!m_mayApprove || !m_list.isOpen() || m_list.isEmpty() || m_list.recNo() < 0)
        return;
    if (m_list.value(QStringLiteral("HISTORICO")).toString() == QLatin1String("S"))
        return;
    // These values are copied out of the record beforehand: user and detail number identify the
    // entry for the call, establishment and entity only complete the error text.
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
    // The reload goes back to the first record, so the position is saved and restored. With the
    // fifth of five rows at = 4; if four rows remain, min(4, 3) = 3 puts the cursor on the new
    // last row, and if all five remain it returns to 4.
    const int at = m_list.recNo();
    reopenList();
    if (!m_list.isEmpty())
        m_list.moveTo(std::min(at, m_list.recordCount() - 1));
}

void ChangeLogWindow::removeEntry()
{
    if (!m_mayApprove || !m_list.isOpen() || m_list.isEmpty() || m_list.recNo() < 0)
        return;
    // An unseen entry cannot be deleted singly: it has to be marked first, so that the approval
    // tied to marking is not skipped.
    if (m_list.value(QStringLiteral("HISTORICO")).toString() != QLatin1String("S")) {
        Messages::error(kMsgLogMarcarPrimeiro);
        return;
    }
    if (!Messages::confirm(kMsgLogEliminarUm))
        return;
    try {
        // remove() takes the record out of the dataset and applyUpdates() writes that to the
        // database. If either fails, the reload below still runs and replaces the dataset's state
        // with what is stored.
        m_list.remove();
        m_list.applyUpdates();
    } catch (const Error &e) {
        Messages::error(e.message());
    }
    reopenList();
}

void ChangeLogWindow::removeSeen()
{
    if (!m_mayApprove)
        return;
    if (!Messages::confirm(kMsgLogEliminarTodos))
        return;
    try {
        // Neither the dates nor the history tick are passed, so the deletion is not tied to the
        // rows on screen. The list is read again even after an error.
        deleteSeenLogEntries(m_company, session().EmpNroActual, session().UtilActual);
    } catch (const Error &e) {
        Messages::error(e.message());
    }
    reopenList();
}

void ChangeLogWindow::previewReport()
{
    const std::optional<LogPeriod> p = period();
    if (!p)
        return;
    const Session &s = session();
    // The report gets the filter as it stands in the controls now, not the rows loaded in the
    // grid. After a date was changed without a reload, the two can differ.
    LogReportContext c;
    c.empNro = s.EmpNroActual;
    c.period = *p;
    c.historico = m_ui.history->isChecked();
    c.companyName = s.EmpNomActual;
    c.footerText = s.TextoRodape;
    try {
        ChangeLogReport::preview(m_company, c, this);
    } catch (const Error &e) {
        Messages::error(e.message());
    }
}

void ChangeLogWindow::closeWindow() { close(); }

void registerChangeLogCommands()
{
    // The database pointer is dereferenced when the command runs, not at registration, so the
    // commands can be registered before the database exists.
    addFormCommand(QStringLiteral("BotLog"),
                   [](QWidget *o) -> QDialog * { return new ChangeLogWindow(*DTDATABASE().SALARIOS, o); });
}

} // namespace zz::employees
