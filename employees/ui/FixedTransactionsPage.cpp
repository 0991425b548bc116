/*
 * Shows and edits the fixed transactions of the employee the register has open: a grid lists them
 * and a panel of inputs below holds the selected one. There is no save button, because focus
 * drives the work: leaving the transaction number checks it and fills in defaults, and entering
 * the grid with an insertion or alteration pending saves it. FUNCFIXAS feeds the grid and TRANS
 * supplies the calculation code. m_inserting and m_altering hold the mode, m_transaction the
 * number being worked on, and m_busy keeps focus moves made by the code from starting these steps
 * again.
 */
#include "employees/store/EmployeeLookupsStore.h"
#include "employees/ui/RegisterPages.h"

#include "data/DataModules.h"
#include "data/Database.h"
#include "data/Session.h"
#include "data/SqlDialect.h"
#include "data/UnitDtFiles.h"
#include "data/UnitDtTabelas.h"
#include "data/ui/DatasetModel.h"
#include "employees/jobs/FixedTransactions.h"
#include "employees/ui/CalculationTypesWindow.h"
#include "employees/ui/EmployeeRegisterWindow.h"
#include "employees/ui/SubsidyPage.h"
#include "platform/DateText.h"
#include "platform/Error.h"
#include "platform/FocusMove.h"
#include "platform/Messages.h"
#include "platform/NumberText.h"
#include "shell/core/CommandRegistry.h"
#include "shell/jobs/Rights.h"
#include "shell/ui/FieldWatch.h"
#include "shell/ui/LookupDialog.h"
#include "shell/ui/SystemForm.h"
#include "shell/ui/TypedInputs.h"

#include <QAction>
#include <QFocusEvent>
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
const QString kDateFormat = QStringLiteral("dd/MM/yyyy");

// Blank is no date; anything else must be a day of the calendar.
std::optional<QDate> dateOf(const QLineEdit *e, bool *blank = nullptr)
{
    // An empty result has two causes, no text or an unreadable date, and only the blank flag tells
    // them apart. leaveEndDate needs it to accept the first and refuse the second.
    const bool empty = DateText::isBlank(e->text());
    if (blank)
        *blank = empty;
    return empty ? std::nullopt : DateText::toDate(e->text());
}

// Null gives an empty text and so stays apart from a stored zero, which shows as 0.
QString numberText(const QVariant &v)
{
    // The 'g' format drops trailing zeros, so 12.5 becomes 12,5 and 100.0 becomes 100. Fifteen
    // digits are just enough for the limit of the amount inputs, 99999999999,9999, with eleven
    // digits before the comma and four after.
    return v.isNull() ? QString() : QString::number(v.toDouble(), 'g', 15).replace(QLatin1Char('.'), QLatin1Char(','));
}
} // namespace

