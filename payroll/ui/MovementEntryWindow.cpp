/*
 * Takes an employee's movements one at a time: date, employee, transaction, year, values,
 * confirmation. There is no save button: FieldWatch reports a field entered or left, and fieldLeft
 * passes it to a handler that checks it, loads what depends on it or sends the focus back. m_date,
 * m_employee and m_trans hold what has been accepted and together make the movement's key; an
 * empty optional means that step must be done again. Leaving the confirmation box with S runs
 * writeMovement, which stores the entry and returns to the transaction for the next one. The upper
 * grid follows the employee and date, the lower one the row selected in the upper.
 */
#include "payroll/ui/MovementEntryWindow.h"

#include "data/DataModules.h"
#include "data/Database.h"
#include "data/Session.h"
#include "data/UnitDtDatabase.h"
#include "payroll/store/MovementImportStore.h"
#include "payroll/store/PayrollLookupsStore.h"
#include "payroll/store/ReceiptRunStore.h"
#include "payroll/ui/AnomalyCalendarWindow.h"
#include "payroll/ui/MovementImportWindow.h"
#include "platform/DateText.h"
#include "platform/Error.h"
#include "platform/FocusMove.h"
#include "platform/Format.h"
#include "platform/Messages.h"
#include "platform/NumberText.h"
#include "shell/core/CommandRegistry.h"
#include "shell/jobs/Rights.h"
#include "shell/ui/EmployeePhoto.h"
#include "shell/ui/FieldWatch.h"
#include "shell/ui/LookupDialog.h"
#include "shell/ui/TypedInputs.h"

#include <QAction>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <limits>

namespace zz {

using namespace payroll;

namespace {
const QString kDateFormat = QStringLiteral("dd/MM/yyyy");
const QString kHintDate = QStringLiteral("«F1» Importar Movimentos de Excel");
const QString kHintEmployee = QStringLiteral("«INSERT» Busca Numérica, «CTRL+INSERT» Busca Alfa, «F1» Alterar Data");
const QString kHintTransaction =
    QStringLiteral("Tecla «INS» Todas as Transacções, «F2» Só Faltas,  «F3» Só Horas Extra, «F1» Alterar Func.");
const QString kHintMapCxa = QStringLiteral("Tecla «F7» Cancelar, , «F2» Calendário");
const QString kHintValue = QStringLiteral("Tecla «F7» Cancelar ...");

QTableWidget *makeGrid(QWidget *parent, const QString &name, const QStringList &headers)
{
    auto *g = new QTableWidget(0, static_cast<int>(headers.size()), parent);
    g->setObjectName(name);
    g->setHorizontalHeaderLabels(headers);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    // Without focus, a click on a row still selects it but does not count as leaving the field
    // being typed, so no check runs.
    g->setFocusPolicy(Qt::NoFocus);
    g->verticalHeader()->hide();
    return g;
}

// Cells beyond the grid's columns are dropped. setItem hands the new item to the table, which
// deletes the one it replaces. The current row survives a refill when the new count still reaches
// it.
void fillGrid(QTableWidget *g, const QList<QStringList> &rows)
{
    g->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows.at(r).size() && c < g->columnCount(); ++c)
            g->setItem(r, c, new QTableWidgetItem(rows.at(r).at(c)));
    g->resizeColumnsToContents();
}

QString plain(double v) { return Format::plain(v); }
} // namespace

