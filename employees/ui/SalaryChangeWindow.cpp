/*
 * Previews a salary raise on a simulation kept under the current user and writes it to the
 * salaries database once confirmed. FormShow loads the parameters and the default bounds into
 * m_selection; reorder builds the simulation from them and opens m_simulation, which feeds the
 * grid, the employee panel and the totals. Leaving a selection field updates m_selection, and the
 * upper bounds and the category also rebuild the list. simulateSelection, saveRaise and annulRaise
 * then work on the same simulation and reopen the dataset to show the result. m_ready must be true
 * before reorder or saveRaise does anything, and m_busy silences the exit handlers while refocus
 * moves the focus.
 */
#include "employees/ui/SalaryChangeWindow.h"
#include "employees/jobs/SalaryChange.h"
#include "employees/store/EmployeeLookupsStore.h"

#include "data/DataModules.h"
#include "data/Database.h"
#include "data/ReadParGer.h"
#include "data/Session.h"
#include "data/UnitDtDatabase.h"
#include "data/UnitDtTabelas.h"
#include "data/ui/DatasetModel.h"
#include "platform/Amount.h"
#include "platform/Error.h"
#include "platform/FocusMove.h"
#include "platform/Format.h"
#include "platform/Messages.h"
#include "platform/NumberText.h"
#include "shell/core/CommandRegistry.h"
#include "shell/jobs/Rights.h"
#include "shell/ui/EmployeeInfoPanel.h"
#include "shell/ui/EmployeePhoto.h"
#include "shell/ui/LookupDialog.h"
#include "shell/ui/TypedInputs.h"

#include <QAction>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace zz::employees {

namespace {
// The database behind the simulation, the lookups and the save, so they all see the same data.
Database &company() { return *DTDATABASE().SALARIOS; }

// The typed number; a text that is none, or an empty input, is refused with a message.
std::optional<int> whole(QLineEdit *e)
{
    // The argument must be a NumberInput, as the five selection fields are. The percent and value
    // inputs are plain QLineEdit objects and must not be passed here; simulateSelection parses
    // those itself.
    auto *input = static_cast<NumberInput *>(e);
    // Blank is tested first, so an empty field gets the invalid code message and any other text
    // gets the reason the input itself gives.
    const QString why = input->isBlank() ? employees::kMsgCodigoFuncInvalido : input->refusal();
    if (!why.isEmpty()) {
        Messages::error(why);
        return std::nullopt;
    }
    // Reached only with a filled, accepted input. The upper limit of 99999999 fits an int, so the
    // cast loses nothing. Zero passes, and the callers decide whether they take it.
    return static_cast<int>(*input->number());
}
} // namespace

