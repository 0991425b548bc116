/*
 * Builds two pages of the employee register, one listing an employee's history for a chosen
 * transaction and one keeping his training actions, and registers them by caption. Each page has
 * its own dataset, which is closed and read again with the open employee's key when the record or
 * the selection changes; writing goes through job functions, followed by a fresh read. The history
 * page follows the cursor of the shared transaction table. The training page edits in inputs below
 * its grid, with m_mode telling browsing, inserting and altering apart, and a yes in the
 * confirmation input saves.
 */
#include "employees/ui/HistoryPages.h"
#include "employees/store/EmployeeLookupsStore.h"

#include "data/DataModules.h"
#include "data/Database.h"
#include "data/StoredRow.h"
#include "data/UnitDtDatabase.h"
#include "data/UnitDtTabelas.h"
#include "data/ui/DatasetModel.h"
#include "employees/jobs/History.h"
#include "employees/store/HistoryStore.h"
#include "employees/ui/EmployeeRegisterWindow.h"
#include "employees/ui/SalaryHistoryRebuildWindow.h"
#include "platform/Error.h"
#include "platform/Messages.h"
#include "platform/NumberText.h"
#include "shell/ui/LookupDialog.h"
#include "shell/ui/SystemForm.h"
#include "shell/ui/TypedInputs.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace zz::employees {

namespace {
// A right missing from the table reads as an empty text and so counts as refused.
bool flag(const EmployeeRegisterWindow &form, const char *right)
{
    return form.rights().value(QString::fromLatin1(right)) == QLatin1String("S");
}

// Whole rows are selected one at a time, since the actions of both pages work on the dataset's
// current row.
QTableView *readOnlyGrid(QWidget *parent, const QString &name)
{
    auto *g = new QTableView(parent);
    g->setObjectName(name);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->hide();
    return g;
}

// The rows a page lists are those of the employee the register opened: his key, or false when
// there is none or the rows were read for another.
bool listsOpenEmployee(EmployeeRegisterWindow &form, const Dataset &rows, const QString &estabelParam,
                       const QString &codigoParam, int *estabel, int *codigo)
{
    // The parameters keep the key the rows were read with, so comparing them shows whether the
    // list is still in step with the register. The order matters: openEmployee must fill the two
    // keys before they are compared. After a false result the keys may be filled or not, and
    // callers must not use them.
    return rows.isOpen() && !rows.isEmpty() && form.openEmployee(estabel, codigo)
           && rows.param(estabelParam).toInt() == *estabel && rows.param(codigoParam).toInt() == *codigo;
}

// Blank and unreadable text both give null, so a caller that must tell them apart has to check the
// input first, as leaveConfirm does.
QVariant numberOrNull(const QString &text)
{
    const std::optional<double> n = NumberText::toNumber(text.trimmed());
    return n ? QVariant(*n) : QVariant();
}
} // namespace

// ---------------------------------------------------------------------------------------
// "Histórico"

