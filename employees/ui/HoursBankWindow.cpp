/*
 * Registers the hours debited and credited to one employee, as a small state machine whose states
 * are Choosing, Browsing, Inserting and Altering. Leaving the employee field opens the movements
 * and moves to Browsing; inserting or altering unlocks the entry fields, and leaving the hours
 * saves after a confirmation and returns to Browsing. setState is the one place that enables and
 * disables the controls, from the state, the rights and whether there are rows. Each field's check
 * runs when the focus leaves it, so focus and state have to change in the right order: state
 * first, then focus. Entering the establishment field drops the employee and starts again.
 */
#include "employees/ui/HoursBankWindow.h"
#include "employees/store/EmployeeLookupsStore.h"

#include "data/DataModules.h"
#include "data/Database.h"
#include "data/Session.h"
#include "data/StoredRow.h"
#include "data/UnitDtDatabase.h"
#include "data/UnitDtTabelas.h"
#include "data/ui/DatasetModel.h"
#include "employees/jobs/HoursBank.h"
#include "platform/DateText.h"
#include "platform/Error.h"
#include "platform/FocusMove.h"
#include "platform/Format.h"
#include "platform/Messages.h"
#include "shell/core/CommandRegistry.h"
#include "shell/jobs/Rights.h"
#include "shell/ui/EmployeeInfoPanel.h"
#include "shell/ui/EmployeePhoto.h"
#include "shell/ui/FieldWatch.h"
#include "shell/ui/RangePanel.h"
#include "shell/ui/TypedInputs.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace zz::employees {

namespace {

// Fetches the database from the module at each call, so the module must have it set before this
// window reads anything.
Database &company() { return *DTDATABASE().SALARIOS; }

const QString kDateFormat = QStringLiteral("dd/MM/yyyy");
const QString kChapter = QStringLiteral("Banco de Horas");
const QString kProgram = QStringLiteral("Registo de Horas");

// A null sum gives an empty label, while a real zero is written as a number with two decimals, so
// "nothing to add up" and "adds up to nothing" look different.
QString sumText(const QVariant &v) { return v.isNull() ? QString() : Format::number(v.toDouble(), 2); }

QLabel *caption(QWidget *parent, const QString &text)
{
    auto *l = new QLabel(text, parent);
    l->setAutoFillBackground(true);
    return l;
}

} // namespace