// Builds the controls and prepares the simulation query without opening it; the data is read in
// FormShow.
SalaryChangeWindow::SalaryChangeWindow(QWidget *owner) : SystemForm(owner)
{
    setObjectName(QStringLiteral("TSALF036"));
    setWindowTitle(QStringLiteral("Alteração de Remunerações"));
    // saveRaise hands this sender to saveSalaryChange, so replacing the member changes how that
    // call sends its notices.
    noticeSender = employees::defaultSalaryNoticeSender();
    auto *outer = new QHBoxLayout(body());
    auto *left = new QVBoxLayout;
    outer->addLayout(left, 3);

    auto *sel = new QGridLayout;
    left->addLayout(sel);
    // Takes the pointer by reference to fill the member of m_ui. The caption goes in the given
    // column and the input in the next, so columns 0 and 2 put two pairs on one row.
    const auto input = [this, sel](QLineEdit *&e, const char *name, const char *caption, int row, int col) {
        sel->addWidget(new QLabel(QString::fromUtf8(caption), body()), row, col);
        e = new NumberInput(body(), 0, 99999999);
        e->setObjectName(QString::fromLatin1(name));
        sel->addWidget(e, row, col + 1);
    };
    input(m_ui.establishmentFrom, "Edit_Estabel1", "Do Estabel. Nº : ", 0, 0);
    input(m_ui.establishmentTo, "Edit_Estabel2", "Ao Estabel. Nº : ", 0, 2);
    input(m_ui.employeeFrom, "Edit_Codigo1", "Do Func.Nº : ", 1, 0);
    input(m_ui.employeeTo, "Edit_Codigo2", "Ao Func.Nº : ", 1, 2);
    input(m_ui.category, "Edit_Categoria", "Categoria : ", 2, 0);
    m_ui.categoryName = new QLabel(body());
    m_ui.categoryName->setObjectName(QStringLiteral("LabelCategoria"));
    sel->addWidget(m_ui.categoryName, 2, 2, 1, 2);
    for (QLineEdit *e : {m_ui.establishmentFrom, m_ui.establishmentTo, m_ui.category})
        e->setToolTip(QStringLiteral("«INSERT» Procurar"));
    for (QLineEdit *e : {m_ui.employeeFrom, m_ui.employeeTo})
        e->setToolTip(QStringLiteral("«INSERT» Busca Numérica, «CTRL+INSERT» Busca Alfabética"));
    addLookup(m_ui.establishmentFrom, QKeySequence(Qt::Key_Insert),
              [this] { pickEstablishment(m_ui.establishmentFrom); });
    addLookup(m_ui.establishmentTo, QKeySequence(Qt::Key_Insert), [this] { pickEstablishment(m_ui.establishmentTo); });
    addLookup(m_ui.employeeFrom, QKeySequence(Qt::Key_Insert), [this] { pickEmployeeByNumber(m_ui.employeeFrom); });
    addLookup(m_ui.employeeFrom, QKeySequence(Qt::CTRL | Qt::Key_Insert),
              [this] { pickEmployeeByName(m_ui.employeeFrom); });
    addLookup(m_ui.employeeTo, QKeySequence(Qt::Key_Insert), [this] { pickEmployeeByNumber(m_ui.employeeTo); });
    addLookup(m_ui.employeeTo, QKeySequence(Qt::CTRL | Qt::Key_Insert),
              [this] { pickEmployeeByName(m_ui.employeeTo); });
    addLookup(m_ui.category, QKeySequence(Qt::Key_Insert), [this] { pickCategory(); });
    // The handlers return whether the field was accepted, but these connections drop the result; a
    // refusal acts through refocus instead.
    onExit(m_ui.establishmentFrom, [this] { leaveEstablishmentFrom(); });
    onExit(m_ui.establishmentTo, [this] { leaveEstablishmentTo(); });
    onExit(m_ui.employeeFrom, [this] { leaveEmployeeFrom(); });
    onExit(m_ui.employeeTo, [this] { leaveEmployeeTo(); });
    onExit(m_ui.category, [this] { leaveCategory(); });

    m_ui.simulationGrid = new QTableView(body());
    m_ui.simulationGrid->setObjectName(QStringLiteral("DBGrid1"));
    m_ui.simulationGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_ui.simulationGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_ui.simulationGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_ui.simulationGrid->verticalHeader()->hide();
    m_simulation.setDatabase(&company());
    m_simulation.setSql(employees::salarySimulationSql());
    auto *model = new DatasetModel(m_simulation, m_ui.simulationGrid);
    const std::pair<const char *, const char *> cols[] = {{"ESTABEL", "Est.Nº"},
                                                          {"CODIGO", "Código"},
                                                          {"NOME", "Nome do Funcionário"},
                                                          {"TIPOFUNC", "TP"},
                                                          {"VALOR", "Venc.Base"}};
    QStringList names;
    for (const auto &[f, label] : cols) {
        names << QString::fromLatin1(f);
        m_simulation.setDisplayLabel(QString::fromLatin1(f), QString::fromUtf8(label));
    }
    model->setColumns(names);
    model->bindView(m_ui.simulationGrid);
    // Moving through the grid reloads the panel, the photo and the totals, because
    // showCurrentEmployee ends in showTotals.
    connect(&m_simulation, &Dataset::currentChanged, this, [this] { showCurrentEmployee(); });
    onEnter(m_ui.simulationGrid, [this] { statusBar()->clearMessage(); });
    left->addWidget(m_ui.simulationGrid, 1);

    auto *raise = new QGridLayout;
    left->addLayout(raise);
    raise->addWidget(new QLabel(QStringLiteral("Aumentar em (%) : "), body()), 0, 0);
    m_ui.percent = new QLineEdit(body());
    m_ui.percent->setObjectName(QStringLiteral("Edit_Perc"));
    raise->addWidget(m_ui.percent, 0, 1);
    raise->addWidget(new QLabel(QStringLiteral("Aumentar em (€) : "), body()), 1, 0);
    m_ui.value = new QLineEdit(body());
    m_ui.value->setObjectName(QStringLiteral("Edit_Valor"));
    raise->addWidget(m_ui.value, 1, 1);

    // Builds one box of three amounts. The label pointers come in by reference and the loop goes
    // through their addresses, so one body creates all three; row grows only after the value is
    // placed, which keeps it beside its caption.
    const auto totals = [this](QVBoxLayout *into, const char *title, QLabel *&m, QLabel *&a, QLabel *&x) {
        auto *box = new QGroupBox(QString::fromUtf8(title), body());
        auto *g = new QGridLayout(box);
        int row = 0;
        for (auto [caption, label] :
             {std::pair<const char *, QLabel **>{"Mensal : ", &m}, {"Anual : ", &a}, {"x 14 / 11 : ", &x}}) {
            g->addWidget(new QLabel(QString::fromUtf8(caption), box), row, 0);
            *label = new QLabel(box);
            (*label)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            g->addWidget(*label, row++, 1);
        }
        into->addWidget(box);
    };
    auto *right = new QVBoxLayout;
    outer->addLayout(right, 2);
    m_ui.photo = new QLabel(body());
    m_ui.photo->setObjectName(QStringLiteral("Foto"));
    m_ui.photo->setFixedSize(120, 140);
    m_ui.photo->setFrameStyle(QFrame::Box);
    right->addWidget(m_ui.photo, 0, Qt::AlignHCenter);
    m_ui.info = new EmployeeInfoPanel(body());
    right->addWidget(m_ui.info);
    totals(right, "Total Seleccão (€ur)", m_ui.selectionMonthly, m_ui.selectionAnnual, m_ui.selection14);
    totals(right, "Ordenado Base (€ur)", m_ui.employeeMonthly, m_ui.employeeAnnual, m_ui.employee14);

    auto *buttons = new QHBoxLayout;
    left->addLayout(buttons);
    const auto button = [this, buttons](QPushButton *&b, const char *text, const char *name, const char *hint) {
        b = new QPushButton(QString::fromUtf8(text), body());
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(QString::fromUtf8(hint));
        // Without a focus policy a click leaves the focus in the current input, so pressing a
        // button does not count as leaving that field.
        b->setFocusPolicy(Qt::NoFocus);
        buttons->addWidget(b);
    };
    button(m_ui.simulate, "&Simular", "BotSimular", "Simular Novo Vencimento");
    button(m_ui.save, "&Gravar", "BotGravar", "Gravar o Novo Vencimento");
    button(m_ui.annul, "&Anular", "BotAnular", "Anular Simulação");
    buttons->addStretch(1);
    button(m_ui.close, "&Terminar", "BitTerminar", "");
    connect(m_ui.simulate, &QPushButton::clicked, this, &SalaryChangeWindow::simulateSelection);
    connect(m_ui.save, &QPushButton::clicked, this, &SalaryChangeWindow::saveRaise);
    connect(m_ui.annul, &QPushButton::clicked, this, &SalaryChangeWindow::annulRaise);
    markWayOut(m_ui.close);
    connect(m_ui.close, &QPushButton::clicked, this, &QDialog::close);
}