FixedTransactionsPage::FixedTransactionsPage(EmployeeRegisterWindow &form) : m_form(form)
{
    m_widget = new QWidget;
    m_widget->setObjectName(QStringLiteral("PageTranscAutom"));
    auto *v = new QVBoxLayout(m_widget);

    m_ui.grid = new QTableView(m_widget);
    m_ui.grid->setObjectName(QStringLiteral("DBGrid2"));
    m_ui.grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_ui.grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_ui.grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_ui.grid->setTabKeyNavigation(false);
    // Focus on the grid saves a pending edit, so Qt's Tab order must not stop here; a click or an
    // explicit setFocus brings it in.
    m_ui.grid->setFocusPolicy(Qt::ClickFocus);
    m_ui.grid->verticalHeader()->hide();
    m_ui.grid->installEventFilter(this);
    v->addWidget(m_ui.grid, 2);
    Dataset &ds = DTFILES().FUNCFIXAS;
    auto *model = new DatasetModel(ds, m_ui.grid);
    model->setColumns({QStringLiteral("TRSNRO"), QStringLiteral("DESCRED"), QStringLiteral("TIPO"),
                       QStringLiteral("HORAS"), QStringLiteral("DIAS"), QStringLiteral("PERC"), QStringLiteral("QTD"),
                       QStringLiteral("VALOR")});
    m_ui.grid->setModel(model);
    model->bindView(m_ui.grid);
    // During an edit the inputs hold what the clerk has typed, and a moving cursor must not
    // overwrite it. Outside an edit each move refills the panel.
    QObject::connect(&ds, &Dataset::currentChanged, this, [this] {
        if (!m_inserting && !m_altering)
            showSelectedRow();
    });

    auto *g = new QGridLayout;
    v->addLayout(g);
    // Builds one caption with its input and picks the input's class from the object name: names
    // beginning with Edit_Dat become dates, Edit_TrsNro a number from 0 to 32767, Edit_Tipo and
    // Edit_Calculo plain texts, and the rest amounts. leaveTransaction and enterGrid cast to
    // NumberInput without a test, so a changed name here can make those casts invalid.
    auto input = [this, g](QLineEdit *&e, const QString &name, const QString &caption, int row, int col) {
        auto *label = new QLabel(caption, m_widget);
        label->setAutoFillBackground(true);
        paintCaption(label, windowColour());
        const bool date = name.startsWith(QLatin1String("Edit_Dat"));
        const bool amount = !date && name != QLatin1String("Edit_TrsNro") && name != QLatin1String("Edit_Tipo")
                            && name != QLatin1String("Edit_Calculo");
        if (date)
            e = new DateInput(m_widget);
        else if (name == QLatin1String("Edit_TrsNro"))
            e = new NumberInput(m_widget, 0, 32767);
        else if (amount)
            e = new NumberInput(m_widget, -99999999999.9999, 99999999999.9999, 4);
        else
            e = new QLineEdit(m_widget);
        e->setObjectName(name);
        e->setEnabled(false);
        e->installEventFilter(this);
        g->addWidget(label, row, col);
        g->addWidget(e, row, col + 1);
        // eventFilter finds the caption through its input, to recolour it as the focus comes and
        // goes.
        m_captions.insert(e, label);
        m_form.addPageControl(e);
    };
    input(m_ui.transaction, QStringLiteral("Edit_TrsNro"), QStringLiteral("Transação : "), 0, 0);
    input(m_ui.hours, QStringLiteral("Edit_Horas"), QStringLiteral("Nº Horas : "), 1, 0);
    input(m_ui.days, QStringLiteral("Edit_Dias"), QStringLiteral("Nº Dias : "), 2, 0);
    input(m_ui.value, QStringLiteral("Edit_Valor"), QStringLiteral("Valor : "), 3, 0);
    input(m_ui.equivalentValue, QStringLiteral("Edit_ValEquip"), QStringLiteral("Val.Equiparado : "), 4, 0);
    input(m_ui.type, QStringLiteral("Edit_Tipo"), QStringLiteral("Tipo Trans. : "), 0, 2);
    input(m_ui.percent, QStringLiteral("Edit_Perc"), QStringLiteral("Percent.(%) : "), 1, 2);
    input(m_ui.quantity, QStringLiteral("Edit_Qtd"), QStringLiteral("Quantidade : "), 2, 2);
    input(m_ui.calculation, QStringLiteral("Edit_Calculo"), QStringLiteral("Cálculo : "), 3, 2);
    input(m_ui.startDate, QStringLiteral("Edit_DatIni"), QStringLiteral("Incio em : "), 4, 2);
    input(m_ui.endDate, QStringLiteral("Edit_DatFim"), QStringLiteral("Fim em : "), 5, 2);
    m_ui.type->setMaxLength(1);
    m_ui.transaction->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *proc = new QAction(QStringLiteral("&Procurar"), m_ui.transaction);
    proc->setShortcut(QKeySequence(Qt::Key_Insert));
    // The shortcut works only while the transaction input itself has the focus, so the Insert key
    // keeps its usual meaning in the other controls.
    proc->setShortcutContext(Qt::WidgetShortcut);
    m_ui.transaction->addAction(proc);
    QObject::connect(proc, &QAction::triggered, this, [this] { pickTransaction(); });

    auto *buttons = new QHBoxLayout;
    v->addLayout(buttons);
    auto button = [this, buttons](QPushButton *&b, const QString &text, const QString &name,
                                  void (FixedTransactionsPage::*f)()) {
        b = new QPushButton(text, m_widget);
        b->setObjectName(name);
        // A click leaves the focus where it was. If the button took it, the input would lose the
        // focus on the press and run its leaving check before the click is handled.
        b->setFocusPolicy(Qt::NoFocus);
        buttons->addWidget(b);
        // The two buttons that pass no method connect a lambda of their own below.
        if (f)
            QObject::connect(b, &QPushButton::clicked, this, [this, f] { (this->*f)(); });
    };
    button(m_ui.insert, QStringLiteral("Ins&erir"), QStringLiteral("BotInserir1"),
           &FixedTransactionsPage::insertTransaction);
    button(m_ui.alter, QStringLiteral("Alte&rar"), QStringLiteral("BotAlterar1"),
           &FixedTransactionsPage::alterTransaction);
    button(m_ui.remove, QStringLiteral("Eliminar"), QStringLiteral("BotEliminar1"),
           &FixedTransactionsPage::removeTransaction);
    button(m_ui.cancel, QStringLiteral("Cance&lar"), QStringLiteral("BotCancelar1"),
           &FixedTransactionsPage::cancelChanges);
    button(m_ui.transactions, QStringLiteral("Transacçoes"), QStringLiteral("BotTransaccao"),
           &FixedTransactionsPage::openTransactions);
    button(m_ui.calculationTypes, QStringLiteral("Visualizar Tipos de Cálculo"), QStringLiteral("BotVer1"), nullptr);
    QObject::connect(m_ui.calculationTypes, &QPushButton::clicked, this, [this] { showCalculationTypes(&m_form); });
    button(m_ui.importPlan, QStringLiteral("Importar Subs.Férias e Natal"), QStringLiteral("BotImportar"), nullptr);
    QObject::connect(m_ui.importPlan, &QPushButton::clicked, this, [this] {
        // The import is not even started while an edit is pending, because the tests stop at the
        // first that holds. A false result from it leaves the list as it is.
        if (m_inserting || m_altering || !importForCurrentEmployee(m_form))
            return;
        // The number is passed by value, so the row can still be found again if opening the
        // dataset moves the cursor and showSelectedRow changes m_transaction meanwhile.
        reopen(m_transaction);
        showSelectedRow();
    });
}