HistoryPage::HistoryPage(EmployeeRegisterWindow &form) : m_form(form)
{
    m_widget = new QWidget;
    m_widget->setObjectName(QStringLiteral("PageHistorico"));
    auto *v = new QVBoxLayout(m_widget);
    v->addWidget(new QLabel(QStringLiteral("Histórico movimentos por funcionário"), m_widget));
    auto *h = new QHBoxLayout;
    v->addLayout(h, 1);
    auto *left = new QVBoxLayout;
    h->addLayout(left, 1);
    left->addWidget(new QLabel(QStringLiteral("Seleccione a Transação"), m_widget));
    m_ui.transactionGrid = readOnlyGrid(m_widget, QStringLiteral("GridTransHistorico"));
    left->addWidget(m_ui.transactionGrid, 1);
    Dataset &trans = DTTABELAS().TRANS;
    auto *tm = new DatasetModel(trans, m_ui.transactionGrid);
    tm->setColumns({QStringLiteral("CODIGO"), QStringLiteral("DESIGNACAO")});
    tm->bindView(m_ui.transactionGrid);
    // The transaction table is shared, so its cursor can move for reasons outside this page. While
    // hidden the page ignores that, and shown reads the list again.
    QObject::connect(&trans, &Dataset::currentChanged, this, [this] {
        if (m_widget->isVisible())
            transactionChanged();
    });

    auto *right = new QVBoxLayout;
    h->addLayout(right, 1);
    m_ui.historyGrid = readOnlyGrid(m_widget, QStringLiteral("DBGrid5"));
    m_ui.historyGrid->setToolTip(QStringLiteral("Click c/ o botão do lado direito do Rato para alterar Categoria"));
    m_history.setDatabase(&m_form.company());
    // The query's three parameters are set in reopen, the one place that opens it.
    m_history.setSql(historySelect());
    // Without release the returned object would be destroyed at the end of this statement, and the
    // grid would lose its binding.
    bindDatasetColumns(m_history, m_ui.historyGrid, historyColumnTitles(), m_ui.historyGrid).release();
    m_ui.historyGrid->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *proc = new QAction(QStringLiteral("&Procurar"), m_ui.historyGrid);
    proc->setShortcut(QKeySequence(Qt::Key_Insert));
    // Limits the key to the history grid, so Insert opens the category choice only while that list
    // has the focus.
    proc->setShortcutContext(Qt::WidgetShortcut);
    m_ui.historyGrid->addAction(proc);
    QObject::connect(proc, &QAction::triggered, this, [this] { changeCategory(); });
    right->addWidget(m_ui.historyGrid, 1);
    m_ui.exportHistory = new QPushButton(QStringLiteral("Exportar para Excel"), m_widget);
    m_ui.exportHistory->setObjectName(QStringLiteral("BotExcelHistorico"));
    m_ui.exportHistory->setToolTip(QStringLiteral("Exportar para Excel, Histórico Funcionários"));
    m_ui.exportHistory->setFocusPolicy(Qt::NoFocus);
    right->addWidget(m_ui.exportHistory, 0, Qt::AlignLeft);
    QObject::connect(m_ui.exportHistory, &QPushButton::clicked, this, [this] { exportToSpreadsheet(); });
    m_form.addPageControl(m_ui.transactionGrid);
    m_form.addPageControl(m_ui.historyGrid);

    m_ui.rebuild = m_form.addToolbarButton(QStringLiteral("Importar"), QStringLiteral("BotImportarHistorico"),
                                           QStringLiteral("Importar Histórico de Vencimentos (todos os funcionários)"));
    QObject::connect(m_ui.rebuild, &QPushButton::clicked, this, [this] { openRebuild(); });
    // Comes last because it sets the rebuild button, which must exist by then.
    rightsChanged();
}

HistoryPage::~HistoryPage() = default;

void HistoryPage::rightsChanged() { m_ui.rebuild->setEnabled(flag(m_form, "IMPORTAR")); }

void HistoryPage::shown()
{
    // Each showing starts on the base salary.
    Dataset &trans = DTTABELAS().TRANS;
    try {
        if (!trans.isOpen())
            trans.open();
        // Moving the cursor may already have called transactionChanged through the signal; the
        // direct call covers a cursor that stood on this row and did not move. If the code is not
        // in the table, the list is read with the transaction chosen before.
        if (trans.locate(QStringLiteral("CODIGO"), m_form.vencBase()))
            transactionChanged();
        else
            reopen();
    } catch (const Error &e) {
        Messages::error(e.message());
    }
}

void HistoryPage::recordChanged()
{
    // Hidden, it is read again when shown; but no employee's rows outlive his record.
    if (m_widget->isVisible() || !m_form.employeeOpen())
        reopen();
}