HoursBankWindow::HoursBankWindow(QWidget *owner) : SystemForm(owner)
{
    setObjectName(QStringLiteral("TSALF038"));
    setWindowTitle(QStringLiteral("Registo de Banco de Horas"));
    m_watch = new FieldWatch(this);
    // Entering a key field undoes what depended on it: the establishment field clears the employee
    // and his movements, the employee field closes the movements only.
    m_watch->onEntered([this](QWidget *f) {
        if (f == m_ui.establishment) {
            statusBar()->showMessage(QStringLiteral("«INSERT» Procurar"));
            enterChoosing();
        } else if (f == m_ui.employee) {
            statusBar()->showMessage(QStringLiteral("«INSERT» Busca Numérica, «CTRL+INSERT» Busca Alfabética"));
            // Closed before showSums, which blanks the three sums when the movements are not open.
            m_movements.close();
            showSums();
        }
    });
    // The results are ignored because each check has already moved the focus or shown its message.
    // The same methods return a bool so that other code, such as chooseCredit, can act on the
    // outcome.
    m_watch->onLeft([this](QWidget *f) {
        if (f == m_ui.establishment)
            leaveEstablishment();
        else if (f == m_ui.employee)
            leaveEmployee();
        else if (f == m_ui.type)
            leaveType();
        else if (f == m_ui.date)
            leaveDate();
        else if (f == m_ui.hours)
            leaveHours();
    });

    auto *outer = new QHBoxLayout(body());
    auto *left = new QVBoxLayout;
    outer->addLayout(left, 3);
    auto *keys = new QGridLayout;
    left->addLayout(keys);
    QLabel *capEst = caption(body(), QStringLiteral("Estabelecimento : "));
    m_ui.establishment = new QLineEdit(body());
    m_ui.establishment->setObjectName(QStringLiteral("Edit_Estabel"));
    QLabel *capFunc = caption(body(), QStringLiteral("Funcionário : "));
    m_ui.employee = new QLineEdit(body());
    m_ui.employee->setObjectName(QStringLiteral("Edit_Codigo"));
    m_ui.name = new QLabel(body());
    m_ui.name->setObjectName(QStringLiteral("LabelNome"));
    keys->addWidget(capEst, 0, 0);
    keys->addWidget(m_ui.establishment, 0, 1);
    keys->addWidget(capFunc, 1, 0);
    keys->addWidget(m_ui.employee, 1, 1);
    keys->addWidget(m_ui.name, 1, 2);
    m_watch->add(m_ui.establishment, capEst);
    m_watch->add(m_ui.employee, capFunc);

    m_ui.movementGrid = new QTableView(body());
    m_ui.movementGrid->setObjectName(QStringLiteral("DBGrid1"));
    m_ui.movementGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_ui.movementGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_ui.movementGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_ui.movementGrid->verticalHeader()->hide();
    // Lets eventFilter see Insert, F1 and Delete before the grid handles them.
    m_ui.movementGrid->installEventFilter(this);
    // The query text is set once here; the database follows in FormShow and the employee in
    // openMovements.
    m_movements.setSql(hoursRegisterSql());
    auto *model = new DatasetModel(m_movements, m_ui.movementGrid);
    const std::pair<const char *, const char *> cols[] = {{"DATA", "Data"},
                                                          {"DESIGNACAO", "Movimento"},
                                                          {"TIPO", "Tipo"},
                                                          {"NHORAS", "Nº Horas"},
                                                          {"NHORAS_SALDO", "Saldo"}};
    QStringList names;
    for (const auto &[f, label] : cols) {
        names << QString::fromLatin1(f);
        m_movements.setDisplayLabel(QString::fromLatin1(f), QString::fromUtf8(label));
    }
    model->setColumns(names);
    model->bindView(m_ui.movementGrid);
    // Keeps the entry fields in step with the row under the cursor; followRow itself ignores the
    // signal outside Browsing.
    connect(&m_movements, &Dataset::currentChanged, this, [this] { followRow(); });
    // Coming into the grid by keyboard or mouse puts the window in Browsing, the same as arriving
    // there from the employee field.
    onEnter(m_ui.movementGrid, [this] { enterGrid(); });
    left->addWidget(m_ui.movementGrid, 1);

    auto *entry = new QGridLayout;
    left->addLayout(entry);
    m_ui.typeName = caption(body(), QStringLiteral("D, Debitar - C, Creditar"));
    m_ui.type = new QLineEdit(body());
    m_ui.type->setObjectName(QStringLiteral("Edit_Tipo"));
    m_ui.type->setMaxLength(1);
    m_ui.type->setToolTip(QStringLiteral("Prima <F1> para Credor ; <F2> para Devedor"));
    m_ui.type->installEventFilter(this);
    setUpperCase(m_ui.type);
    QLabel *capData = caption(body(), QStringLiteral("Data : "));
    m_ui.date = new DateInput(body());
    m_ui.date->setObjectName(QStringLiteral("Edit_Data"));
    m_ui.dateButton = new QToolButton(body());
    m_ui.dateButton->setObjectName(QStringLiteral("BotData"));
    m_ui.dateButton->setText(QStringLiteral("..."));
    m_ui.dateButton->setToolTip(QStringLiteral("Data do Sistema"));
    // The click must not take the focus out of the date field, or leaveDate would check the old
    // text before the button had filled in the new date.
    m_ui.dateButton->setFocusPolicy(Qt::NoFocus);
    connect(m_ui.dateButton, &QToolButton::clicked, this, &HoursBankWindow::pickDate);
    QLabel *capHoras = caption(body(), QStringLiteral("Nº Horas : "));
    m_ui.hours = new QLineEdit(body());
    m_ui.hours->setObjectName(QStringLiteral("Edit_Horas"));
    m_ui.movementName = new QLabel(body());
    m_ui.movementName->setObjectName(QStringLiteral("LabelMovimento"));
    entry->addWidget(m_ui.typeName, 0, 0);
    entry->addWidget(m_ui.type, 0, 1);
    entry->addWidget(m_ui.movementName, 0, 2, 1, 2);
    entry->addWidget(capData, 1, 0);
    entry->addWidget(m_ui.date, 1, 1);
    entry->addWidget(m_ui.dateButton, 1, 2);
    entry->addWidget(capHoras, 2, 0);
    entry->addWidget(m_ui.hours, 2, 1);
    m_watch->add(m_ui.type, m_ui.typeName);
    m_watch->add(m_ui.date, capData);
    m_watch->add(m_ui.hours, capHoras);

    auto *sums = new QHBoxLayout;
    left->addLayout(sums);
    const auto sum = [this, sums](QLabel *&l, const char *captionText, const char *name) {
        sums->addWidget(new QLabel(QString::fromUtf8(captionText), body()));
        l = new QLabel(body());
        l->setObjectName(QString::fromLatin1(name));
        l->setMinimumWidth(70);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        sums->addWidget(l);
    };
    sum(m_ui.debits, "Devedor : ", "Devedor");
    sum(m_ui.credits, "Credor : ", "Credor");
    sum(m_ui.balance, "Saldo : ", "Saldo");
    sums->addStretch(1);

    auto *buttons = new QHBoxLayout;
    left->addLayout(buttons);
    const auto button = [this, buttons](QPushButton *&b, const char *text, const char *name) {
        b = new QPushButton(QString::fromUtf8(text), body());
        b->setObjectName(QString::fromLatin1(name));
        // The buttons never take the focus. If "&Cancelar" did, clicking it would first leave the
        // current field and run its check, which could refuse the text or ask to save the very
        // entry being cancelled.
        b->setFocusPolicy(Qt::NoFocus);
        buttons->addWidget(b);
    };
    button(m_ui.insert, "&Inserir", "BotInserir");
    button(m_ui.alter, "&Alterar", "BotAlterar");
    button(m_ui.cancel, "&Cancelar", "BotCancelar");
    button(m_ui.remove, "&Eliminar", "BotDelete");
    buttons->addStretch(1);
    button(m_ui.close, "&Terminar", "BitTerminar");
    connect(m_ui.insert, &QPushButton::clicked, this, &HoursBankWindow::insertMovement);
    connect(m_ui.alter, &QPushButton::clicked, this, &HoursBankWindow::alterMovement);
    connect(m_ui.cancel, &QPushButton::clicked, this, &HoursBankWindow::cancelChanges);
    connect(m_ui.remove, &QPushButton::clicked, this, &HoursBankWindow::removeMovement);
    markWayOut(m_ui.close);
    connect(m_ui.close, &QPushButton::clicked, this, &QDialog::close);

    auto *right = new QVBoxLayout;
    outer->addLayout(right, 2);
    m_ui.photo = new QLabel(body());
    m_ui.photo->setObjectName(QStringLiteral("Foto"));
    m_ui.photo->setFixedSize(120, 140);
    m_ui.photo->setFrameStyle(QFrame::Box);
    right->addWidget(m_ui.photo, 0, Qt::AlignHCenter);
    m_ui.info = new EmployeeInfoPanel(body());
    right->addWidget(m_ui.info);
    right->addStretch(1);
    // Comes last because setState touches the entry fields, the buttons and the grid, which must
    // all exist by now.
    setState(State::Choosing);
}