MovementEntryWindow::MovementEntryWindow(Database &company, QWidget *owner) : SystemForm(owner), m_company(company)
{
    setObjectName(QStringLiteral("TSALF040"));
    setWindowTitle(QStringLiteral("Recolha de Movimentos"));
    // Made before the fields, because addField registers each one with it. The casts in the two
    // handlers hold as long as what is added to the watch is a QLineEdit, as addField ensures.
    m_watch = new FieldWatch(this);
    m_watch->onEntered([this](QWidget *f) { fieldEntered(static_cast<QLineEdit *>(f)); });
    m_watch->onLeft([this](QWidget *f) { fieldLeft(static_cast<QLineEdit *>(f)); });

    auto *outer = new QVBoxLayout(body());
    auto *top = new QHBoxLayout;
    outer->addLayout(top);
    auto *grid = new QGridLayout;
    top->addLayout(grid, 1);
    m_ui.photo = new QLabel(body());
    m_ui.photo->setObjectName(QStringLiteral("Foto"));
    m_ui.photo->setFixedSize(120, 150);
    m_ui.photo->setFrameShape(QFrame::Box);
    top->addWidget(m_ui.photo);

    m_ui.processingDate = new DateInput(body());
    addField(0, 0, QStringLiteral("Data Process. : "), m_ui.processingDate, QStringLiteral("Edit_DataProc"));
    m_ui.systemDate = new QPushButton(QStringLiteral("&D"), body());
    m_ui.systemDate->setObjectName(QStringLiteral("BotData"));
    grid->addWidget(m_ui.systemDate, 0, 2);
    m_ui.establishment = new QLineEdit(body());
    m_ui.establishment->setReadOnly(true);
    // Shown, not typed: showEmployee and the look-ups fill it, and it stays out of the tab order.
    m_ui.establishment->setFocusPolicy(Qt::NoFocus);
    addField(1, 0, QStringLiteral("Estabel. Nº : "), m_ui.establishment, QStringLiteral("Edit_Estabel"));
    m_ui.employee = new QLineEdit(body());
    addField(2, 0, QStringLiteral("Func.Nº : "), m_ui.employee, QStringLiteral("Edit_Codigo"));
    m_ui.employeeName = new QLabel(body());
    m_ui.employeeName->setObjectName(QStringLiteral("LabelNome"));
    grid->addWidget(m_ui.employeeName, 2, 2, 1, 3);
    m_ui.transaction = new QLineEdit(body());
    addField(3, 0, QStringLiteral("Transação Nº : "), m_ui.transaction, QStringLiteral("Edit_TrsNro"));
    m_ui.transactionName = new QLabel(body());
    m_ui.transactionName->setObjectName(QStringLiteral("LabelTrsDes"));
    grid->addWidget(m_ui.transactionName, 3, 2);
    m_ui.transactionType = new QLabel(body());
    m_ui.transactionType->setObjectName(QStringLiteral("LabelTipo"));
    grid->addWidget(m_ui.transactionType, 3, 3);
    m_ui.calculationName = new QLabel(body());
    m_ui.calculationName->setObjectName(QStringLiteral("LabelcalculoDes"));
    grid->addWidget(m_ui.calculationName, 4, 2, 1, 3);
    m_ui.year = new QLineEdit(body());
    m_ui.year->setMaxLength(4);
    addField(4, 0, QStringLiteral("Ano dos Rendimentos : "), m_ui.year, QStringLiteral("Edit_Ano"));
    m_ui.socialSecurityDays = new QLineEdit(body());
    addField(5, 0, QStringLiteral("Dias para efeito do Mapa da Caixa : "), m_ui.socialSecurityDays,
             QStringLiteral("Edit_MapCxaDias"), kQuantityDigits);
    m_ui.mealAllowanceDays = new QLineEdit(body());
    addField(6, 0, QStringLiteral("Dias a Deduzir Subs.Alimentação : "), m_ui.mealAllowanceDays,
             QStringLiteral("Edit_SubAlim"), kQuantityDigits);
    m_ui.hours = new QLineEdit(body());
    addField(7, 0, QStringLiteral("Nº Horas : "), m_ui.hours, QStringLiteral("Edit_Horas"), kQuantityDigits);
    m_ui.days = new QLineEdit(body());
    addField(7, 2, QStringLiteral("Nº Dias : "), m_ui.days, QStringLiteral("Edit_Dias"), kQuantityDigits);
    m_ui.percentage = new QLineEdit(body());
    addField(8, 0, QStringLiteral("( % ) : "), m_ui.percentage, QStringLiteral("Edit_Perc"), kQuantityDigits);
    m_ui.quantity = new QLineEdit(body());
    addField(8, 2, QStringLiteral("Quantidade : "), m_ui.quantity, QStringLiteral("Edit_Qtd"), kQuantityDigits);
    m_ui.value = new QLineEdit(body());
    addField(9, 0, QStringLiteral("Valor : "), m_ui.value, QStringLiteral("Edit_Valor"), kValueDigits);
    m_ui.confirm = new QLineEdit(body());
    // confirmLeft compares with a capital S and N, so a small letter typed here has to be raised
    // first.
    setUpperCase(m_ui.confirm);
    addField(10, 0, QStringLiteral("Confirma ? "), m_ui.confirm, QStringLiteral("Edit_Confirma"), 1);

    // Popup commands and their keys.
    addShortcut(m_ui.processingDate, QStringLiteral("Importar do Excel"), QKeySequence(Qt::Key_F1),
                [this] { importFromSheet(); });
    addShortcut(m_ui.employee, QStringLiteral("&Procura Numérica"), QKeySequence(Qt::Key_Insert),
                [this] { lookUpEmployeeByNumber(); });
    addShortcut(m_ui.employee, QStringLiteral("&Procura Alfabética"), QKeySequence(Qt::CTRL | Qt::Key_Insert),
                [this] { lookUpEmployeeByName(); });
    addShortcut(m_ui.employee, QStringLiteral("Alterar a Data de Processamento"), QKeySequence(Qt::Key_F1),
                [this] { changeDate(); });
    addShortcut(m_ui.transaction, QStringLiteral("&Procurar Todas"), QKeySequence(Qt::Key_Insert),
                [this] { lookUpTransaction({}); });
    addShortcut(m_ui.transaction, QStringLiteral("Procurar Faltas"), QKeySequence(Qt::Key_F2), [this] {
        lookUpTransaction({QStringLiteral("FI"), QStringLiteral("FJ")});
    });
    addShortcut(m_ui.transaction, QStringLiteral("Procurar Extras"), QKeySequence(Qt::Key_F3),
                [this] { lookUpTransaction({QStringLiteral("EX")}); });
    addShortcut(m_ui.transaction, QStringLiteral("Alteração de  Funcionário"), QKeySequence(Qt::Key_F1),
                [this] { changeEmployee(); });
    // The confirmation box is not in this list; there an N takes the clerk back to the values
    // instead.
    for (QLineEdit *f : {m_ui.year, m_ui.socialSecurityDays, m_ui.mealAllowanceDays, m_ui.hours, m_ui.days,
                         m_ui.percentage, m_ui.quantity, m_ui.value})
        addShortcut(f, QStringLiteral("&Cancelar"), QKeySequence(Qt::Key_F7), [this] { cancelMovement(); });

    auto *gridTitle = new QLabel(QStringLiteral("Movimentos Mensais"), body());
    outer->addWidget(gridTitle);
    m_ui.movements = makeGrid(
        body(), QStringLiteral("DbGrid1"),
        {QStringLiteral("DATAPROC"), QStringLiteral("Est."), QStringLiteral("CODIGO"), QStringLiteral("TRSNRO"),
         QStringLiteral("DESCRED"), QStringLiteral("CALCULO"), QStringLiteral("T"), QStringLiteral("Dias S.Alim"),
         QStringLiteral("C"), QStringLiteral("I"), QStringLiteral("S"), QStringLiteral("Horas"), QStringLiteral("Dias"),
         QStringLiteral("( % )"), QStringLiteral("Qtd."), QStringLiteral("VALOR"), QStringLiteral("M")});
    outer->addWidget(m_ui.movements, 2);
    m_ui.dayRows = makeGrid(body(), QStringLiteral("DbGrid2"),
                            {QStringLiteral("Dia"), QStringLiteral("Movimento"), QStringLiteral("Nº Horas"),
                             QStringLiteral("%"), QStringLiteral("Qtd")});
    outer->addWidget(m_ui.dayRows, 1);
    // This fires as well when transactionLeft or writeMovement sets the current cell, which is how
    // the day grid follows the movement they select.
    connect(m_ui.movements, &QTableWidget::currentCellChanged, this, [this] { reloadDays(); });

    auto *buttons = new QHBoxLayout;
    m_ui.transactions = new QPushButton(QStringLiteral("Transacções"), body());
    m_ui.transactions->setObjectName(QStringLiteral("BotTransaccao"));
    m_ui.importSheet = new QPushButton(QStringLiteral("&Importar"), body());
    m_ui.importSheet->setObjectName(QStringLiteral("BotExcel"));
    m_ui.remove = new QPushButton(QStringLiteral("&Eliminar"), body());
    m_ui.remove->setObjectName(QStringLiteral("BotDelete"));
    m_ui.close = new QPushButton(QStringLiteral("&Terminar"), body());
    m_ui.close->setObjectName(QStringLiteral("BitTerminar"));
    buttons->addWidget(m_ui.transactions);
    buttons->addWidget(m_ui.importSheet);
    buttons->addStretch(1);
    buttons->addWidget(m_ui.remove);
    buttons->addWidget(m_ui.close);
    outer->addLayout(buttons);
    // Buttons take no focus, so pressing one is no leaving of the field being typed.
    for (QPushButton *b : {m_ui.systemDate, m_ui.transactions, m_ui.importSheet, m_ui.remove, m_ui.close})
        b->setFocusPolicy(Qt::NoFocus);

    m_ui.status = addStatusPanel();

    connect(m_ui.systemDate, &QPushButton::clicked, this, &MovementEntryWindow::useSystemDate);
    connect(m_ui.remove, &QPushButton::clicked, this, &MovementEntryWindow::removeMovement);
    connect(m_ui.transactions, &QPushButton::clicked, this, &MovementEntryWindow::openTransactions);
    connect(m_ui.importSheet, &QPushButton::clicked, this, &MovementEntryWindow::importFromSheet);
    markWayOut(m_ui.close);
    connect(m_ui.close, &QPushButton::clicked, this, &MovementEntryWindow::closeWindow);
    resize(860, 640);
}