SalaryChangeWindow::~SalaryChangeWindow() = default;

// Ties a lookup to a key on one field. The window is the context object of the connection, so the
// callback is dropped with the window it captures.
void SalaryChangeWindow::addLookup(QLineEdit *e, const QKeySequence &key, std::function<void()> f)
{
    connect(addFieldAction(e, QStringLiteral("Procurar"), key), &QAction::triggered, this, std::move(f));
}

// Only the flag "S" enables saving; any other value leaves the button disabled, and saveRaise
// checks that state again.
void SalaryChangeWindow::readRights()
{
    const RightsFlags r = ReadAcessosUtil(QStringLiteral("Funcionarios"), QStringLiteral("Alteracao de Remuneracoes"),
                                          {QStringLiteral("INSERIR")});
    m_ui.save->setEnabled(r.value(QStringLiteral("INSERIR")) == QLatin1String("S"));
}

// Resets the form and loads what a selection needs. Each early return or error raised before the
// bounds are set leaves m_ready false, and the window then neither builds nor saves.
void SalaryChangeWindow::FormShow()
{
    m_ready = false;
    readRights();
    m_ui.photo->clear();
    m_ui.info->clear();
    m_ui.categoryName->clear();
    m_ui.category->clear();
    // Zero stands for no category, the same value leaveCategory stores for an emptied field.
    m_selection.categoria = 0;
    try {
        if (!requireParGer(this))
            return;
        Dataset &parger = DTTABELAS().PARGER;
        m_vencBase = parger.value(QStringLiteral("VENCBASE")).toInt();
        m_photoFolder = parger.value(QStringLiteral("PATHFOTO")).toString();
        // A null VENCBASE also converts to 0, so an unset parameter and a zero one both stop the
        // window here.
        if (m_vencBase == 0) {
            Messages::beep();
            Messages::show(employees::kMsgVencBaseNaoParametrizado);
            // Queued, so the dialog is rejected from the event loop after this handler has
            // returned and not in the middle of being shown.
            QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
            return;
        }
        TDTTABELAS &t = DTTABELAS();
        // These tables belong to the shared data module and may already be open, so only closed
        // ones are opened. The establishment and category pickers and leaveCategory read from
        // them.
        for (Dataset *ds : {&t.CATEGORIAS, &t.HABILITACOES, &t.PROFISSOES, &t.ESTABEL})
            if (!ds->isOpen())
                ds->open();
        const QVariant first = employees::firstEstablishment(company());
        const QVariant last = employees::lastEstablishment(company());
        // With no establishment to report, both queries give null and the range becomes 1 to 1.
        m_selection.estabel1 = first.isNull() ? 1 : first.toInt();
        m_selection.estabel2 = last.isNull() ? 1 : last.toInt();
        m_selection.codigo1 = 1;
        // The same limit the number inputs have, so the default range covers each employee number
        // that can be typed.
        m_selection.codigo2 = 99999999;
        m_ui.establishmentFrom->setText(QString::number(m_selection.estabel1));
        m_ui.establishmentTo->setText(QString::number(m_selection.estabel2));
        m_ui.employeeFrom->setText(QString::number(m_selection.codigo1));
        m_ui.employeeTo->setText(QString::number(m_selection.codigo2));
        // Has to come before reorder, which returns at once while the flag is false.
        m_ready = true;
        reorder();
    } catch (const Error &e) {
        Messages::error(e.message());
    }
}