FixedTransactionsPage::~FixedTransactionsPage()
{
    // The widgets outlive the page (the notebook frees them): their events stop coming here.
    for (QObject *o : m_widget->findChildren<QObject *>())
        o->removeEventFilter(this);
}

// Pairs each amount column with its input. Filling, saving and cursor placing all go through this
// table, so they cannot disagree. An unlisted or empty column gives null: placeCursor tests for
// that, while showSelectedRow and enterGrid pass listed names only and use the result directly.
QLineEdit *FixedTransactionsPage::valueInput(const QString &column) const
{
    // The table is built once and holds member pointers, not widgets, so it fits whichever page
    // object asks.
    static const QHash<QString, QLineEdit * Controls::*> inputs{
        {QStringLiteral("HORAS"), &Controls::hours},  {QStringLiteral("DIAS"), &Controls::days},
        {QStringLiteral("PERC"), &Controls::percent}, {QStringLiteral("QTD"), &Controls::quantity},
        {QStringLiteral("VALOR"), &Controls::value},  {QStringLiteral("VALEQUIP"), &Controls::equivalentValue}};
    const auto m = inputs.value(column, nullptr);
    return m ? m_ui.*m : nullptr;
}

void FixedTransactionsPage::setInputsEnabled(bool on)
{
    for (QLineEdit *e : {m_ui.transaction, m_ui.hours, m_ui.days, m_ui.value, m_ui.equivalentValue, m_ui.type,
                         m_ui.percent, m_ui.quantity, m_ui.calculation, m_ui.startDate, m_ui.endDate})
        e->setEnabled(on);
}