MovementEntryWindow::~MovementEntryWindow() = default;

QLabel *MovementEntryWindow::addField(int row, int column, const QString &caption, QLineEdit *edit, const QString &name,
                                      int maxLength)
{
    // The grid is found by position: the first item of the body's layout is the top row, and that
    // row's first item is the grid. Anything placed ahead of either would make these casts treat
    // another object as the grid.
    auto *grid = static_cast<QGridLayout *>(
        static_cast<QHBoxLayout *>(static_cast<QVBoxLayout *>(body()->layout())->itemAt(0)->layout())
            ->itemAt(0)
            ->layout());
    auto *label = new QLabel(caption, body());
    // Drops the five characters of "Edit_", so Edit_Horas gets Label_Horas.
    label->setObjectName(QStringLiteral("Label_") + name.mid(5));
    label->setAutoFillBackground(true);
    label->setBuddy(edit);
    edit->setObjectName(name);
    // A length of 0 or less leaves the edit's own limit, such as the 4 set on the year beforehand.
    if (maxLength > 0)
        edit->setMaxLength(maxLength);
    grid->addWidget(label, row, column);
    grid->addWidget(edit, row, column + 1);
    // A field not registered here would reach neither fieldEntered nor fieldLeft.
    m_watch->add(edit, label);
    return label;
}

void MovementEntryWindow::addShortcut(QLineEdit *field, const QString &text, const QKeySequence &key,
                                      std::function<void()> handler)
{
    field->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *a = new QAction(text, field);
    a->setShortcut(key);
    // The key works while this field has the focus. That lets F1 import on the date, go back to
    // the date on the employee, and go back to the employee on the transaction.
    a->setShortcutContext(Qt::WidgetShortcut);
    field->addAction(a);
    connect(a, &QAction::triggered, this, [handler = std::move(handler)] { handler(); });
}