HoursBankWindow::~HoursBankWindow() = default;

// Only "S" grants a right. The current state is applied again at the end, so that the buttons take
// up changed rights without the window leaving what it was doing.
void HoursBankWindow::readRights()
{
    const RightsFlags r = ReadAcessosUtil(kChapter, kProgram, {QStringLiteral("INSERIR"), QStringLiteral("ELIMINAR")});
    m_mayInsert = r.value(QStringLiteral("INSERIR")) == QLatin1String("S");
    m_mayDelete = r.value(QStringLiteral("ELIMINAR")) == QLatin1String("S");
    setState(m_state);
}

// The rejection is queued, so the dialog closes when control returns to the event loop and not in
// the middle of the FormShow that called this.
void HoursBankWindow::closeLater(const QString &message)
{
    Messages::error(message);
    m_closing = true;
    QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
}

// Loads the parameters, the two transactions used for debit and credit, and the lookup tables, and
// picks the first establishment. On a failure it returns early, with m_ready still false and the
// watch not turned on, so no field check runs in a window that is about to close.
void HoursBankWindow::FormShow()
{
    m_ready = false;
    m_closing = false;
    m_ui.photo->clear();
    m_ui.info->clear();
    // Stands when no first establishment is found; otherwise it is replaced below.
    m_estabel = 1;
    readRights();
    try {
        // Read afresh: the parameters may have changed since the session opened them.
        DTTABELAS().PARGER.open();
        if (!requireParGer(this)) {
            m_closing = true;
            return;
        }
        Dataset &parger = DTTABELAS().PARGER;
        m_photoFolder = parger.value(QStringLiteral("PATHFOTO")).toString();
        const int deb = parger.value(QStringLiteral("TRSBANCOHORAS_DEB")).toInt();
        const int cre = parger.value(QStringLiteral("TRSBANCOHORAS_CRE")).toInt();
        // An empty text means that both transactions were accepted. They are kept in
        // m_transactions, from which the entry later takes the one that matches "D" or "C".
        const QString refused = checkHoursTransactions(company(), deb, cre, &m_transactions);
        if (!refused.isEmpty())
            return closeLater(refused);
        TDTTABELAS &t = DTTABELAS();
        // These tables are shared with the rest of the program, so the ones already open are left
        // as they are.
        for (Dataset *ds : {&t.CATEGORIAS, &t.HABILITACOES, &t.PROFISSOES, &t.ESTABEL})
            if (!ds->isOpen())
                ds->open();
        const QVariant first = firstEstablishment(company());
        if (!first.isNull())
            m_estabel = first.toInt();
        m_ui.establishment->setText(QString::number(m_estabel));
        m_movements.setDatabase(&company());
        RangePanel::addEstablishmentLookup(this, company(), m_ui.establishment);
        RangePanel::addEmployeeLookups(this, company(), m_ui.employee, QStringLiteral("Localizar"));
        m_ready = true;
    } catch (const Error &e) {
        closeLater(e.message());
        return;
    }
    // Turned on after the establishment's text is in place and before it gets the focus, so the
    // first entry runs enterChoosing and starts from a clean choice.
    m_watch->setActive(true);
    m_ui.establishment->setFocus(Qt::OtherFocusReason);
}