// Cancelar is not in this set, so it can still be clicked while an edit is going on.
void FixedTransactionsPage::setBrowseButtons(bool on)
{
    for (QPushButton *b : {m_ui.insert, m_ui.remove, m_ui.alter})
        b->setEnabled(on);
}

// Moves the focus in a later turn of the event loop, because inside a focus-out event the change
// already under way would undo it. m_busy is raised for the move so that the control being left
// does not run its check, and then put back to its former value, not simply cleared, in case the
// move falls inside another guarded step.
void FixedTransactionsPage::refocus(QWidget *w)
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

// Starts the page afresh: buttons follow the register's rights, an unfinished edit is dropped and
// the items are read again.
void FixedTransactionsPage::shown()
{
    const QHash<QString, QString> &r = m_form.rights();
    // This one right covers inserting, altering and cancelling. A right missing from the table
    // reads as an empty text, which is not S, and so counts as refused.
    const bool insert = r.value(QStringLiteral("INSERIR")) == QLatin1String("S");
    m_ui.insert->setVisible(insert);
    m_ui.cancel->setVisible(insert);
    m_ui.alter->setVisible(insert);
    m_ui.remove->setVisible(r.value(QStringLiteral("ELIMINAR")) == QLatin1String("S"));
    m_ui.transactions->setEnabled(transactionsFormAllowed());
    m_ui.importPlan->setEnabled(r.value(QStringLiteral("IMPORTAR")) == QLatin1String("S"));
    // Cleared before the grid takes the focus below, because enterGrid would otherwise try to save
    // what was left from the last visit.
    m_inserting = m_altering = false;
    m_transaction = 0;
    reopen(0);
    setInputsEnabled(false);
    setBrowseButtons(true);
    m_ui.grid->setFocus(Qt::OtherFocusReason);
    showSelectedRow();
}

// Leaves a pending edit alone. With no employee shown the items are closed even on a hidden page,
// and a hidden page does nothing beyond that.
void FixedTransactionsPage::recordChanged()
{
    if (m_inserting || m_altering)
        return;
    Dataset &ds = DTFILES().FUNCFIXAS;
    // No employee's items outlive his record; the next one's are read when he is shown.
    int estabel = 0, codigo = 0;
    if (!m_form.shownEmployee(&estabel, &codigo))
        ds.close();
    if (!m_widget->isVisible())
        return;
    // With no employee, reopen leaves the dataset closed and showSelectedRow then empties the
    // inputs.
    if (!ds.isOpen())
        reopen(0);
    showSelectedRow();
}

// Reads the items of the shown employee and puts the cursor on the given transaction, 0 meaning no
// particular row. Errors are reported here and not passed on, so callers follow with
// showSelectedRow, which copes with a closed dataset.
void FixedTransactionsPage::reopen(int trsnro)
{
    Dataset &ds = DTFILES().FUNCFIXAS;
    try {
        // Opened inside the try so that a failure is reported. showTransaction opens the table
        // too, but lets the error through to its caller.
        if (!DTTABELAS().TRANS.isOpen())
            DTTABELAS().TRANS.open();
        // Only the items of the employee the register opened; they follow his record.
        int estabel = 0, codigo = 0;
        if (!m_form.shownEmployee(&estabel, &codigo)) {
            ds.close();
            return;
        }
        ds.setParam(QStringLiteral("ESTABEL"), estabel);
        ds.setParam(QStringLiteral("CODIGO"), codigo);
        ds.open();
        if (trsnro != 0)
            ds.locate(QStringLiteral("TRSNRO"), trsnro);
    } catch (const Error &e) {
        Messages::error(e.message());
    }
}

// Looks m_transaction up and takes its calculation code into the input and m_calculation. The
// result is false only for a non-zero number that is not in the table; zero means there is nothing
// to look up and gives true, with m_calculation at -1. A hit leaves the table's cursor on the row,
// from which leaveTransaction then reads TIPO.
bool FixedTransactionsPage::showTransaction()
{
    Dataset &t = DTTABELAS().TRANS;
    m_calculation = -1;
    m_ui.calculation->clear();
    if (!t.isOpen())
        t.open();
    if (m_transaction == 0 || !t.locate(QStringLiteral("CODIGO"), m_transaction))
        return m_transaction == 0;
    m_calculation = t.value(QStringLiteral("CALCULO")).toInt();
    m_ui.calculation->setText(t.value(QStringLiteral("CALCULO")).toString());
    return true;
}