void MovementEntryWindow::FormShow()
{
    const Session &s = session();
    // The transactions window, when it exists and the user may open it.
    m_ui.transactions->setVisible(transactionsFormAllowed());
    const RightsFlags rights =
        ReadAcessosUtil(QStringLiteral("Processamentos"), QStringLiteral("Recolha de Movimentos"),
                        {QStringLiteral("ACEDER"), QStringLiteral("INSERIR"), QStringLiteral("ELIMINAR"),
                         QStringLiteral("IMPRIMIR"), QStringLiteral("IMPORTAR")});
    // Visibility carries the right and the enabled state carries the moment. importFromSheet
    // relies on this and reads the button's visibility as the permission.
    m_ui.remove->setVisible(rights.value(QStringLiteral("ELIMINAR")) == QLatin1String("S"));
    m_ui.importSheet->setVisible(rights.value(QStringLiteral("IMPORTAR")) == QLatin1String("S"));
    // Kept for writeMovement: a user without it can still look through movements and is stopped at
    // the point of storing.
    m_insert = rights.value(QStringLiteral("INSERIR"));
    // Until a look-up chooses an establishment, showEmployee passes checkEmployee an empty one.
    m_establishment.reset();
    try {
        const std::optional<YearParameters> p = readYearParameters(m_company, s.AnoTrabalho);
        // The open month is needed to check the processing date, so without the year's parameters
        // the window goes no further and the watch stays off.
        if (!p)
            return parGerMissing(this);
        m_openMonth = p->ultMes;
        m_photoFolder = yearPhotoFolder(m_company, s.AnoTrabalho).toString();
    } catch (const Error &e) {
        Messages::error(e.message());
        // Queued, so the dialog is rejected after the show has run its course rather than in the
        // middle of it.
        QTimer::singleShot(0, this, &QDialog::reject);
        return;
    }
    // The values stay shut until a transaction and a year are in; enableValueFields then opens
    // those that apply.
    setValueFieldsEnabled(false);
    m_ui.socialSecurityDays->setEnabled(false);
    m_ui.mealAllowanceDays->setEnabled(false);
    m_ui.remove->setEnabled(false);
    m_ui.importSheet->setEnabled(false); // until the date field has the focus
    m_ui.processingDate->setText(s.DataProc.date().toString(kDateFormat));
    // Switched on after the set-up above, so that it raises no field events, and before the focus
    // is set, so that arriving at the date counts as entering it and enables the import button.
    m_watch->setActive(true);
    m_ui.processingDate->setFocus(Qt::OtherFocusReason);
}

void MovementEntryWindow::closeEvent(QCloseEvent *e)
{
    // Closing takes the focus from the current field. With the watch still on, that would run the
    // field's checks, and from a confirmation box holding S it would store the movement.
    m_watch->setActive(false);
    SystemForm::closeEvent(e);
}

void MovementEntryWindow::setStatus(const QString &text) { m_ui.status->setText(text); }

// Going back to the employee or the transaction wipes the texts that hung on the old choice and
// disables Eliminar until transactionLeft finds a stored movement again. The confirmation box sets
// no hint of its own.
void MovementEntryWindow::fieldEntered(QLineEdit *field)
{
    if (field == m_ui.processingDate) {
        setStatus(kHintDate);
        m_ui.importSheet->setEnabled(true);
        m_ui.photo->clear();
    } else if (field == m_ui.employee) {
        setStatus(kHintEmployee);
        m_ui.transactionName->clear();
        m_ui.transactionType->clear();
        m_ui.calculationName->clear();
        m_ui.remove->setEnabled(false);
    } else if (field == m_ui.transaction) {
        setStatus(kHintTransaction);
        m_ui.transactionName->clear();
        m_ui.transactionType->clear();
        m_ui.calculationName->clear();
        m_ui.remove->setEnabled(false);
        // The old calculation's fields must not stay open for a new transaction; yearLeft opens
        // the right ones.
        setValueFieldsEnabled(false);
    } else if (field == m_ui.socialSecurityDays) {
        setStatus(kHintMapCxa);
    } else if (field != m_ui.confirm) {
        setStatus(kHintValue);
    }
}

// Sends the field to its handler. What is left over at the end are the value fields, which share
// valueLeft.
void MovementEntryWindow::fieldLeft(QLineEdit *field)
{
    if (field == m_ui.processingDate) {
        m_ui.importSheet->setEnabled(false);
        return dateLeft();
    }
    if (field == m_ui.employee)
        return employeeLeft();
    if (field == m_ui.transaction) {
        transactionLeft();
        setStatus(QString());
        return;
    }
    if (field == m_ui.year) {
        setStatus(QString());
        return yearLeft();
    }
    if (field == m_ui.confirm)
        return confirmLeft();
    setStatus(QString());
    valueLeft(field);
}

// Tells empty from wrong: an empty box gives 0, text that is no number gives no value, and
// writeMovement refuses the latter.
std::optional<double> MovementEntryWindow::number(QLineEdit *field)
{
    const QString t = field->text().trimmed();
    if (t.isEmpty())
        return 0.0;
    return NumberText::toNumber(t);
}

// A part not yet accepted is given as 0, so the key names a real movement when both optionals are
// set. Once m_trans has been let go, use m_locatedKey instead.
MovementKey MovementEntryWindow::currentKey() const
{
    return MovementKey{m_date, m_employee ? m_employee->estabel : 0, m_employee ? m_employee->codigo : 0,
                       m_trans ? m_trans->codigo : 0};
}

void MovementEntryWindow::dateLeft()
{
    // Text that is not a date goes to the check as a null QDate.
    const QDate d = DateText::toDate(m_ui.processingDate->text()).value_or(QDate());
    const QString refused = checkProcessingDate(d, session().AnoTrabalho, m_openMonth);
    if (!refused.isEmpty())
        return m_watch->refuse(m_ui.processingDate, refused);
    // m_date keeps the last accepted date when a new one is refused. Leaving the field with the
    // same date reads nothing again.
    if (d != m_date) {
        m_date = d;
        reloadMovements();
    }
}

void MovementEntryWindow::employeeLeft()
{
    const QString t = m_ui.employee->text().trimmed();
    // Leaving the box empty is the way back to the date, so it gives no message.
    if (t.isEmpty())
        return m_watch->refocus(m_ui.processingDate);
    const std::optional<qint64> n = NumberText::toWhole(t);
    // The upper bound is tested before the cast: 3000000000 is a whole number but does not fit an
    // int.
    if (!n || *n <= 0 || *n > std::numeric_limits<int>::max())
        return m_watch->refuse(m_ui.employee, QStringLiteral("Código de Funcionário Inválido !!!"));
    // showEmployee has already told the clerk why, so the field is focused again without a second
    // message.
    if (!showEmployee(static_cast<int>(*n)))
        m_watch->refocus(m_ui.employee);
}