void HoursBankWindow::FormActivate() { readRights(); }

// The watch stops first, so that focus changes during closing do not run a field check or ask to
// save.
bool HoursBankWindow::FormClose()
{
    m_watch->setActive(false);
    m_ready = false;
    m_movements.close();
    return true;
}

// Grid keys follow the enabled state of the matching button, so they obey the same rights and
// states as a click. Returning true consumes the key, so the grid or field does not handle it too.
bool HoursBankWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *k = static_cast<QKeyEvent *>(event);
        if (watched == m_ui.movementGrid) {
            if (k->key() == Qt::Key_Insert && m_ui.insert->isEnabled()) {
                insertMovement();
                return true;
            }
            if (k->key() == Qt::Key_F1 && m_ui.alter->isEnabled()) {
                alterMovement();
                return true;
            }
            if (k->key() == Qt::Key_Delete && m_ui.remove->isEnabled()) {
                removeMovement();
                return true;
            }
        } else if (watched == m_ui.type) {
            if (k->key() == Qt::Key_F1) {
                chooseCredit();
                return true;
            }
            if (k->key() == Qt::Key_F2) {
                chooseDebit();
                return true;
            }
        }
    }
    return SystemForm::eventFilter(watched, event);
}

// Applies a state to all controls. In Browsing with both rights and at least one row, insert,
// alter, cancel and remove are all enabled; in Altering only cancel and the hours field are. Alter
// and cancel depend on the insert right, remove on its own.
void HoursBankWindow::setState(State s)
{
    // Stored before any focus move below, because an exit check run by that move reads m_state:
    // once it is no longer an entry state, leaveType, leaveDate and leaveHours let the focus go
    // without checking or saving.
    m_state = s;
    // A disabled field would hand the focus to the next control (the establishment, which
    // starts the choice again): the grid takes it first.
    if (s != State::Inserting && s != State::Altering) {
        QWidget *f = focusWidget();
        if (f == m_ui.type || f == m_ui.date || f == m_ui.hours)
            m_watch->focus(m_ui.movementGrid);
    }
    const bool browsing = s == State::Browsing;
    const bool entering = s == State::Inserting || s == State::Altering;
    m_ui.insert->setEnabled(browsing && m_mayInsert);
    m_ui.alter->setEnabled(browsing && m_mayInsert && m_movements.isOpen() && !m_movements.isEmpty());
    m_ui.cancel->setEnabled((browsing || entering) && m_mayInsert);
    m_ui.remove->setEnabled(browsing && m_mayDelete && m_movements.isOpen() && !m_movements.isEmpty());
    m_ui.type->setEnabled(s == State::Inserting);
    m_ui.date->setEnabled(s == State::Inserting);
    m_ui.dateButton->setEnabled(s == State::Inserting);
    // Hours can be typed in both entry states, but type and date only when inserting, since they
    // are part of the key by which an existing movement is found.
    m_ui.hours->setEnabled(entering);
}