// Rights are read again at each activation, even when loading failed; the employee display and the
// focus are touched only once the form is ready.
void SalaryChangeWindow::FormActivate()
{
    readRights();
    if (!m_ready)
        return;
    showCurrentEmployee();
    refocus(m_ui.establishmentFrom);
}

void SalaryChangeWindow::closeEvent(QCloseEvent *e)
{
    // Cleared before the dataset closes, so a field left during closing cannot rebuild and reopen
    // the simulation through reorder.
    m_ready = false;
    m_simulation.close();
    SystemForm::closeEvent(e);
}

// Sends the focus back after a refusal. The zero timer lets the focus change in progress finish
// first; otherwise it could override this one.
void SalaryChangeWindow::refocus(QWidget *w)
{
    QTimer::singleShot(0, this, [this, w] {
        // setFocus makes another field lose the focus, and its exit handler would validate and
        // perhaps complain. While m_busy is set it returns true untouched. The earlier value is
        // put back, not a plain false, so an outer busy state survives.
        const bool was = m_busy;
        m_busy = true;
        w->setFocus(Qt::OtherFocusReason);
        if (auto *e = qobject_cast<QLineEdit *>(w))
            e->selectAll();
        m_busy = was;
    });
}

// Rebuilds the current user's simulation from m_selection and reads it again. An error is
// reported, and the totals and the employee display are still refreshed from whatever the dataset
// then holds.
void SalaryChangeWindow::reorder()
{
    if (!m_ready)
        return;
    try {
        employees::buildSalarySimulation(company(), session().UtilActual, m_vencBase, m_selection);
        // The query is limited by this parameter, so it is set before open and to the same user
        // the simulation was built for.
        m_simulation.setParam(QStringLiteral("WUtil"), session().UtilActual);
        m_simulation.open();
    } catch (const Error &e) {
        Messages::error(e.message());
    }
    showTotals();
    showCurrentEmployee();
}