bool MovementEntryWindow::showEmployee(int codigo)
{
    EmployeeInfo e;
    const QString refused = checkEmployee(m_company, m_establishment, codigo, &e);
    // Let go before the outcome is looked at, so that a refused number leaves no employee set and
    // the reload below empties the grids instead of showing the previous one's movements.
    m_employee.reset();
    // A refusal can come with e filled in, which a nonzero codigo shows; the name then appears
    // beside the message.
    if (refused.isEmpty() || e.codigo != 0)
        m_ui.employeeName->setText(e.nome);
    if (!refused.isEmpty()) {
        Messages::error(refused);
        reloadMovements();
        return false;
    }
    m_employee = e;
    m_ui.establishment->setText(QString::number(e.estabel));
    showEmployeePhoto(m_ui.photo, m_photoFolder, e.nomeFoto);
    reloadMovements();
    // A starting value: transactionLeft replaces it with the year of a stored movement.
    m_ui.year->setText(session().AnoTrabalho);
    return true;
}

// The two day counts for Mapa da Caixa and Subs.Alimentação are not touched here; FormShow
// disables them and enableValueFields sets them by transaction.
void MovementEntryWindow::setValueFieldsEnabled(bool on)
{
    for (QLineEdit *f : {m_ui.hours, m_ui.days, m_ui.percentage, m_ui.quantity, m_ui.value})
        f->setEnabled(on);
}

// Disabled fields are cleared too, because writeMovement stores what they show. The confirmation
// box is preset to S, so simply passing through it stores the movement.
void MovementEntryWindow::clearValueFields()
{
    for (QLineEdit *f : {m_ui.socialSecurityDays, m_ui.mealAllowanceDays, m_ui.hours, m_ui.days, m_ui.percentage,
                         m_ui.quantity, m_ui.value})
        f->clear();
    m_ui.confirm->setText(QStringLiteral("S"));
}

// Fills the entry in layers, a later one overwriting an earlier: the transaction's fixed value,
// then the stored movement, then the sums of the day register. With a fixed value of 50 and a
// stored one of 80, the box ends up showing 80.
void MovementEntryWindow::transactionLeft()
{
    const QString t = m_ui.transaction->text().trimmed();
    if (t.isEmpty())
        return m_watch->refocus(m_ui.employee);
    if (!m_employee)
        return m_watch->refocus(m_ui.employee);
    const std::optional<qint64> n = NumberText::toWhole(t);
    if (!n || *n <= 0 || *n > 32767)
        return m_watch->refuse(m_ui.transaction, QStringLiteral("Código de Transacção Inválido !!!"));
    clearValueFields();
    // Reset before the reads, so that a refused or new transaction does not leave removeMovement
    // holding the movement found before.
    m_located = false;
    m_trans = readTransaction(m_company, static_cast<int>(*n));
    if (!m_trans)
        return m_watch->refuse(m_ui.transaction, QStringLiteral("Transaccao Inexistente !!!"));
    m_ui.transactionName->setText(m_trans->descred);
    // A fixed value of 0 means there is none, and the box stays empty for the clerk to fill.
    if (m_trans->valFixo != 0)
        m_ui.value->setText(plain(m_trans->valFixo));
    m_ui.transactionType->setText(typeWord(m_trans->tipo));
    const CalcCode *code = calcCode(m_trans->calculo);
    m_ui.calculationName->setText(code ? code->caption : QString());

    const MovementKey key = currentKey();
    const std::optional<MovementRow> m = readMovement(m_company, key);
    if (m) {
        m_located = true;
        // Kept apart from currentKey because a processed movement lets m_trans go below, which
        // would turn the key's transaction into 0.
        m_locatedKey = key;
        m_ui.remove->setEnabled(true);
        m_ui.socialSecurityDays->setText(QString::number(m->mapCxaDias));
        m_ui.mealAllowanceDays->setText(QString::number(m->subAlim));
        m_ui.hours->setText(plain(m->horas));
        m_ui.days->setText(plain(m->dias));
        m_ui.percentage->setText(plain(m->perc));
        m_ui.quantity->setText(plain(m->qtd));
        m_ui.value->setText(plain(m->valor));
        m_ui.year->setText(m->ano);
        // The grid holds this employee's movements of this date, so the transaction number in
        // column 3 is enough to find the row. Making it current also loads its days.
        for (int r = 0; r < m_ui.movements->rowCount(); ++r) {
            if (m_ui.movements->item(r, 3) && m_ui.movements->item(r, 3)->text() == QString::number(key.trsnro))
                m_ui.movements->setCurrentCell(r, 0);
        }
        if (m->processed()) {
            // With no transaction set, yearLeft, valueLeft and writeMovement have nothing to work
            // on, so a processed movement cannot be changed. m_located stays true for
            // removeMovement.
            m_trans.reset();
            return m_watch->refuse(m_ui.transaction, kMsgNaoPodeAlterar);
        }
    } else {
        m_ui.year->setText(session().AnoTrabalho);
    }

    if (m_trans->detDias == QLatin1String("S")) {
        // The weekly hours and days as they are now.
        if (std::optional<EmployeeInfo> now = readEmployee(m_company, m_employee->estabel, m_employee->codigo))
            m_employee = *now;
        const double perDay = hoursPerDay(*m_employee);
        if (perDay == 0) {
            Messages::error(QStringLiteral("Nº de Horas Diárias Errado"));
            return;
        }
        DaySums sums;
        // When m_dayRegister is set it supplies the sums and the calendar window is not opened.
        if (m_dayRegister) {
            sums = m_dayRegister(key, *m_trans, *m_employee, perDay);
        } else {
            AnomalyCalendarWindow reg(m_company, key, *m_trans, *m_employee, perDay, session().AnoTrabalho,
                                      m_photoFolder, this);
            // exec returns once the calendar is closed; the sums are then read while the window
            // object still exists.
            reg.exec();
            sums = reg.sums();
        }
        // The day rows may have changed in the calendar while the selected movement stayed the
        // same, so no cell change would refresh them.
        reloadDays();
        // A sum of 0 leaves what was loaded. With 8 stored hours and sums of 0 hours and 2 days,
        // the boxes show 8 and 2.
        if (sums.horas != 0)
            m_ui.hours->setText(plain(sums.horas));
        if (sums.dias != 0)
            m_ui.days->setText(plain(sums.dias));
        if (sums.perc != 0)
            m_ui.percentage->setText(plain(sums.perc));
        if (sums.qtd != 0)
            m_ui.quantity->setText(plain(sums.qtd));
    }
}