// Back to having no employee: everything that belongs to the last one is cleared, and m_codigo
// returns to 0. The movements are closed before the sums are shown, so the sums come out blank.
void HoursBankWindow::enterChoosing()
{
    m_ui.info->clear();
    m_ui.photo->clear();
    m_movements.close();
    showSums();
    m_ui.employee->clear();
    m_ui.name->clear();
    m_codigo = 0;
    setState(State::Choosing);
}

void HoursBankWindow::refuse(QWidget *field, const QString &message) { m_watch->refuse(field, message); }

// Accepts a whole number other than zero, without looking it up. Whether the establishment exists
// only matters in leaveEmployee, which searches for the employee within it.
bool HoursBankWindow::leaveEstablishment()
{
    if (m_ui.establishment->text().trimmed().isEmpty()) {
        m_watch->refocus(m_ui.establishment);
        return false;
    }
    const std::optional<int> n = wholeNumber(m_ui.establishment);
    if (!n || *n == 0) {
        refuse(m_ui.establishment, kMsgEstabelInvalido);
        return false;
    }
    m_estabel = *n;
    return true;
}

// Turns the typed number into the current employee and opens his movements. An empty field sends
// the focus back to the establishment; text that is not a number, or zero, is refused on the spot.
bool HoursBankWindow::leaveEmployee()
{
    if (m_ui.employee->text().trimmed().isEmpty()) {
        m_watch->refocus(m_ui.establishment);
        return false;
    }
    const std::optional<int> n = wholeNumber(m_ui.employee);
    if (!n || *n == 0) {
        refuse(m_ui.employee, QStringLiteral("Código de Funcionário Inválido !!!"));
        return false;
    }
    try {
        const QVariant nome = employeeName(company(), m_estabel, *n);
        // A null name means that this establishment has no such employee. The number may well
        // exist in another one, since the search uses both.
        if (nome.isNull()) {
            Messages::show(kMsgInsiraFuncionario);
            m_ui.name->clear();
            m_watch->refocus(m_ui.employee);
            return false;
        }
        // Set only once the employee is found, and before openMovements and showEmployee, which
        // both read it.
        m_codigo = *n;
        m_ui.name->setText(nome.toString());
        openMovements(true);
        showEmployee();
    } catch (const Error &e) {
        Messages::error(e.message());
        return false;
    }
    m_watch->focus(m_ui.movementGrid);
    // Called directly as well, so that Browsing is reached even if the focus change does not
    // trigger the grid's own entry handler.
    enterGrid();
    return true;
}