// The calculation code decides which amount the clerk fills in first. If it leads to no known
// column, the focus stays where it is.
void FixedTransactionsPage::placeCursor()
{
    if (QLineEdit *e = valueInput(inputForCalculation(m_calculation)))
        refocus(e);
}

void FixedTransactionsPage::clearInputs()
{
    for (QLineEdit *e : {m_ui.transaction, m_ui.hours, m_ui.days, m_ui.value, m_ui.equivalentValue, m_ui.type,
                         m_ui.percent, m_ui.quantity, m_ui.calculation, m_ui.startDate, m_ui.endDate})
        e->clear();
}

// Refills the panel from the current row, clearing it first so that nothing of the former row
// remains when there is none. It also overwrites m_transaction, with 0 for no row, so it must not
// run between the start of an edit and its saving.
void FixedTransactionsPage::showSelectedRow()
{
    Dataset &ds = DTFILES().FUNCFIXAS;
    clearInputs();
    if (!ds.isOpen() || ds.isEmpty() || ds.recNo() < 0) {
        m_transaction = 0;
        return;
    }
    m_transaction = ds.value(QStringLiteral("TRSNRO")).toInt();
    m_ui.transaction->setText(QString::number(m_transaction));
    showTransaction();
    for (const char *c : {"HORAS", "DIAS", "PERC", "QTD", "VALOR", "VALEQUIP"})
        valueInput(QString::fromLatin1(c))->setText(numberText(ds.value(QString::fromLatin1(c))));
    m_ui.type->setText(ds.value(QStringLiteral("TIPO")).toString());
    const QDate ini = SqlDialect::dateFromDb(ds.value(QStringLiteral("DATINI"))).toDate();
    const QDate fim = SqlDialect::dateFromDb(ds.value(QStringLiteral("DATFIM"))).toDate();
    // A null date converts to an invalid one and shows as blank, the same text that dateOf reads
    // back as no date.
    m_ui.startDate->setText(ini.isValid() ? ini.toString(kDateFormat) : QString());
    m_ui.endDate->setText(fim.isValid() ? fim.toString(kDateFormat) : QString());
}

// Needs an open employee, since his key is part of the new item. Nothing is added to the dataset:
// until enterGrid saves it, the insertion exists only in the inputs and in m_inserting.
void FixedTransactionsPage::insertTransaction()
{
    int estabel = 0, codigo = 0;
    if (m_inserting || m_altering || !m_form.openEmployee(&estabel, &codigo))
        return;
    m_inserting = true;
    m_transaction = 0;
    setInputsEnabled(true);
    clearInputs();
    refocus(m_ui.transaction);
}