// The values open here rather than in transactionLeft, so the year is settled first. A missing
// transaction or an empty year sends the clerk back to the transaction.
void MovementEntryWindow::yearLeft()
{
    if (!m_trans)
        return m_watch->refocus(m_ui.transaction);
    if (m_ui.year->text().trimmed().isEmpty()) {
        Messages::beep();
        return m_watch->refocus(m_ui.transaction);
    }
    enableValueFields();
}

void MovementEntryWindow::enableValueFields()
{
    const CalcCode *code = calcCode(m_trans->calculo);
    // With a calculation that calcCode does not know, the five fields stay as entering the
    // transaction left them, disabled.
    if (code) {
        m_ui.hours->setEnabled(code->horas);
        m_ui.days->setEnabled(code->dias);
        m_ui.percentage->setEnabled(code->perc);
        m_ui.quantity->setEnabled(code->qtd);
        m_ui.value->setEnabled(code->valor);
    }
    const QString natRem = m_trans->natRem;
    m_ui.socialSecurityDays->setEnabled(natRem == QLatin1String("P") || natRem == QLatin1String("0")
                                        || natRem == QLatin1String("2"));
    m_ui.mealAllowanceDays->setEnabled(m_trans->subAlim == QLatin1String("S"));
    // Takes the first open field in screen order: if both day counts are shut and the calculation
    // opens days and value, the focus goes to days.
    QLineEdit *first = nullptr;
    for (QLineEdit *f : {m_ui.socialSecurityDays, m_ui.mealAllowanceDays, m_ui.hours, m_ui.days, m_ui.percentage,
                         m_ui.quantity, m_ui.value}) {
        if (f->isEnabled()) {
            first = f;
            break;
        }
    }
    // The fields were still disabled when Tab picked the next widget, so the focus has to be moved
    // by hand. With none open, the confirmation box is next.
    m_watch->refocus(first ? first : m_ui.confirm);
}

// Serves the N of the confirmation box. Unlike enableValueFields it passes over the two day
// counts, so the clerk returns to hours, days, percentage, quantity or value.
QLineEdit *MovementEntryWindow::firstEnabledValueField() const
{
    for (QLineEdit *f : {m_ui.hours, m_ui.days, m_ui.percentage, m_ui.quantity, m_ui.value})
        if (f->isEnabled())
            return f;
    return m_ui.confirm;
}

void MovementEntryWindow::valueLeft(QLineEdit *field)
{
    if (!m_trans)
        return;
    const QString t = field->text().trimmed();
    // These three may stay blank and are stored as 0. Another value field left blank gives up the
    // entry and returns to the transaction.
    const bool mayBeEmpty =
        field == m_ui.percentage || field == m_ui.socialSecurityDays || field == m_ui.mealAllowanceDays;
    if (t.isEmpty()) {
        if (mayBeEmpty)
            return;
        Messages::beep();
        return m_watch->refocus(m_ui.transaction);
    }
    // The two day counts are stored as integers, so two and a half is refused there but accepted
    // in the days field.
    const bool whole = field == m_ui.socialSecurityDays || field == m_ui.mealAllowanceDays;
    const bool ok = whole ? NumberText::toWhole(t).has_value() : NumberText::toNumber(t).has_value();
    if (!ok)
        m_watch->refuse(field, QStringLiteral("'%1' não é um número válido").arg(t));
}

void MovementEntryWindow::confirmLeft()
{
    const QString t = m_ui.confirm->text().trimmed();
    if (t == QLatin1String("N"))
        return m_watch->refocus(firstEnabledValueField());
    if (t != QLatin1String("S")) {
        Messages::beep();
        return m_watch->refocus(m_ui.confirm);
    }
    writeMovement();
}