// Takes over the transaction under the cursor. A closed or empty table gives 0, and the history is
// then queried with 0 as its transaction number.
void HistoryPage::transactionChanged()
{
    Dataset &trans = DTTABELAS().TRANS;
    m_transaction = trans.isOpen() && !trans.isEmpty() ? trans.value(QStringLiteral("CODIGO")).toInt() : 0;
    reopen();
}

void HistoryPage::reopen()
{
    // Closed before anything else, so that with no employee open, or after a failed query, the
    // list stays empty and does not go on showing the former employee.
    m_history.close();
    // Only the history of the employee the register opened.
    int estabel = 0, codigo = 0;
    if (!m_form.openEmployee(&estabel, &codigo))
        return;
    m_history.setParam(QStringLiteral("WEstabel"), estabel);
    m_history.setParam(QStringLiteral("WCodigo"), codigo);
    m_history.setParam(QStringLiteral("WTrsNro"), m_transaction);
    try {
        m_history.open();
    } catch (const Error &e) {
        Messages::error(e.message());
    }
}

// Gives the history year of the current row a category picked from a list. The job gets the
// employee, the year and the new code, but not the transaction selected on the left. The list is
// read again only after a successful write.
void HistoryPage::changeCategory()
{
    int estabel = 0, codigo = 0;
    if (!listsOpenEmployee(m_form, m_history, QStringLiteral("WEstabel"), QStringLiteral("WCodigo"), &estabel, &codigo))
        return;
    Dataset &cat = DTTABELAS().CATEGORIAS;
    try {
        if (!cat.isOpen())
            cat.open();
    } catch (const Error &e) {
        Messages::error(e.message());
        return;
    }
    QList<QStringList> rows;
    const int c = cat.fieldIndex(QStringLiteral("CODIGO"));
    // A negative index means the table has no CATEGORIA column, and the dialog then shows that
    // column blank. CODIGO and DESIGNACAO are taken to be present.
    const int n = cat.fieldIndex(QStringLiteral("CATEGORIA"));
    const int d = cat.fieldIndex(QStringLiteral("DESIGNACAO"));
    for (int r = 0; r < cat.recordCount(); ++r)
        rows << QStringList{cat.text(r, c), n >= 0 ? cat.text(r, n) : QString(), cat.text(r, d)};
    bool cancelled = false;
    const QString code =
        LookupDialog::pick(m_widget, QStringLiteral("Localizar"),
                           {QStringLiteral("Código"), QStringLiteral("Categoria"), QStringLiteral("Designação")}, rows,
                           0, m_history.value(QStringLiteral("CATEGORIA")).toString(), &cancelled);
    // Only a confirmed choice is written; Escape changes nothing.
    const std::optional<qint64> categoria = NumberText::toWhole(code);
    // An empty choice, or one that is not a whole number, counts as no choice.
    if (cancelled || !categoria)
        return;
    try {
        changeHistoryCategory(m_form.company(), estabel, codigo, m_history.value(QStringLiteral("ANO")).toInt(),
                              static_cast<int>(*categoria));
    } catch (const Error &e) {
        Messages::error(e.message());
        return;
    }
    reopen();
}

void HistoryPage::exportToSpreadsheet()
{
    if (!m_history.isOpen())
        return;
    m_form.controls().status->setText(kMsgExportacaoEmCurso);
    // The event loop gets no turn between setting the text and starting the export, so without
    // this immediate repaint the notice might not appear in time.
    m_form.controls().status->repaint();
    try {
        exportHistory(m_history);
    } catch (const Error &e) {
        Messages::error(e.message());
    }
    // Reached after a failed export as well, so the notice does not stay behind.
    m_form.controls().status->clear();
}

void HistoryPage::openRebuild()
{
    // The right is tested here again, and the rebuild is held back while the register is inserting
    // an employee.
    if (!flag(m_form, "IMPORTAR") || m_form.inserting())
        return;
    // The dialog lives on the stack and exec returns only when it is closed, so the callback that
    // refreshes this page's list cannot outlast the call.
    SalaryHistoryRebuildWindow dialog(&m_form);
    dialog.rebuilt = [this] { reopen(); };
    dialog.exec();
}