// Reads the movements of the current establishment and employee again and refreshes the sums.
// Errors from the open go to the caller, which decides whether the entry goes on.
void HoursBankWindow::openMovements(bool toLast)
{
    m_movements.setParam(QStringLiteral("WEstabel"), m_estabel);
    m_movements.setParam(QStringLiteral("WCodigo"), m_codigo);
    m_movements.open();
    if (toLast)
        m_movements.last();
    showSums();
}

// The sums come from their own query, not from adding up the grid. With the movements closed or
// the query failing, the default sums are shown.
void HoursBankWindow::showSums()
{
    HoursSums s;
    if (m_movements.isOpen()) {
        try {
            s = hoursSums(company(), m_estabel, m_codigo);
        } catch (const Error &e) {
            Messages::error(e.message());
        }
    }
    m_ui.debits->setText(sumText(s.debit));
    m_ui.credits->setText(sumText(s.credit));
    m_ui.balance->setText(sumText(s.saldo));
}

void HoursBankWindow::showEmployee()
{
    m_ui.info->showInfo(readEmployeeInfo(company(), m_estabel, m_codigo, session().DataProc.date()));
    const QString nomeFoto = employeePhotoName(company(), m_estabel, m_codigo).toString();
    showEmployeePhoto(m_ui.photo, m_photoFolder, nomeFoto);
}

// Copies the current row into the entry fields, but only in Browsing: when inserting or altering,
// a cursor change must not overwrite what is being typed. With no rows, the fields keep their
// contents.
void HoursBankWindow::followRow()
{
    if (m_state != State::Browsing || !m_movements.isOpen() || m_movements.isEmpty())
        return;
    const QString tipo = m_movements.value(QStringLiteral("TIPO")).toString();
    if (tipo.isEmpty())
        return;
    m_ui.type->setText(tipo);
    m_ui.date->setText(Format::toDateTime(m_movements.value(QStringLiteral("DATA"))).date().toString(kDateFormat));
    m_ui.hours->setText(Format::plain(m_movements.value(QStringLiteral("NHORAS")).toDouble()));
}

// Does nothing until an employee's movements are open. The state is set before followRow, which
// would otherwise return without filling in the fields.
void HoursBankWindow::enterGrid()
{
    if (!m_movements.isOpen())
        return;
    statusBar()->clearMessage();
    setState(State::Browsing);
    followRow();
}

// Starts an empty entry. A zero m_transaction and a null m_pendingDate mean "not checked yet", and
// leaveHours will not save while either is so.
void HoursBankWindow::insertMovement()
{
    if (!m_mayInsert || !m_movements.isOpen() || m_state != State::Browsing)
        return;
    m_ui.type->clear();
    m_ui.date->clear();
    m_ui.hours->clear();
    m_ui.movementName->clear();
    m_transaction = 0;
    m_pendingDate = QDate();
    // The type field is enabled by this state, and a disabled field cannot take the focus, so the
    // state comes before the focus.
    setState(State::Inserting);
    m_watch->focus(m_ui.type);
}

// Fills in the letter and the transaction and leaves the focus where it is; the movement's name is
// looked up by leaveType when the field is left.
void HoursBankWindow::chooseDebit()
{
    if (m_state != State::Inserting)
        return;
    m_ui.type->setText(QStringLiteral("D"));
    m_transaction = m_transactions.debit;
}