void MovementEntryWindow::writeMovement()
{
    // The confirmation box can be left with its preset S when no transaction has been accepted,
    // and there is then nothing to store.
    if (!m_trans || !m_employee)
        return m_watch->refocus(m_ui.transaction);
    if (m_insert != QLatin1String("S"))
        return m_watch->refuse(m_ui.transaction, QStringLiteral("Sem permissão para gravar movimentos"));
    EntryValues v;
    v.ano = m_ui.year->text().trimmed();
    // Every field counts, enabled or not: a fixed value or a sum shown in a disabled field is stored too.
    const std::optional<qint64> mapCxa = m_ui.socialSecurityDays->text().trimmed().isEmpty()
                                             ? std::optional<qint64>(0)
                                             : NumberText::toWhole(m_ui.socialSecurityDays->text());
    const std::optional<qint64> subAlim = m_ui.mealAllowanceDays->text().trimmed().isEmpty()
                                              ? std::optional<qint64>(0)
                                              : NumberText::toWhole(m_ui.mealAllowanceDays->text());
    // The range is tested before the casts to int below. The refusal goes to the confirmation box
    // because the day fields may be disabled and could not take the focus.
    if (!mapCxa || !subAlim || *mapCxa > std::numeric_limits<int>::max() || *mapCxa < std::numeric_limits<int>::min()
        || *subAlim > std::numeric_limits<int>::max() || *subAlim < std::numeric_limits<int>::min())
        return m_watch->refuse(m_ui.confirm, QStringLiteral("Os dias têm de ser números inteiros"));
    v.mapCxaDias = static_cast<int>(*mapCxa);
    v.subAlim = static_cast<int>(*subAlim);
    struct Target
    {
        QLineEdit *field;
        double *value;
    };
    // Pairs each box with the member it fills, so one loop converts the five and stops at the
    // first that is no number. Nothing has been stored at that point.
    for (const Target &t : {Target{m_ui.hours, &v.horas}, Target{m_ui.days, &v.dias}, Target{m_ui.percentage, &v.perc},
                            Target{m_ui.quantity, &v.qtd}, Target{m_ui.value, &v.valor}}) {
        const std::optional<double> n = number(t.field);
        if (!n)
            return m_watch->refuse(t.field->isEnabled() ? t.field : m_ui.confirm,
                                   QStringLiteral("'%1' não é um número válido").arg(t.field->text().trimmed()));
        *t.value = *n;
    }
    try {
        storeEntry(m_company, currentKey(), v, session().AnoTrabalho);
    } catch (const Error &e) {
        return m_watch->refuse(m_ui.transaction, e.message());
    }
    const int trsnro = currentKey().trsnro;
    // The stored movement must be in the grid before its row can be selected; selecting it brings
    // up its days.
    reloadMovements();
    for (int r = 0; r < m_ui.movements->rowCount(); ++r) {
        if (m_ui.movements->item(r, 3) && m_ui.movements->item(r, 3)->text() == QString::number(trsnro))
            m_ui.movements->setCurrentCell(r, 0);
    }
    clearValueFields();
    m_ui.transaction->clear();
    // The date and the employee stay, so the next movement of the same employee starts at the
    // transaction.
    m_trans.reset();
    m_located = false;
    m_watch->refocus(m_ui.transaction);
}

void MovementEntryWindow::removeMovement()
{
    // A processed movement is located too (the transaction is then let go), so that the
    // clerk hears why it stays.
    if (!m_located || !m_employee)
        return;
    const MovementKey key = m_locatedKey;
    // Read again, because the movement may have been processed since it was located. That is
    // tested before the clerk is asked to confirm.
    const std::optional<MovementRow> m = readMovement(m_company, key);
    if (m && m->processed())
        return m_watch->refuse(m_ui.transaction, kMsgNaoPodeEliminar);
    if (!Messages::confirm(QStringLiteral("ELIMINAÇÃO !!! Confirma ?")))
        return;
    try {
        deleteMovement(m_company, key);
    } catch (const Error &e) {
        return m_watch->refuse(m_ui.transaction, e.message());
    }
    reloadMovements();
    clearValueFields();
    m_ui.transaction->clear();
    m_ui.year->setText(session().AnoTrabalho);
    m_trans.reset();
    m_located = false;
    m_ui.remove->setEnabled(false);
    m_ui.transaction->setEnabled(true);
    m_watch->refocus(m_ui.transaction);
}

// Drops the entry on the screen; a stored movement stays as it is.
void MovementEntryWindow::cancelMovement()
{
    clearValueFields();
    m_ui.transaction->clear();
    m_trans.reset();
    m_located = false;
    // Back to the transaction without the checks of the field being left.
    m_watch->focus(m_ui.transaction);
}

// m_establishment and its box are kept, so the next number typed is still checked against the
// establishment last picked in a look-up.
void MovementEntryWindow::clearEmployee()
{
    m_employee.reset();
    m_trans.reset();
    m_located = false;
    m_ui.employee->clear();
    m_ui.employeeName->clear();
    m_ui.photo->clear();
}

void MovementEntryWindow::changeEmployee()
{
    clearEmployee();
    m_ui.transaction->clear();
    clearValueFields();
    // With the employee gone, this empties both grids.
    reloadMovements();
    m_watch->focus(m_ui.employee);
}

void MovementEntryWindow::changeDate()
{
    // m_date stays until dateLeft accepts another. The reload is needed here because dateLeft does
    // not reload when the date turns out the same.
    clearEmployee();
    reloadMovements();
    m_watch->focus(m_ui.processingDate);
}

void MovementEntryWindow::showEmployeeFromLookup(int estabel, int codigo)
{
    // Read first, so that a row no longer found changes neither the establishment nor the box.
    if (!readEmployee(m_company, estabel, codigo))
        return;
    // Remembered so that showEmployee checks the number within the establishment of the row
    // picked. The employee itself is loaded when the field is left, as for a typed number.
    m_establishment = estabel;
    m_ui.establishment->setText(QString::number(estabel));
    m_ui.employee->setText(QString::number(codigo));
}