// ---------------------------------------------------------------------------------------
// "Ações Formação"

TrainingPage::TrainingPage(EmployeeRegisterWindow &form) : m_form(form)
{
    m_widget = new QWidget;
    m_widget->setObjectName(QStringLiteral("PageFormacao"));
    auto *v = new QVBoxLayout(m_widget);
    m_ui.grid = readOnlyGrid(m_widget, QStringLiteral("DBGridFormacao"));
    m_actions.setDatabase(&m_form.company());
    m_actions.setSql(trainingActionsSql());
    auto *model = new DatasetModel(m_actions, m_ui.grid);
    const std::pair<const char *, const char *> columns[] = {{"NOMEACCAO", "Nome da Acção"},
                                                             {"TEMPO", "Duração (Hrs)"},
                                                             {"ENTIDADE_FORM", "Entidade Formadora"},
                                                             {"MES", "Mês"},
                                                             {"ANO", "Ano"},
                                                             {"CLASSIF", "Class.(%)"},
                                                             {"OBSERV", "Observações"}};
    QStringList names;
    for (const auto &[field, label] : columns) {
        names << QString::fromLatin1(field);
        // The captions hold accented letters and are read as UTF-8; taken as Latin-1, a ç would
        // show as two characters. The field names are plain ASCII, where both readings agree.
        m_actions.setDisplayLabel(QString::fromLatin1(field), QString::fromUtf8(label));
    }
    model->setColumns(names);
    model->bindView(m_ui.grid);
    // In an insertion or alteration the inputs hold what is being typed, and cursor moves in the
    // grid must not overwrite it.
    QObject::connect(&m_actions, &Dataset::currentChanged, this, [this] {
        if (m_mode == Mode::None)
            showSelected();
    });
    v->addWidget(m_ui.grid, 1);
    m_form.addPageControl(m_ui.grid);

    auto *g = new QGridLayout;
    v->addLayout(g);
    // A whole number up to `high` when it is not zero, a text otherwise.
    const auto input = [this, g](QLineEdit *&e, const char *name, const char *caption, int row, int col, int length,
                                 int high = 0) {
        g->addWidget(new QLabel(QString::fromUtf8(caption), m_widget), row, col);
        // Only duration, year and grade pass a limit and become a NumberInput. The casts below and
        // in leaveConfirm rely on exactly these three. The month is a plain text of up to two
        // characters, checked by validTrainingMonth.
        e = high > 0 ? new NumberInput(m_widget, 0, high) : new QLineEdit(m_widget);
        e->setObjectName(QString::fromLatin1(name));
        if (length > 0)
            e->setMaxLength(length);
        g->addWidget(e, row, col + 1);
        m_form.addPageControl(e);
    };
    input(m_ui.actionName, "Edit_NomeAccao", "Nome da Ação", 0, 0, 30);
    input(m_ui.duration, "Edit_Tempo", "Duração (Hrs)", 1, 0, 0, 32767);
    input(m_ui.entity, "Edit_Entidade", "Entidade Formadora", 2, 0, 30);
    input(m_ui.month, "Edit_Mes", "Mês", 3, 0, 2);
    input(m_ui.year, "Edit_AnoFormacao", "Ano", 0, 2, 4, 9999);
    input(m_ui.grade, "Edit_Classif", "% Classificação", 1, 2, 0, 999);
    input(m_ui.remarks, "Edit_Observ", "Observações", 2, 2, 30);
    input(m_ui.confirm, "Edit_Confirma", "Confirma?", 3, 2, 1);
    for (QLineEdit *e : {m_ui.duration, m_ui.year, m_ui.grade})
        onExit(e, [this, e] {
            // Skipped for moves made by refocus and for a disabled input, since an input that is
            // disabled while it has the focus loses it too, and that is no exit by the clerk.
            if (!m_busy && e->isEnabled())
                static_cast<NumberInput *>(e)->check();
        });
    m_ui.confirm->setText(QStringLiteral("S"));
    onExit(m_ui.month, [this] { leaveMonth(); });
    onExit(m_ui.confirm, [this] { leaveConfirm(); });

    auto *buttons = new QHBoxLayout;
    v->addLayout(buttons);
    const auto button = [this, buttons](QPushButton *&b, const char *text, const char *name,
                                        void (TrainingPage::*f)()) {
        b = new QPushButton(QString::fromUtf8(text), m_widget);
        b->setObjectName(QString::fromLatin1(name));
        b->setFocusPolicy(Qt::NoFocus);
        buttons->addWidget(b);
        QObject::connect(b, &QPushButton::clicked, this, [this, f] { (this->*f)(); });
    };
    button(m_ui.insert, "Inserir", "BotInsForm", &TrainingPage::insertAction);
    button(m_ui.alter, "Alterar", "BotAlteraForm", &TrainingPage::alterAction);
    button(m_ui.remove, "Eliminar", "BotEliminaForm", &TrainingPage::removeAction);
    button(m_ui.cancel, "Cancelar", "BotCancForm", &TrainingPage::cancelAction);
    buttons->addStretch(1);
    // The inputs stay closed until the first insertion or alteration enables them.
    disableInputs();
    rightsChanged();
}