// Fills both boxes: the selection's totals are computed from the database, the employee's from
// VALOR in the current row. If the query fails or there is no row, the matching box shows the
// default-constructed totals.
void SalaryChangeWindow::showTotals()
{
    employees::SalaryTotals all;
    employees::SalaryTotals one;
    try {
        all = employees::simulationTotals(company(), session().UtilActual);
    } catch (const Error &e) {
        Messages::error(e.message());
    }
    if (m_simulation.isOpen() && !m_simulation.isEmpty())
        one = employees::salaryTotals(Money::amountOf(m_simulation.value(QStringLiteral("VALOR")).toDouble()));
    m_ui.selectionMonthly->setText(Format::money(Money::toDouble(all.monthly)));
    m_ui.selectionAnnual->setText(Format::money(Money::toDouble(all.annual)));
    m_ui.selection14->setText(Format::money(Money::toDouble(all.x14by11)));
    m_ui.employeeMonthly->setText(Format::money(Money::toDouble(one.monthly)));
    m_ui.employeeAnnual->setText(Format::money(Money::toDouble(one.annual)));
    m_ui.employee14->setText(Format::money(Money::toDouble(one.x14by11)));
}

// Follows the current grid row. Without one, the panel and the photo are emptied so that they do
// not keep showing an employee who is no longer listed.
void SalaryChangeWindow::showCurrentEmployee()
{
    if (!m_simulation.isOpen() || m_simulation.isEmpty()) {
        m_ui.info->clear();
        m_ui.photo->clear();
        showTotals();
        return;
    }
    const int estabel = m_simulation.value(QStringLiteral("ESTABEL")).toInt();
    const int codigo = m_simulation.value(QStringLiteral("CODIGO")).toInt();
    try {
        m_ui.info->showInfo(readEmployeeInfo(company(), estabel, codigo, session().DataProc.date()));
        const QString nomeFoto = employees::employeePhotoName(company(), estabel, codigo).toString();
        showEmployeePhoto(m_ui.photo, m_photoFolder, nomeFoto);
    } catch (const Error &e) {
        Messages::error(e.message());
    }
    showTotals();
}

// Stores the lower bound but does not rebuild; that waits for leaveEstablishmentTo, when both ends
// of the range are known.
bool SalaryChangeWindow::leaveEstablishmentFrom()
{
    if (m_busy)
        return true;
    const std::optional<int> n = whole(m_ui.establishmentFrom);
    if (!n) {
        refocus(m_ui.establishmentFrom);
        return false;
    }
    // whole lets 0 through because the input's range starts there, so the lower bound rejects it
    // itself.
    if (*n == 0) {
        Messages::beep();
        Messages::show(employees::kMsgCodigoFuncInvalido);
        refocus(m_ui.establishmentFrom);
        return false;
    }
    m_selection.estabel1 = *n;
    return true;
}

bool SalaryChangeWindow::leaveEstablishmentTo()
{
    if (m_busy)
        return true;
    const std::optional<int> n = whole(m_ui.establishmentTo);
    if (!n) {
        refocus(m_ui.establishmentFrom);
        return false;
    }
    // Compared with the stored lower bound, not with the text in the other field. With 5 stored, 4
    // is refused, while 5 is accepted and selects that single establishment.
    if (*n < m_selection.estabel1) {
        Messages::beep();
        Messages::show(employees::kMsgCodigoFuncInvalido);
        refocus(m_ui.establishmentTo);
        return false;
    }
    m_selection.estabel2 = *n;
    reorder();
    return true;
}

// Works like leaveEstablishmentFrom: zero is refused, and the list is rebuilt only when the upper
// employee bound is left.
bool SalaryChangeWindow::leaveEmployeeFrom()
{
    if (m_busy)
        return true;
    const std::optional<int> n = whole(m_ui.employeeFrom);
    if (!n) {
        refocus(m_ui.establishmentTo);
        return false;
    }
    if (*n == 0) {
        Messages::beep();
        Messages::show(employees::kMsgCodigoFuncInvalido);
        refocus(m_ui.employeeFrom);
        return false;
    }
    m_selection.codigo1 = *n;
    return true;
}