// Runs the type's check itself, so the name is already shown, and moves on to the date only if the
// check passes.
void HoursBankWindow::chooseCredit()
{
    if (m_state != State::Inserting)
        return;
    m_ui.type->setText(QStringLiteral("C"));
    m_transaction = m_transactions.credit;
    if (leaveType())
        m_watch->focus(m_ui.date);
}

// Turns the letter into one of the two transactions from the parameters: "C" gives
// m_transactions.credit, and a letter other than D or C is refused. Outside Inserting it lets the
// focus go, since the type cannot be changed then.
bool HoursBankWindow::leaveType()
{
    if (m_state != State::Inserting)
        return true;
    const QString tipo = m_ui.type->text().trimmed().toUpper();
    if (tipo == QLatin1String("D"))
        m_transaction = m_transactions.debit;
    else if (tipo == QLatin1String("C"))
        m_transaction = m_transactions.credit;
    else {
        refuse(m_ui.type, kMsgTipoHorasInvalido);
        return false;
    }
    try {
        // No designation means that the transaction is no longer there. Another letter typed by
        // the user would not bring it back, so the whole entry is cancelled instead of the field
        // being refused.
        const std::optional<QString> name = transactionDesignation(company(), m_transaction);
        if (!name) {
            Messages::error(kMsgMovimentoEliminado);
            cancelChanges();
            return false;
        }
        m_ui.movementName->setText(*name);
    } catch (const Error &e) {
        Messages::error(e.message());
        return false;
    }
    return true;
}

// Checks the date in three steps: filled in, readable, and not already used by the same movement.
// The first two keep the focus in the field; a duplicate ends the entry.
bool HoursBankWindow::leaveDate()
{
    if (m_state != State::Inserting)
        return true;
    if (DateText::isBlank(m_ui.date->text())) {
        refuse(m_ui.date, kMsgIntroduzaData);
        return false;
    }
    const QDate d = DateText::toDate(m_ui.date->text()).value_or(QDate());
    if (!d.isValid()) {
        refuse(m_ui.date, DateText::notADate(m_ui.date->text()));
        return false;
    }
    try {
        // The key is establishment, employee, date and transaction, so an employee has at most one
        // movement of each transaction per day. With a debit on 05/03/2024, a second debit for
        // that day is turned away, while a credit under a different transaction passes.
        if (hoursMovementExists(company(), HoursKey{m_estabel, m_codigo, d, m_transaction})) {
            Messages::error(duplicateHoursMessage(m_ui.type->text().trimmed().toUpper()));
            cancelChanges();
            return false;
        }
    } catch (const Error &e) {
        Messages::error(e.message());
        return false;
    }
    // Reached only after all checks, so a valid m_pendingDate tells leaveHours that the date may
    // be saved.
    m_pendingDate = d;
    return true;
}

// Only writes the text; the date is checked like a typed one when the field is left.
void HoursBankWindow::pickDate()
{
    if (m_state == State::Inserting)
        m_ui.date->setText(session().DataProc.date().toString(kDateFormat));
}