TrainingPage::~TrainingPage() = default;

// The confirmation is left out because it is no field of the action: where insertAction clears
// these inputs, the confirmation is set to S.
QList<QLineEdit *> TrainingPage::inputs() const
{
    return {m_ui.actionName, m_ui.duration, m_ui.entity, m_ui.month, m_ui.year, m_ui.grade, m_ui.remarks};
}

// INSERIR covers altering and cancelling as well; removing has a right of its own.
void TrainingPage::rightsChanged()
{
    const bool insert = flag(m_form, "INSERIR");
    m_ui.insert->setVisible(insert);
    m_ui.alter->setVisible(insert);
    m_ui.cancel->setVisible(insert);
    m_ui.remove->setVisible(flag(m_form, "ELIMINAR"));
}

void TrainingPage::enableInputs()
{
    for (QLineEdit *e : inputs())
        e->setEnabled(true);
    m_ui.confirm->setEnabled(true);
}

void TrainingPage::disableInputs()
{
    for (QLineEdit *e : inputs())
        e->setEnabled(false);
    m_ui.confirm->setEnabled(false);
}

void TrainingPage::shown()
{
    // An action left half typed is dropped unsaved, as reopen ends in showSelected, which
    // overwrites the inputs.
    m_mode = Mode::None;
    reopen();
}

void TrainingPage::recordChanged()
{
    // The same employee read again keeps an action being typed.
    int estabel = 0, codigo = 0;
    const bool same = m_form.openEmployee(&estabel, &codigo) && m_actions.isOpen()
                      && m_actions.param(QStringLiteral("WESTABEL")).toInt() == estabel
                      && m_actions.param(QStringLiteral("WCODIGO")).toInt() == codigo;
    // Another employee ends the edit, because m_sequence was taken for the former one. The same
    // employee with nothing being typed is simply read again.
    if (same && m_mode != Mode::None)
        return;
    m_mode = Mode::None;
    reopen();
}

// Ends in showSelected even with no employee or after a failed query, which then empties the
// inputs. A caller that wants to keep typed text must not call it.
void TrainingPage::reopen()
{
    m_actions.close();
    // Only the actions of the employee the register opened.
    int estabel = 0, codigo = 0;
    if (m_form.openEmployee(&estabel, &codigo)) {
        m_actions.setParam(QStringLiteral("WESTABEL"), estabel);
        m_actions.setParam(QStringLiteral("WCODIGO"), codigo);
        try {
            m_actions.open();
        } catch (const Error &e) {
            Messages::error(e.message());
        }
    }
    showSelected();
}