bool SalaryChangeWindow::leaveEmployeeTo()
{
    if (m_busy)
        return true;
    const std::optional<int> n = whole(m_ui.employeeTo);
    if (!n) {
        refocus(m_ui.employeeFrom);
        return false;
    }
    // Equal bounds are allowed: with 100 stored as the lower number, 99 is refused and 100 selects
    // one employee number.
    if (*n < m_selection.codigo1) {
        Messages::beep();
        Messages::show(employees::kMsgCodigoFuncInvalido);
        refocus(m_ui.employeeFrom);
        return false;
    }
    m_selection.codigo2 = *n;
    reorder();
    return true;
}

// The category is optional: an emptied field removes the filter and rebuilds, while a filled one
// must exist in CATEGORIAS.
bool SalaryChangeWindow::leaveCategory()
{
    if (m_busy)
        return true;
    if (m_ui.category->text().trimmed().isEmpty()) {
        m_selection.categoria = 0;
        m_ui.categoryName->clear();
        reorder();
        return true;
    }
    const std::optional<int> n = whole(m_ui.category);
    Dataset &cat = DTTABELAS().CATEGORIAS;
    // The order matters: the number is dereferenced only once it is known to exist, and locate
    // runs only on an open table. A successful locate also places the table on the row whose
    // DESIGNACAO is read below. A refused code leaves m_selection.categoria as it was.
    if (!n || !cat.isOpen() || !cat.locate(QStringLiteral("CODIGO"), *n)) {
        refocus(m_ui.category);
        return false;
    }
    m_ui.categoryName->setText(cat.value(QStringLiteral("DESIGNACAO")).toString());
    m_selection.categoria = *n;
    reorder();
    return true;
}

// Offers the rows already loaded in ESTABEL, so no query runs here.
void SalaryChangeWindow::pickEstablishment(QLineEdit *target)
{
    Dataset &e = DTTABELAS().ESTABEL;
    QList<QStringList> rows;
    for (int r = 0; r < e.recordCount(); ++r)
        rows << QStringList{e.text(r, e.fieldIndex(QStringLiteral("CODIGO"))),
                            e.text(r, e.fieldIndex(QStringLiteral("NOME")))};
    bool cancelled = false;
    const QString code =
        LookupDialog::pick(this, QStringLiteral("Localizar"), {QStringLiteral("Código"), QStringLiteral("Nome")}, rows,
                           0, target->text(), &cancelled);
    // Only the text changes; m_selection follows when the field is left and its exit handler
    // checks the code. Cancelling keeps what was typed.
    if (!cancelled && !code.isEmpty())
        target->setText(code);
}

// The rows are read completely before the dialog opens, so a database error ends the lookup with a
// message and no partial list.
void SalaryChangeWindow::pickEmployeeByNumber(QLineEdit *target)
{
    QList<QStringList> rows;
    try {
        QSqlQuery q = employees::employeesByCode(company(), false);
        while (q.next())
            rows << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
    } catch (const Error &e) {
        Messages::error(e.message());
        return;
    }
    bool cancelled = false;
    const QString code = LookupDialog::pick(
        this, QStringLiteral("Localizar"), {QStringLiteral("Código"), QStringLiteral("Nome"), QStringLiteral("Est.Nº")},
        rows, 0, target->text(), &cancelled);
    if (!cancelled && !code.isEmpty())
        target->setText(code);
}

void SalaryChangeWindow::pickEmployeeByName(QLineEdit *target)
{
    QList<QStringList> rows;
    try {
        QSqlQuery q = employees::employeesByEstablishment(company(), true);
        // The query gives establishment, number and name; the columns are reversed so that the
        // name comes first, as in the headers.
        while (q.next())
            rows << QStringList{q.value(2).toString(), q.value(1).toString(), q.value(0).toString()};
    } catch (const Error &e) {
        Messages::error(e.message());
        return;
    }
    bool cancelled = false;
    // The code is in the second column of this list, hence index 1 where the other lookups pass 0.
    const QString code = LookupDialog::pick(
        this, QStringLiteral("Localizar"), {QStringLiteral("Nome"), QStringLiteral("Código"), QStringLiteral("Est.Nº")},
        rows, 1, target->text(), &cancelled);
    if (!cancelled && !code.isEmpty())
        target->setText(code);
}