// Checks the typed number of an insertion in steps: whole and not zero, within the input's range,
// known to the transaction table, and not yet held by this employee. The first two failures send
// the cursor back for a correction, the later ones cancel the insertion. When all pass, dates and
// type get their defaults and the cursor goes to the amount that the calculation code asks for.
void FixedTransactionsPage::leaveTransaction()
{
    if (!m_inserting)
        return;
    const std::optional<qint64> n = NumberText::toWhole(m_ui.transaction->text().trimmed());
    if (!n || *n == 0) {
        Messages::error(kMsgCodigoInvalidoTrs);
        refocus(m_ui.transaction);
        return;
    }
    // Beyond the column's range.
    if (const QString why = static_cast<NumberInput *>(m_ui.transaction)->refusal(); !why.isEmpty()) {
        Messages::error(why);
        refocus(m_ui.transaction);
        return;
    }
    // A number such as 40000 is whole but beyond the input's limit of 32767 and was refused above,
    // so narrowing to int loses nothing.
    m_transaction = static_cast<int>(*n);
    if (!showTransaction() || m_calculation < 0) {
        Messages::error(kMsgTrsInexistente);
        // Put off to a later turn because cancelChanges moves the focus to the grid, and this code
        // is still inside the focus-out event of the input.
        QTimer::singleShot(0, this, [this] { cancelChanges(); });
        return;
    }
    int estabel = 0, codigo = 0;
    m_form.openEmployee(&estabel, &codigo);
    QString refused;
    // Both keys start at 0, and a 0 left in either is taken as no employee open. The search for a
    // duplicate runs only with a full key.
    if (estabel == 0 || codigo == 0)
        refused = kMsgSemFuncionario;
    else if (hasFixedTransaction(m_form.company(), estabel, codigo, m_transaction))
        refused = kMsgTrsExiste;
    if (!refused.isEmpty()) {
        Messages::error(refused);
        QTimer::singleShot(0, this, [this] { cancelChanges(); });
        return;
    }
    // A new item starts on the session's DataProc date, and fixedTransactionEnd derives its last
    // day from that. Both are only proposals that the clerk can overwrite before the save.
    const QDate start = session().DataProc.date();
    m_ui.startDate->setText(start.toString(kDateFormat));
    m_ui.endDate->setText(fixedTransactionEnd(start).toString(kDateFormat));
    m_ui.type->setText(DTTABELAS().TRANS.value(QStringLiteral("TIPO")).toString());
    placeCursor();
}