void TrainingPage::showSelected()
{
    const bool has = m_actions.isOpen() && !m_actions.isEmpty();
    const auto text = [this, has](const char *field) {
        return has ? Dataset::textOf(m_actions.value(QString::fromLatin1(field)), FieldType::Unknown) : QString();
    };
    m_ui.actionName->setText(text("NOMEACCAO"));
    m_ui.duration->setText(text("TEMPO"));
    m_ui.entity->setText(text("ENTIDADE_FORM"));
    m_ui.month->setText(text("MES"));
    m_ui.year->setText(text("ANO"));
    m_ui.grade->setText(text("CLASSIF"));
    m_ui.remarks->setText(text("OBSERV"));
}

// Waits for the event loop, because the exit handlers call it while the focus change is still
// under way. m_busy silences the exit check of the control that loses the focus; without it,
// sending the clerk from the confirmation back to the month would set off the confirmation's own
// check and could save or complain a second time.
void TrainingPage::refocus(QWidget *w)
{
    QTimer::singleShot(0, this, [this, w] {
        const bool was = m_busy;
        m_busy = true;
        w->setFocus(Qt::OtherFocusReason);
        if (auto *e = qobject_cast<QLineEdit *>(w))
            e->selectAll();
        m_busy = was;
    });
}

void TrainingPage::insertAction()
{
    int estabel = 0, codigo = 0;
    if (!flag(m_form, "INSERIR") || !m_form.openEmployee(&estabel, &codigo))
        return;
    // Done before the inputs are cleared, since it fills them from the selected row.
    reopen();
    try {
        // Fetched before the mode changes, so a failure leaves the page browsing with nothing
        // begun.
        m_sequence = nextTrainingSequence(m_form.company(), estabel, codigo);
    } catch (const Error &e) {
        Messages::error(e.message());
        return;
    }
    m_mode = Mode::Insert;
    enableInputs();
    for (QLineEdit *e : inputs())
        e->clear();
    m_ui.confirm->setText(QStringLiteral("S"));
    refocus(m_ui.actionName);
}

void TrainingPage::alterAction()
{
    if (!flag(m_form, "INSERIR") || !m_form.employeeOpen())
        return;
    enableInputs();
    int estabel = 0, codigo = 0;
    if (!listsOpenEmployee(m_form, m_actions, QStringLiteral("WESTABEL"), QStringLiteral("WCODIGO"), &estabel, &codigo))
        return;
    m_mode = Mode::Edit;
    // Fixes which action the save will write, so a cursor that moves during the edit does not turn
    // the change onto another row.
    m_sequence = m_actions.value(QStringLiteral("SEQUENCIAL")).toInt();
    // The mode is already Edit, so the cursor signal no longer fills the inputs and this direct
    // call has to.
    showSelected();
    m_ui.confirm->setText(QStringLiteral("S"));
    refocus(m_ui.actionName);
}

// A refused month gives a beep without a message and brings the cursor back. The false result is
// not used by the exit handler; the refocus is what holds the clerk.
bool TrainingPage::leaveMonth()
{
    if (m_busy || !m_ui.month->isEnabled())
        return true;
    if (validTrainingMonth(m_ui.month->text()))
        return true;
    Messages::beep();
    refocus(m_ui.month);
    return false;
}