// Leaving the hours is what saves the entry, for a new movement as well as an altered one. It
// checks the hours, asks for confirmation, writes, and then reads the movements again, so the grid
// and the sums show what is stored.
bool HoursBankWindow::leaveHours()
{
    if (m_state != State::Inserting && m_state != State::Altering)
        return true;
    if (m_state == State::Inserting && (!m_pendingDate.isValid() || m_transaction == 0))
        return true; // type and date are not through their checks yet
    const std::optional<double> hours = validHours(m_ui.hours->text());
    if (!hours) {
        refuse(m_ui.hours, kMsgIntroduzaHoras);
        return false;
    }
    // Answering no keeps the entry open with the focus on the hours; "&Cancelar" is the way to
    // give it up.
    if (!Messages::confirm(kMsgGravacaoConfirma)) {
        m_watch->refocus(m_ui.hours);
        return false;
    }
    HoursKey key;
    try {
        if (m_state == State::Inserting) {
            const QString tipo = m_ui.type->text().trimmed().toUpper();
            key = HoursKey{m_estabel, m_codigo, m_pendingDate, m_transaction};
            insertHoursMovement(company(), key, m_ui.movementName->text(), tipo, *hours);
        } else {
            // The key was taken when the change began, so the row that gets written does not
            // depend on where the grid's cursor is now.
            key = m_altered;
            alterHoursMovement(company(), key, *hours);
        }
    } catch (const RowGone &e) {
        // The employee or the movement a colleague removed: the entry ends, and the movements
        // are read again as they are stored.
        Messages::error(e.message());
    } catch (const Error &e) {
        // The entry stays as it was, for another try or "&Cancelar".
        Messages::error(e.message());
        m_watch->refocus(m_ui.hours);
        return false;
    }
    // The entry is closed before the focus moves to the grid. If leaving the hours field ran this
    // method again, the state would no longer be an entry state and nothing would be saved or
    // asked twice.
    m_pendingDate = QDate();
    setState(State::Browsing);
    try {
        // A failure here concerns only the reading: the write is already over, so the message is
        // shown and the window still returns to Browsing.
        openMovements(true);
    } catch (const Error &e) {
        Messages::error(e.message());
    }
    m_watch->focus(m_ui.movementGrid);
    enterGrid();
    return true;
}

// Altering changes the hours only. The date and transaction of the current row are kept in
// m_altered as the key for the later write.
void HoursBankWindow::alterMovement()
{
    if (!m_mayInsert || m_state != State::Browsing || !m_movements.isOpen() || m_movements.isEmpty())
        return;
    m_altered = HoursKey{m_estabel, m_codigo, Format::toDateTime(m_movements.value(QStringLiteral("DATA"))).date(),
                         m_movements.value(QStringLiteral("TRSNRO")).toInt()};
    // Must run before the state changes, because followRow fills in the fields only in Browsing.
    followRow();
    setState(State::Altering);
    m_watch->focus(m_ui.hours);
    // With the old hours selected, typing replaces them instead of adding digits to them.
    m_ui.hours->selectAll();
}

// Drops the unsaved entry and shows the current row again through enterGrid. In Browsing it just
// refreshes the fields; in Choosing there is no employee to go back to, so it does nothing.
void HoursBankWindow::cancelChanges()
{
    if (m_state == State::Choosing)
        return;
    m_pendingDate = QDate();
    m_transaction = 0;
    setState(State::Browsing);
    m_watch->focus(m_ui.movementGrid);
    enterGrid();
}

void HoursBankWindow::removeMovement()
{
    if (!m_mayDelete || m_state != State::Browsing || !m_movements.isOpen() || m_movements.isEmpty())
        return;
    if (!Messages::confirm(kMsgEliminacaoHorasConfirma))
        return;
    // Built from the current row before deleting, because the reopened query puts the cursor on
    // another row, the last one.
    const HoursKey key{m_estabel, m_codigo, Format::toDateTime(m_movements.value(QStringLiteral("DATA"))).date(),
                       m_movements.value(QStringLiteral("TRSNRO")).toInt()};
    try {
        deleteHoursMovement(company(), key);
        openMovements(true);
    } catch (const Error &e) {
        Messages::error(e.message());
    }
    // Done after success and failure alike, so the fields match the current row and the buttons
    // match whether rows remain.
    m_watch->focus(m_ui.movementGrid);
    enterGrid();
}

void registerHoursRegisterCommand()
{
    CommandRegistry::instance().add(QStringLiteral("FUNC008"), [](QWidget *owner) {
        // The list of forms to create beforehand is empty, since this window needs none besides
        // itself.
        runCommandForms(owner, {}, [](QWidget *o) -> QDialog * { return new HoursBankWindow(o); });
    });
}

} // namespace zz::employees