void MovementEntryWindow::lookUpEmployeeByNumber()
{
    LookupDialog d(QStringLiteral("Procurar ..."),
                   {QStringLiteral("Estabel.Nº"), QStringLiteral("Funcion.Nº"), QStringLiteral("Nome Funcionário"),
                    QStringLiteral("TF")},
                   activeEmployeeLookupRows(m_company, false), 1, this);
    d.exec();
    const int r = d.grid()->currentRow();
    // There is no current row, and r is -1, when the list is empty; the boxes then keep their
    // contents.
    if (r >= 0)
        showEmployeeFromLookup(d.grid()->item(r, 0)->text().toInt(), d.grid()->item(r, 1)->text().toInt());
}

// The name leads in this list, which shifts the establishment and employee numbers to columns 1
// and 2. The reads below and the 2 passed to the dialog must move together with the headings.
void MovementEntryWindow::lookUpEmployeeByName()
{
    LookupDialog d(QStringLiteral("Procurar ..."),
                   {QStringLiteral("Nome Funcionário"), QStringLiteral("Estabel.Nº"), QStringLiteral("Funcion.Nº"),
                    QStringLiteral("TF")},
                   activeEmployeeLookupRows(m_company, true), 2, this);
    d.exec();
    const int r = d.grid()->currentRow();
    if (r >= 0)
        showEmployeeFromLookup(d.grid()->item(r, 1)->text().toInt(), d.grid()->item(r, 2)->text().toInt());
}

// An empty list of families stands for all the transactions, FI and FJ for the absences, EX for
// the extra hours. The choice goes into the box and is checked when that field is left.
void MovementEntryWindow::lookUpTransaction(const QStringList &families)
{
    const QString key = LookupDialog::pick(
        this, QStringLiteral("Procurar ..."),
        {QStringLiteral("Trans.Nº"), QStringLiteral("Designação"), QStringLiteral("Tipo"), QStringLiteral("Cálculo")},
        transactionLookupRows(m_company, families), 0, m_ui.transaction->text().trimmed());
    if (!key.isEmpty())
        m_ui.transaction->setText(key);
}

void MovementEntryWindow::reloadMovements()
{
    QList<QStringList> rows;
    // Without an employee or a valid date the list stays empty, and filling the grid with it
    // clears the old rows.
    if (m_employee && m_date.isValid()) {
        // The order follows the headings given to makeGrid. The transaction number has to stay in
        // column 3, where reloadDays, transactionLeft and writeMovement read it back.
        for (const MovementRow &m : employeeMovements(m_company, m_date, m_employee->estabel, m_employee->codigo))
            rows << QStringList{Format::date(m.key.date),
                                QString::number(m.key.estabel),
                                QString::number(m.key.codigo),
                                QString::number(m.key.trsnro),
                                m.descred,
                                QString::number(m.calculo),
                                m.tipo,
                                QString::number(m.subAlim),
                                m.caixa,
                                m.irs,
                                m.sindicato,
                                plain(m.horas),
                                plain(m.dias),
                                plain(m.perc),
                                plain(m.qtd),
                                Format::money(m.valor),
                                m.tipMov};
    }
    fillGrid(m_ui.movements, rows);
    // Called directly because the current row may keep its index while its content changes, and
    // then no cell change is signalled.
    reloadDays();
}

void MovementEntryWindow::reloadDays()
{
    QList<QStringList> rows;
    const int r = m_ui.movements->currentRow();
    if (m_employee && r >= 0 && m_ui.movements->item(r, 3)) {
        // Goes by the selected row, not by m_trans, so the clerk can look at the days of another
        // movement while typing an entry.
        const MovementKey key{m_date, m_employee->estabel, m_employee->codigo,
                              m_ui.movements->item(r, 3)->text().toInt()};
        for (const DayRow &d : dayRows(m_company, key))
            rows << QStringList{QString::number(d.dia), d.descred, plain(d.horas), plain(d.perc), plain(d.qtd)};
    }
    fillGrid(m_ui.dayRows, rows);
}

void MovementEntryWindow::useSystemDate()
{
    // Sets the text alone; m_date and the grids follow when the date field is left and dateLeft
    // accepts it.
    m_ui.processingDate->setText(session().DataProc.date().toString(kDateFormat));
}

void MovementEntryWindow::closeWindow() { close(); }

void MovementEntryWindow::openTransactions()
{
    // Asked again here, as the method can be called without the button that FormShow hides.
    if (transactionsFormAllowed())
        CommandRegistry::instance().run(QStringLiteral("TAB019"), this);
}

void MovementEntryWindow::importFromSheet()
{
    // F1 on the date field leads here as well as the button, so a hidden button, meaning no right
    // to import, has to stop it too.
    if (!m_ui.importSheet->isVisible())
        return;
    const Session &s = session();
    ImportRequest rq;
    // Taken from the box and not from m_date: F1 is pressed while the date is still being typed,
    // before dateLeft has accepted it.
    rq.date = DateText::toDate(m_ui.processingDate->text()).value_or(QDate());
    rq.workingYear = s.AnoTrabalho;
    rq.openMonth = m_openMonth;
    rq.user = s.UtilActual;
    MovementImportWindow w(m_company, rq, this);
    w.exec();
    // The import may have added movements for the employee and date on the screen.
    reloadMovements();
}

namespace payroll {

void registerMovementCommands()
{
    // SALARIOS is dereferenced when the window is made, so the command can be registered before
    // that database is there.
    addFormCommand(QStringLiteral("PROC001"),
                   [](QWidget *o) -> QDialog * { return new MovementEntryWindow(*DTDATABASE().SALARIOS, o); });
}

} // namespace payroll

} // namespace zz