// Saves the action as the focus leaves the confirmation. An unreadable answer keeps the clerk
// there, a no takes him back to the first input with his text kept, and a yes runs the checks and
// writes. False means that something was refused or the save failed; true also covers the cases
// where nothing was to be written.
bool TrainingPage::leaveConfirm()
{
    if (m_busy || !m_ui.confirm->isEnabled())
        return true;
    const std::optional<bool> answer = confirmAnswer(m_ui.confirm->text());
    if (!answer) {
        Messages::beep();
        refocus(m_ui.confirm);
        return false;
    }
    if (!*answer) {
        refocus(m_ui.actionName);
        return true;
    }
    // The inputs can be enabled with no action in progress, for instance after a save or a cancel,
    // and passing through the confirmation must then write nothing.
    if (m_mode == Mode::None)
        return true;
    // Tested once more, because a move made by refocus passes the month without running
    // leaveMonth.
    if (!validTrainingMonth(m_ui.month->text())) {
        Messages::beep();
        refocus(m_ui.month);
        return false;
    }
    // A number that is none is never saved as an empty one.
    for (QLineEdit *e : {m_ui.duration, m_ui.year, m_ui.grade})
        if (!static_cast<NumberInput *>(e)->check())
            return false;
    // Written only for the employee the register opened; with none nothing is.
    TrainingAction a;
    if (!m_form.openEmployee(&a.estabel, &a.codigo))
        return true;
    a.sequencial = m_sequence;
    a.nome = m_ui.actionName->text().trimmed();
    // The number checks have passed, so null here means the input was left blank.
    a.tempo = numberOrNull(m_ui.duration->text());
    a.entidade = m_ui.entity->text().trimmed();
    // toInt gives 0 for a text that is no number, so the month test above is what keeps a mistyped
    // month from being stored as 0.
    a.mes = m_ui.month->text().trimmed().toInt();
    a.ano = m_ui.year->text().trimmed();
    a.classif = numberOrNull(m_ui.grade->text());
    a.observ = m_ui.remarks->text().trimmed();
    try {
        saveTrainingAction(m_form.company(), a, m_mode == Mode::Insert);
    } catch (const RowGone &gone) {
        // The employee or the action a colleague deleted: nothing written, the register read again.
        Messages::error(gone.message());
        // Cleared before employeeGone, because recordChanged keeps a pending edit, and this one
        // has no row left to go to.
        m_mode = Mode::None;
        m_form.employeeGone();
        return true;
    } catch (const Error &e) {
        // The mode and the typed values stay, so the clerk can correct them and confirm again.
        Messages::error(e.message());
        return false;
    }
    m_mode = Mode::None;
    reopen();
    // Reading again loses the place in the list, so the saved action is looked up by its number.
    // With the mode at None the cursor move fills the inputs from that row.
    m_actions.locate(QStringLiteral("SEQUENCIAL"), a.sequencial);
    refocus(m_ui.grid);
    return true;
}

void TrainingPage::removeAction()
{
    int estabel = 0, codigo = 0;
    // A pending insertion or alteration blocks the removal, so the row being edited cannot be
    // deleted under it. The rows are looked at only once the right and the mode allow it.
    if (!flag(m_form, "ELIMINAR") || m_mode != Mode::None
        || !listsOpenEmployee(m_form, m_actions, QStringLiteral("WESTABEL"), QStringLiteral("WCODIGO"), &estabel,
                              &codigo))
        return;
    if (!Messages::confirm(kMsgEliminacaoFormacao))
        return;
    try {
        deleteTrainingAction(m_form.company(), estabel, codigo, m_actions.value(QStringLiteral("SEQUENCIAL")).toInt());
    } catch (const Error &e) {
        Messages::error(e.message());
        // After a failed deletion the list is not read again and the cursor stays on the same
        // action.
        return;
    }
    reopen();
    refocus(m_ui.grid);
}

// Nothing is written before the confirmation, so going back to None and showing the selected row
// is enough to undo the typing.
void TrainingPage::cancelAction()
{
    m_mode = Mode::None;
    showSelected();
    refocus(m_ui.grid);
}

// Hands over a factory for each page, so a page is built only when its factory is called, with the
// register window it will belong to.
void registerHistoryPages()
{
    registerEmployeePage(QStringLiteral("Histórico"),
                         {true, [](EmployeeRegisterWindow &form) { return std::make_unique<HistoryPage>(form); }});
    registerEmployeePage(QStringLiteral("Ações Formação"),
                         {true, [](EmployeeRegisterWindow &form) { return std::make_unique<TrainingPage>(form); }});
}

} // namespace zz::employees