void SalaryChangeWindow::pickCategory()
{
    Dataset &c = DTTABELAS().CATEGORIAS;
    QList<QStringList> rows;
    for (int r = 0; r < c.recordCount(); ++r)
        rows << QStringList{c.text(r, c.fieldIndex(QStringLiteral("CODIGO"))),
                            c.text(r, c.fieldIndex(QStringLiteral("DESIGNACAO")))};
    bool cancelled = false;
    const QString code =
        LookupDialog::pick(this, QStringLiteral("Localizar"), {QStringLiteral("Código"), QStringLiteral("Designação")},
                           rows, 0, m_ui.category->text(), &cancelled);
    // Like the other pickers, this sets only the text; the name label and the filter change in
    // leaveCategory.
    if (!cancelled && !code.isEmpty())
        m_ui.category->setText(code);
}

// Applies the typed percentage and amount to the simulation and shows the new values; salaries are
// stored only by saveRaise.
void SalaryChangeWindow::simulateSelection()
{
    // An empty input counts as 0, so either field may be left blank. Text that is no number is
    // reported, and false stops the simulation.
    const auto read = [](QLineEdit *e, double *out) {
        const QString t = e->text().trimmed();
        if (t.isEmpty()) {
            *out = 0;
            return true;
        }
        const std::optional<double> n = NumberText::toNumber(t);
        if (!n) {
            Messages::error(QStringLiteral("'%1' não é um valor numérico válido").arg(t));
            return false;
        }
        *out = *n;
        return true;
    };
    double perc = 0, amount = 0;
    // The second field is not read when the first is refused, so the user gets one message at a
    // time.
    if (!read(m_ui.percent, &perc) || !read(m_ui.value, &amount))
        return;
    try {
        // A false result means there was no raise to apply; the user is asked for a percentage or
        // value and the grid stays as it is.
        if (!employees::simulateRaise(company(), session().UtilActual, perc, Money::amountOf(amount))) {
            Messages::beep();
            Messages::show(employees::kMsgIndiquePercValor);
            refocus(m_ui.percent);
            return;
        }
        // Taken before open reads the rows again, so that the user stays on the same line. The
        // position is capped at the last row: 7 with only 5 rows left becomes 4.
        const int row = m_simulation.recNo();
        m_simulation.open();
        if (row >= 0)
            m_simulation.moveTo(std::min(row, m_simulation.recordCount() - 1));
    } catch (const Error &e) {
        Messages::error(e.message());
    }
    showTotals();
}

// Stores the simulated raise after a confirmation. The checks on the button and m_ready also cover
// calls that do not come from a click.
void SalaryChangeWindow::saveRaise()
{
    if (!m_ui.save->isEnabled() || !m_ready)
        return;
    if (!Messages::confirm(employees::kMsgConfirmaOrdenado))
        return;
    try {
        employees::saveSalaryChange(company(), session().UtilActual, m_vencBase, m_selection, noticeSender);
    } catch (const Error &e) {
        Messages::error(e.message());
        return;
    }
    // Kept apart from the save: by now the change has been stored, so a failure here concerns only
    // the refreshed display. A failed save returns above and leaves the grid alone.
    try {
        m_simulation.open();
    } catch (const Error &e) {
        Messages::error(e.message());
    }
    showTotals();
}

// Empties the current user's simulation and both raise inputs. The selection is kept but not
// rebuilt; leaving an upper bound or the category fills the grid again.
void SalaryChangeWindow::annulRaise()
{
    m_ui.info->clear();
    m_ui.photo->clear();
    try {
        employees::clearSalarySimulation(company(), session().UtilActual);
        m_simulation.open();
    } catch (const Error &e) {
        Messages::error(e.message());
    }
    m_ui.percent->clear();
    m_ui.value->clear();
    showTotals();
    refocus(m_ui.establishmentFrom);
}

// Adds the command FUNC006, whose factory creates a new window for each run, so no selection
// carries over from an earlier one.
void registerSalaryChangeCommand()
{
    CommandRegistry::instance().add(QStringLiteral("FUNC006"), [](QWidget *owner) {
        runCommandForms(owner, {}, [](QWidget *o) -> QDialog * { return new SalaryChangeWindow(o); });
    });
}

} // namespace zz::employees