void FixedTransactionsPage::alterTransaction()
{
    if (m_inserting || m_altering)
        return;
    Dataset &ds = DTFILES().FUNCFIXAS;
    if (!ds.isOpen() || ds.isEmpty() || ds.value(QStringLiteral("TRSNRO")).toInt() <= 0) {
        m_ui.grid->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Done before m_altering is set, so the edit starts from the stored values and m_transaction
    // holds the number of the row that will be saved.
    showSelectedRow();
    m_altering = true;
    setInputsEnabled(true);
    // The number identifies the item together with the employee, so an alteration keeps it fixed.
    m_ui.transaction->setEnabled(false);
    placeCursor();
}

// Checks both dates as the focus leaves the end date: each must be blank or readable, and the end
// must not lie before the start. From 01/03/2024 to 29/02/2024 is refused with the cursor on the
// start date; equal dates pass, and a blank on either side skips the comparison.
bool FixedTransactionsPage::leaveEndDate()
{
    for (QLineEdit *e : {m_ui.startDate, m_ui.endDate}) {
        bool blank = false;
        if (!dateOf(e, &blank) && !blank) {
            Messages::show(kMsgDataInvalida); // no beep for a conversion
            e->clear();
            refocus(e);
            return false;
        }
    }
    const std::optional<QDate> ini = dateOf(m_ui.startDate);
    const std::optional<QDate> fim = dateOf(m_ui.endDate);
    if (ini && fim && *fim < *ini) {
        Messages::error(kMsgLimiteDatas);
        refocus(m_ui.startDate);
        return false;
    }
    return true;
}

// Ends an edit: as the grid gains the focus, the inputs are checked, gathered into a record and
// saved. A refused input or a failed save keeps the mode flags and opens the inputs again, so the
// next entry into the grid makes a new attempt.
void FixedTransactionsPage::enterGrid()
{
    m_form.controls().status->clear();
    // The inputs are closed before the checks, so each refusal below has to enable them again
    // before refocus; a disabled input cannot take the focus.
    setInputsEnabled(false);
    setBrowseButtons(true);
    if (!m_inserting && !m_altering)
        return;
    if (m_transaction == 0) {
        // An insertion that never got its transaction writes nothing.
        m_inserting = m_altering = false;
        showSelectedRow();
        return;
    }
    // A number or date that cannot be read is refused, never saved as empty.
    for (QLineEdit *e : {m_ui.hours, m_ui.days, m_ui.value, m_ui.equivalentValue, m_ui.percent, m_ui.quantity,
                         m_ui.startDate, m_ui.endDate}) {
        // The list holds only dates and numbers, which is what makes the static_cast below valid.
        // The type and calculation inputs are plain line edits and must stay out of it. For a bad
        // date the clerk sees the general message, for a bad number the reason the input gives.
        auto *date = qobject_cast<DateInput *>(e);
        const QString refused = date ? (date->refusal().isEmpty() ? QString() : kMsgDataInvalida)
                                     : static_cast<NumberInput *>(e)->refusal();
        if (refused.isEmpty())
            continue;
        Messages::error(refused);
        setInputsEnabled(true);
        if (m_altering)
            m_ui.transaction->setEnabled(false);
        refocus(e);
        return;
    }
    // Written only for the employee the register opened; with none the job refuses it.
    FixedTransaction r;
    m_form.openEmployee(&r.estabel, &r.codigo);
    r.trsnro = m_transaction;
    // A blank becomes a null value, so an amount left empty is not passed on as 0.
    const auto number = [this](const char *column) {
        const std::optional<double> n = NumberText::toNumber(valueInput(QString::fromLatin1(column))->text().trimmed());
        return n ? QVariant(*n) : QVariant();
    };
    r.horas = number("HORAS");
    r.dias = number("DIAS");
    r.perc = number("PERC");
    r.qtd = number("QTD");
    r.valor = number("VALOR");
    r.valequip = number("VALEQUIP");
    r.datIni = dateOf(m_ui.startDate);
    r.datFim = dateOf(m_ui.endDate);
    // Taken once, so that the save and the changeLogged call below carry the same author.
    const ChangeAuthor author = m_form.changeAuthor();
    std::optional<QString> logged;
    try {
        logged = saveFixedTransaction(m_form.company(), r, m_inserting, author);
    } catch (const Error &e) {
        // Nothing was written: the clerk corrects and comes back to the grid.
        Messages::error(e.message());
        setInputsEnabled(true);
        if (m_altering)
            m_ui.transaction->setEnabled(false);
        // The message text tells the cause: the two date messages lead to the start date and
        // others to the transaction number. It works only while the save raises these same
        // constants.
        refocus(e.message() == kMsgLimiteDatas || e.message() == kMsgDataInvalida ? m_ui.startDate : m_ui.transaction);
        return;
    }
    // Cleared before reading again, so that the cursor moves this causes can refill the inputs.
    m_inserting = m_altering = false;
    reopen(r.trsnro);
    showSelectedRow();
    m_form.changeLogged(logged, author, r.estabel, r.codigo);
}

// The buttons for inserting, altering and removing stay off until the grid is entered again.
// During an alteration the transaction number remains locked.
void FixedTransactionsPage::leaveGrid()
{
    if (!m_altering)
        m_ui.transaction->setEnabled(true);
    setBrowseButtons(false);
}

void FixedTransactionsPage::removeTransaction()
{
    if (m_inserting || m_altering)
        return;
    Dataset &ds = DTFILES().FUNCFIXAS;
    if (!ds.isOpen() || ds.isEmpty() || ds.value(QStringLiteral("TRSNRO")).toInt() <= 0) {
        m_ui.grid->setFocus(Qt::OtherFocusReason);
        return;
    }
    int estabel = 0, codigo = 0;
    // The row's own key is compared with the shown employee, so a list read for someone else
    // deletes nothing.
    if (!m_form.shownEmployee(&estabel, &codigo) || ds.value(QStringLiteral("ESTABEL")).toInt() != estabel
        || ds.value(QStringLiteral("CODIGO")).toInt() != codigo)
        return;
    if (!Messages::confirm(QStringLiteral("ELIMINAÇÃO TRANSACÇÃO !!! Confirma ?")))
        return;
    const int trsnro = ds.value(QStringLiteral("TRSNRO")).toInt();
    const ChangeAuthor author = m_form.changeAuthor();
    std::optional<QString> logged;
    try {
        // The log result comes back through a pointer, so whatever it was given before an
        // exception is kept and still reaches changeLogged below.
        deleteFixedTransaction(m_form.company(), estabel, codigo, trsnro, author, &logged);
    } catch (const Error &e) {
        Messages::error(e.message());
    }
    // Reached after a failed deletion as well, so the grid shows what is stored now and not what
    // was expected.
    m_transaction = 0;
    reopen(0);
    showSelectedRow();
    m_form.changeLogged(logged, author, estabel, codigo);
}

// Drops the edit without writing. The flags must be cleared before the grid takes the focus:
// showSelectedRow has by then put a row's number into m_transaction, and enterGrid would save if a
// flag were still set.
void FixedTransactionsPage::cancelChanges()
{
    m_transaction = 0;
    m_inserting = m_altering = false;
    setInputsEnabled(false);
    m_ui.transaction->setEnabled(true);
    showSelectedRow();
    m_ui.grid->setFocus(Qt::OtherFocusReason);
    setBrowseButtons(true);
}

// The table is closed before its own form is run and opened again when run returns, so that
// changes made there are read. showTransaction then renews the calculation code of the current
// number.
void FixedTransactionsPage::openTransactions()
{
    const QString command = QStringLiteral("TAB019");
    if (!transactionsFormAllowed())
        return;
    Dataset &t = DTTABELAS().TRANS;
    t.close();
    CommandRegistry::instance().run(command, &m_form);
    try {
        t.open();
    } catch (const Error &e) {
        Messages::error(e.message());
    }
    showTransaction();
}

// Offers the transaction table in a search dialog, with all rows copied as texts. Cancelling or an
// empty choice leaves the input untouched.
void FixedTransactionsPage::pickTransaction()
{
    Dataset &t = DTTABELAS().TRANS;
    if (!t.isOpen())
        t.open();
    QList<QStringList> rows;
    for (int r = 0; r < t.recordCount(); ++r) {
        QStringList row;
        for (const char *c : {"CODIGO", "DESCRED", "TIPO", "CALCULO", "PERC", "VALFIXO"})
            row << t.text(r, t.fieldIndex(QString::fromLatin1(c)));
        rows << row;
    }
    bool cancelled = false;
    const QString code =
        LookupDialog::pick(m_widget, QStringLiteral("Localizar"),
                           {QStringLiteral("Trans.Nº"), QStringLiteral("Desc.Reduz."), QStringLiteral("Tipo"),
                            QStringLiteral("Calc."), QStringLiteral("( % )"), QStringLiteral("Valor Fixo")},
                           rows, 0, m_ui.transaction->text(), &cancelled);
    if (cancelled || code.isEmpty())
        return;
    m_ui.transaction->setText(code);
    // The calculation code shows at once, but the full check of an insertion still comes when the
    // focus leaves the input, in leaveTransaction.
    m_transaction = code.toInt();
    showTransaction();
}

// Turns focus changes into the steps of the page: entering or leaving the grid, and leaving the
// transaction number or the end date. The event is then passed on, so the widgets react to it as
// usual.
bool FixedTransactionsPage::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::FocusIn && event->type() != QEvent::FocusOut)
        return QObject::eventFilter(watched, event);
    // A focus change that focusMovesWithin turns down has no effect here: no save, no check and no
    // recolouring.
    if (!focusMovesWithin(watched, event))
        return QObject::eventFilter(watched, event);
    const bool in = event->type() == QEvent::FocusIn;
    if (watched == m_ui.grid) {
        // The steps show messages and move the focus, which brings new focus events in here. While
        // m_busy is set these pass without starting a second step inside the first.
        if (!m_busy) {
            m_busy = true;
            if (in)
                enterGrid();
            else
                leaveGrid();
            m_busy = false;
        }
        return QObject::eventFilter(watched, event);
    }
    auto *e = qobject_cast<QLineEdit *>(watched);
    // Colours follow the focus even while m_busy is set, so a move made by the code does not leave
    // the wrong caption lit.
    paintCaption(m_captions.value(e), in ? focusColour() : windowColour());
    if (!in && !m_busy) {
        m_busy = true;
        if (e == m_ui.transaction)
            leaveTransaction();
        else if (e == m_ui.endDate)
            leaveEndDate();
        m_busy = false;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace zz::employees
