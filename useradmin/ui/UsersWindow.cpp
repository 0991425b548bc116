/*
 * Maintains the users through one dataset that feeds both a grid and a column of edits, with the
 * keyboard focus deciding what happens. Leaving the grid puts the current row into edit, leaving a
 * field checks it, and returning to the grid writes the cached changes and reads the list again. A
 * new user starts with the code edit, which must yield a unique code before the row is built. The
 * password bypasses the field binding and is stored as a hash of what was typed. Closing the
 * window settles whatever is unfinished, as the focus checks do not run then.
 */
#include "useradmin/ui/UsersWindow.h"

#include "data/Dataset.h"
#include "data/Session.h"
#include "data/ui/DatasetModel.h"
#include "data/ui/FieldBinder.h"
#include "platform/FocusMove.h"
#include "platform/Messages.h"
#include "platform/PasswordHash.h"
#include "useradmin/store/UserStore.h"
#include "useradmin/ui/LoginDialog.h"

#include <QApplication>
#include <QDateTime>
#include <QFocusEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace zz::useradmin {

namespace {

const QString kNro = QStringLiteral("NRO");

// The grid takes a click only once the focus has arrived: a field that refuses to be
// left keeps the focus, and the click must not move the current row behind its back.
class UsersGrid : public QTableView
{
public:
    using QTableView::QTableView;

protected:
    // Qt moves the focus before it delivers the press, so a grid without focus at this point means
    // that the field being left has taken it back.
    void mousePressEvent(QMouseEvent *e) override
    {
        if (!hasFocus())
            return;
        QTableView::mousePressEvent(e);
    }
};

// As a click does not move the focus, Cancelar can be pressed in a field with a bad value without
// running that field's exit check first.
QToolButton *toolButton(QWidget *parent, const char *name, const QString &text, const QString &hint)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    b->setToolTip(hint);
    b->setFocusPolicy(Qt::NoFocus); // toolbar buttons leave the focus where it is
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

// Counts the focus events being handled, one inside another. The destructor lowers the count even
// when a handler throws.
struct Depth
{
    explicit Depth(int &d) : d(d) { ++d; }
    ~Depth() { --d; }
    int &d;
};

// The edits in their entry order: object name, column, caption, width, upper case.
struct EditDef
{
    const char *name;
    // Also the key under which the edit is kept in m_edits.
    const char *field;
    const char *caption;
    int maxLength;
    // The yes/no checks compare with capital S and N, so those edits turn a typed "s" into "S".
    bool upper;
};
// The order here gives both the form's rows and the tab order. PASSWOR is the one entry that is
// not bound to its column.
const EditDef kEdits[] = {
    {"DBEdit_Nom", "NOM", "Nome :", 30, false},
    {"DBEdit_Morada", "MORADA", "Morada :", 30, false},
    {"DBEdit_Morada1", "MORADA1", "", 30, false},
    {"DBEdit_Localidade", "LOCALIDADE", "Localidade :", 30, false},
    {"DBEdit_Telefone", "TELEFONE", "Telefone :", 18, false},
    {"DBEdit_Telfax", "TELFAX", "Fax :", 18, false},
    {"Edit_Passwor", "PASSWOR", "Palavra Passe :", 15, true},
    {"DBEdit_Titulo", "TITULO", "Título :", 10, false},
    {"DBEdit_SupUtil", "SUPUTIL", "Super Utilizador :", 1, true},
    {"DBEdit_LogGeral", "LOGGERAL", "Gera Inf. de Log. : ", 1, true},
    {"DBEdit_ConsultaLog", "CONSULTALOG", "Consulta Inf. Log.?:", 1, true},
    {"DBEdit_TipoEmail", "TIPOEMAIL", "Tipo de Email :", 1, false},
    {"DBEdit_SmtpServer", "SMTPSERVER", "Servidor Email (SMTP) :", 50, false},
    {"DBEdit_EmailSender", "EMAILSENDER", "Email Utilizador :", 80, false},
    {"DBEdit_EmailSuperUtil", "EMAILSUPERUTIL", "Email Super-Utilizador :", 80, false},
    {"DBEdit_UpgradeLicense", "UPGRADE_LICENSE", "Pode executar Actualizações?", 1, true},
};

} // namespace

// The dataset stays closed until FormActivate, so the handlers connected in buildControls have to
// cope with a closed dataset.
UsersWindow::UsersWindow(Database &payroll, QWidget *owner) : SystemForm(owner), m_payroll(payroll)
{
    setObjectName(QStringLiteral("SALFUTIL001"));
    setWindowTitle(QStringLiteral("Abertura e Manutenção de Utilizadores"));
    m_users = std::make_unique<Dataset>(QStringLiteral("UTILIZADORES"));
    setupUsersDataset(*m_users, m_payroll);
    m_users->setDisplayLabel(kNro, QStringLiteral("Utilizador"));
    m_users->setDisplayLabel(QStringLiteral("TITULO"), QStringLiteral("Título"));
    m_users->setDisplayLabel(QStringLiteral("NOM"), QStringLiteral("Nome do Utilizador"));
    m_users->setDisplayLabel(QStringLiteral("SUPUTIL"), QStringLiteral("Super Util."));
    m_users->setDisplayLabel(QStringLiteral("UPGRADE_LICENSE"), QStringLiteral("Exec.Actual.?"));
    buildControls();
}

// Model and binder refer to the dataset, which is a member and outlives this body; they have to go
// first.
UsersWindow::~UsersWindow()
{
    delete m_model;
    m_model = nullptr;
    delete m_binder;
    m_binder = nullptr;
}

void UsersWindow::buildControls()
{
    auto *layout = new QVBoxLayout(body());

    auto *bar = new QHBoxLayout;
    // The position in this table is the index used for the connections below: 0 first, 1 prior, 2
    // next, 3 last.
    const std::pair<const char *, const char *> nav[] = {
        {"|<", "Primeiro Registo"}, {"<", "Registo Anterior"}, {">", "Próximo Registo"}, {">|", "Último Registo"}};
    for (const auto &[text, hint] : nav) {
        QToolButton *b = toolButton(body(), "", QString::fromLatin1(text), QString::fromUtf8(hint));
        bar->addWidget(b);
        m_navigator << b;
    }
    connect(m_navigator[0], &QToolButton::clicked, this, [this] { m_users->first(); });
    connect(m_navigator[1], &QToolButton::clicked, this, [this] { m_users->prior(); });
    connect(m_navigator[2], &QToolButton::clicked, this, [this] { m_users->next(); });
    connect(m_navigator[3], &QToolButton::clicked, this, [this] { m_users->last(); });
    bar->addSpacing(12);
    m_ui.insert = toolButton(body(), "BotInserir", QStringLiteral("&Inserir"), QStringLiteral("Inserir"));
    m_ui.cancel = toolButton(body(), "BotCancelar", QStringLiteral("&Cancelar"), QStringLiteral("Cancelar"));
    m_ui.remove = toolButton(body(), "BotDelete", QStringLiteral("&Eliminar"), QStringLiteral("Eliminar"));
    m_ui.close = toolButton(body(), "BitTerminar", QStringLiteral("Terminar"), QString());
    for (QToolButton *b : {m_ui.insert, m_ui.cancel, m_ui.remove})
        bar->addWidget(b);
    bar->addStretch(1);
    bar->addWidget(m_ui.close);
    layout->addLayout(bar);
    // Wraps a handler so that its errors end in a message, because an exception must not escape
    // from a slot into Qt's event loop.
    const auto run = [this](void (UsersWindow::*handler)()) {
        return [this, handler] {
            try {
                (this->*handler)();
            } catch (const Error &e) {
                Messages::error(e.message());
            }
        };
    };
    connect(m_ui.insert, &QToolButton::clicked, this, run(&UsersWindow::insertUser));
    connect(m_ui.cancel, &QToolButton::clicked, this, run(&UsersWindow::cancelChanges));
    connect(m_ui.remove, &QToolButton::clicked, this, run(&UsersWindow::removeCurrentUser));
    markWayOut(m_ui.close);
    connect(m_ui.close, &QToolButton::clicked, this, [this] { close(); });

    auto *form = new QFormLayout;
    m_ui.code = new QLineEdit(body());
    m_ui.code->setObjectName(QStringLiteral("Edit_UtilNro"));
    m_ui.code->setMaxLength(15);
    setUpperCase(m_ui.code);
    form->addRow(QStringLiteral("Utilizador :"), m_ui.code);
    m_binder = new FieldBinder(*m_users);
    for (const EditDef &d : kEdits) {
        auto *e = new QLineEdit(body());
        e->setObjectName(QString::fromLatin1(d.name));
        e->setMaxLength(d.maxLength);
        if (d.upper)
            setUpperCase(e);
        const QString field = QString::fromLatin1(d.field);
        m_edits.insert(field, e);
        // The password has no binding: the edit starts empty for a stored user, and a bound empty
        // edit would stand for the column's value.
        if (field == QLatin1String("PASSWOR")) {
            m_ui.password = e;
            setPasswordEdit(e);
            // textEdited is sent for typing but not for clear() or setText(), so emptying the edit
            // from code does not count as a typed password.
            connect(e, &QLineEdit::textEdited, this, [this] { m_passwordTyped = true; });
        } else {
            m_binder->bind(e, field);
            if (field == QLatin1String("TIPOEMAIL"))
                m_binder->setOwnCheck(e); // "0", "1" or "2", with its own message
        }
        if (field == QLatin1String("TIPOEMAIL")) {
            auto *row = new QHBoxLayout;
            e->setMaximumWidth(40);
            row->addWidget(e);
            row->addWidget(new QLabel(QStringLiteral("0, não tem - 1, Ms Outlook - 2, Exchange Server"), body()));
            row->addStretch(1);
            form->addRow(QString::fromUtf8(d.caption), row);
        } else {
            form->addRow(QString::fromUtf8(d.caption), e);
        }
    }
    layout->addLayout(form);

    m_ui.grid = new UsersGrid(body());
    m_ui.grid->setObjectName(QStringLiteral("DBGrid1"));
    m_ui.grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_ui.grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_ui.grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab then goes on to the code edit instead of the next cell.
    m_ui.grid->setTabKeyNavigation(false);
    m_ui.grid->verticalHeader()->hide();
    layout->addWidget(m_ui.grid, 1);
    m_model = new DatasetModel(*m_users);
    m_model->setColumns({kNro, QStringLiteral("TITULO"), QStringLiteral("NOM"), QStringLiteral("SUPUTIL"),
                         QStringLiteral("UPGRADE_LICENSE")});
    m_model->bindView(m_ui.grid);

    // While browsing the code edit follows the current row; the password edit is empty.
    for (auto signal : {&Dataset::currentChanged, &Dataset::reset})
        connect(m_users.get(), signal, this, [this] { showCode(); });

    // Entry order: the grid, the code, then the fields.
    QWidget *prev = m_ui.grid;
    // setTabOrder links two widgets at a time, so the chain is built by carrying the last one
    // along.
    setTabOrder(prev, m_ui.code);
    prev = m_ui.code;
    for (const EditDef &d : kEdits) {
        QWidget *w = m_edits.value(QString::fromLatin1(d.field));
        setTabOrder(prev, w);
        prev = w;
    }
    // The filter is installed on each widget whose entry or exit eventFilter acts on: the grid,
    // the code and the fields.
    m_ui.grid->installEventFilter(this);
    m_ui.code->installEventFilter(this);
    for (QLineEdit *e : std::as_const(m_edits))
        e->installEventFilter(this);
    resize(720, 640);
}

// Cancelar is left out because it must stay available while a row is being edited or inserted.
void UsersWindow::setBrowseButtons(bool enabled)
{
    for (QToolButton *b : {m_ui.insert, m_ui.remove, m_ui.close})
        b->setEnabled(enabled);
    for (QToolButton *b : std::as_const(m_navigator))
        b->setEnabled(enabled);
}

void UsersWindow::showCode()
{
    // During an insertion the dataset's signals also arrive here, from append and cancel, and
    // would wipe the code just typed.
    if (m_inserting)
        return;
    // The password edit belongs to the row that was current. Clearing text and flag together keeps
    // a typed password from reaching the next user.
    m_ui.password->clear();
    m_passwordTyped = false;
    if (!m_users->isOpen() || m_users->recNo() < 0) {
        m_ui.code->clear();
        return;
    }
    m_ui.code->setText(m_users->value(kNro).toString());
}

// ---------------------------------------------------------------------------------------
void UsersWindow::FormActivate()
{
    if (isClosing())
        return;
    if (auto *panel = statusBar()->findChild<QLabel *>(QStringLiteral("StatusPanel1")))
        panel->setText(session().TextoAssinatura);
    // The window is activated again after each message box; the list is opened on the first
    // activation alone. writeAndClose sets the count back to 0, so a reopened window loads again.
    if (m_activations++ > 0)
        return;
    try {
        m_users->open();
        showCode();
        // Until the list is open the event filter ignores focus changes.
        m_attached = true;
        // The first focus on the grid is muted, since enterGrid would write and reread a list that
        // has just been loaded.
        ++m_quiet;
        m_ui.grid->setFocus(Qt::OtherFocusReason);
        --m_quiet;
        setBrowseButtons(true);
    } catch (const Error &e) {
        Messages::error(e.message());
    }
}

// Returning to the grid is what saves. A new user without a password is sent back to the password
// edit before anything is written or any button is enabled.
void UsersWindow::enterGrid()
{
    if (!newUserHasPassword())
        return;
    setBrowseButtons(true);
    m_ui.code->setEnabled(true);
    m_inserting = false;
    // The list is reread only after a successful write. After a refusal the row stays in the
    // cache, to be corrected or dropped with Cancelar.
    if (writeChanges())
        reopen();
    showCode();
}

// Starts the edit of the current row, or merely locks the browse buttons when insertUser has
// already appended one.
void UsersWindow::leaveGrid()
{
    // Nothing to edit: the grid keeps the focus.
    if (!m_inserting && m_users->recNo() < 0) {
        focusControl(m_ui.grid, false);
        return;
    }
    setBrowseButtons(false);
    if (m_inserting)
        return;
    // The code identifies the user and cannot be changed on an existing row. If the focus lands on
    // it all the same, eventFilter passes it on to the name.
    m_ui.code->setEnabled(false);
    m_users->edit();
}

// The flag is set before append, so that showCode ignores the signals, and before the focus moves,
// so that leaveGrid does not call edit on the new row. The code typed next is examined in
// leaveCode.
void UsersWindow::insertUser()
{
    if (m_inserting)
        return;
    m_inserting = true;
    m_ui.insert->setEnabled(false);
    m_users->append();
    m_ui.code->setEnabled(true);
    m_ui.code->clear();
    m_ui.password->clear();
    m_passwordTyped = false;
    focusControl(m_ui.code);
}

// Accepts the code of a new user. An empty one returns the focus, a duplicate gives up the
// insertion, and a unique one builds the row and goes on to the name.
void UsersWindow::leaveCode()
{
    if (!m_inserting)
        return;
    if (m_ui.remove->isVisible())
        m_ui.remove->setEnabled(false);
    // Blanks around the code are dropped before comparing and storing, so "ANA " is the same user
    // as "ANA".
    const QString code = m_ui.code->text().trimmed();
    if (code.isEmpty()) {
        Messages::beep();
        focusControl(m_ui.code);
        return;
    }
    // The pending row must not count as its own duplicate. If it is at index 3, row 3 is skipped
    // in the search; -1 excludes no row.
    const int self = m_users->state() == Dataset::State::Insert ? m_users->recNo() : -1;
    const int nro = m_users->fieldIndex(kNro);
    for (int row = 0; row < m_users->recordCount(); ++row) {
        if (row != self && m_users->value(row, nro).toString() == code) {
            Messages::error(kMsgUserExists);
            // The pending row is cancelled before the focus goes to the grid: still in insertion
            // and without a password, it would make enterGrid ask for one.
            m_users->cancel();
            m_inserting = false;
            focusControl(m_ui.grid);
            return;
        }
    }
    // The new row afresh, with its code and the opening's values.
    if (m_users->state() == Dataset::State::Insert)
        m_users->cancel();
    // Appended a second time, so that going back to the code and leaving it again does not keep
    // values from the earlier attempt. m_inserting is still true, which leaves the code's text
    // alone.
    m_users->append();
    m_users->setValue(kNro, code);
    m_users->setValue(QStringLiteral("DATABERT"), QDateTime::currentDateTime());
    m_users->setValue(QStringLiteral("UPGRADE_LICENSE"), QStringLiteral("N"));
    m_ui.password->clear();
    m_passwordTyped = false;
    focusControl(m_edits.value(QStringLiteral("NOM")));
}

// m_inserting is cleared before the dataset is touched, so that showCode follows the row that
// becomes current. cancel drops the row being edited, cancelUpdates those already in the cache.
void UsersWindow::cancelChanges()
{
    m_ui.insert->setEnabled(true);
    m_inserting = false;
    if (m_users->isOpen()) {
        m_users->cancel();
        // A row the database refused is dropped too.
        m_users->cancelUpdates();
    }
    m_ui.code->setEnabled(true);
    showCode();
    focusControl(m_ui.grid);
}

// Deletes in the database and not through the dataset, so the list has to be read again to show
// it.
void UsersWindow::removeCurrentUser()
{
    if (!m_users->isOpen() || m_users->recNo() < 0)
        return;
    if (!Messages::confirm(kMsgConfirmDeletion))
        return;
    // Copied before the question of deletion reaches the database, since the reopening below
    // changes the current row.
    const QString nro = m_users->value(kNro).toString();
    try {
        if (deleteUser(m_payroll, nro) == DeleteResult::LastSupervisor)
            Messages::error(kMsgOneSupervisorNeeded);
    } catch (const Error &e) {
        Messages::error(e.message());
    }
    // Done after a refusal or an error too, so the grid shows what the database holds in each
    // case.
    reopen();
    focusControl(m_ui.grid);
}

// ---------------------------------------------------------------------------------------
bool UsersWindow::lacksPassword() const
{
    if (!m_users->isOpen() || m_users->recNo() < 0)
        return false;
    // New covers two stages: a row still in insertion, and one already posted to the cache but not
    // yet written.
    const bool isNew = m_users->state() == Dataset::State::Insert || m_users->updateStatus() == UpdateStatus::Inserted;
    return isNew && m_users->value(kNewPasswordField).isNull();
}

// Besides answering, it beeps and moves the focus to the password edit. lacksPassword asks the
// same without these effects, as closing needs.
bool UsersWindow::newUserHasPassword()
{
    if (!lacksPassword())
        return true;
    Messages::beep();
    focusControl(m_ui.password);
    return false;
}

// A closed dataset counts as written. On false the changes remain in the cache, and the caller
// decides whether to keep or drop them.
bool UsersWindow::writeChanges()
{
    if (!m_users->isOpen())
        return true;
    try {
        m_users->applyUpdates();
    } catch (const Error &e) {
        Messages::error(e.message());
        return false;
    }
    return true;
}

// Finds the row again by its code, because row numbers can shift when the list is reread. Without
// a current row there is nothing to look up.
void UsersWindow::reopen()
{
    const QVariant current = m_users->recNo() >= 0 ? m_users->value(kNro) : QVariant();
    m_users->close();
    m_users->open();
    if (!current.isNull())
        m_users->locate(kNro, current);
}

// True lets the focus go; false comes after a message and the caller brings the focus back. Fields
// without a rule of their own pass.
bool UsersWindow::fieldExit(const QString &field)
{
    QLineEdit *e = m_edits.value(field);
    const QString v = e->text();
    // Exactly one capital letter is accepted, so an empty edit fails as well: tabbing through
    // SUPUTIL of a new user without typing gives the message.
    const bool yesNo = v == QLatin1String("S") || v == QLatin1String("N");
    // The supervisor question goes to the database last, after the tests on the text and the row's
    // state. Changing an existing user from S to N asks it; a new user with N does not, having
    // been no supervisor before.
    if (field == QLatin1String("SUPUTIL") || field == QLatin1String("LOGGERAL")
        || field == QLatin1String("CONSULTALOG")) {
        if (!yesNo) {
            Messages::show(kMsgTypeYesNo);
            return false;
        }
        // The last supervisor keeps the flag.
        if (field == QLatin1String("SUPUTIL") && v == QLatin1String("N") && m_users->state() == Dataset::State::Edit
            && m_users->updateStatus() != UpdateStatus::Inserted
            && isLastSupervisor(m_payroll, m_users->oldValue(kNro).toString())) {
            Messages::error(kMsgOneSupervisorNeeded);
            return false;
        }
        return true;
    }
    if (field == QLatin1String("TIPOEMAIL")) {
        // An empty value is refused too; having no e-mail is entered as "0".
        if (v != QLatin1String("0") && v != QLatin1String("1") && v != QLatin1String("2")) {
            Messages::show(kMsgTypeZeroToTwo);
            return false;
        }
        return true;
    }
    // A new user passes this check untouched, since leaveCode sets the value to "N".
    if (field == QLatin1String("UPGRADE_LICENSE") && !yesNo) {
        Messages::error(kMsgTypeUpgradeYesNo);
        return false;
    }
    return true;
}

void UsersWindow::takeTypedPassword()
{
    if (!m_passwordTyped)
        return;
    // Cleared before storing, so one entry is hashed once: after passwordExit has taken it, the
    // call in writeAndClose returns at once.
    m_passwordTyped = false;
    // The value needs a row in edit, and the dataset may be merely browsing when this is called.
    if (m_users->state() == Dataset::State::Browse)
        m_users->edit();
    const QString typed = m_ui.password->text();
    // An emptied edit stores null instead of the hash of an empty text, which lets lacksPassword
    // see that a new user still has none.
    m_users->setValue(kNewPasswordField, typed.isEmpty() ? QVariant() : QVariant(hashPassword(typed)));
}

void UsersWindow::passwordExit()
{
    // Taken before the check below, so that clearing a password typed earlier also clears its
    // stored hash.
    takeTypedPassword();
    // A new user needs a password; an existing one keeps its own when none is typed.
    if (m_ui.password->text().isEmpty() && m_users->state() == Dataset::State::Insert) {
        Messages::beep();
        focusControl(m_ui.password);
    }
}

// Gives the first changed edit whose check fails, or null. The check has then already shown its
// message, so the caller adds none.
QLineEdit *UsersWindow::refusedOnClose()
{
    if (m_users->recNo() < 0 || m_users->state() == Dataset::State::Browse)
        return nullptr;
    // Only values that differ from the stored ones are checked. An old row with an empty TIPOEMAIL
    // can be closed untouched, although fieldExit would refuse the empty value; "7" typed over "1"
    // is returned.
    for (auto it = m_edits.cbegin(); it != m_edits.cend(); ++it)
        if (it.value()->text() != m_users->oldValue(it.key()).toString() && !fieldExit(it.key()))
            return it.value();
    return nullptr;
}

// True lets the window close. Changes that cannot be written are explained first, and the clerk
// then chooses between going back and leaving without them.
bool UsersWindow::writeAndClose()
{
    if (m_users->isOpen()) {
        // Closing never leaves the password edit: what it holds counts as leaving it would.
        takeTypedPassword();
        // What cannot be written is said, and the clerk may leave without it: a value its field
        // refuses (closing never leaves the field either), a new user without a password.
        QLineEdit *const refused = refusedOnClose();
        // Not asked when a field was refused, so the clerk gets one message and not two.
        const bool noPassword = !refused && lacksPassword();
        bool written = false;
        if (refused) {
            // Said by the field's own check.
        } else if (noPassword) {
            Messages::error(kMsgUserWithoutPassword);
        } else {
            // Focus handling is muted during the write, because an error message moves the focus
            // and would start the exit checks again.
            ++m_quiet;
            written = writeChanges();
            --m_quiet;
        }
        if (!written) {
            // On staying, the focus goes to the edit that caused it. After a refused write no
            // single edit is known, so the focus is left alone.
            if (!Messages::confirm(kMsgSairSemGravar)) {
                if (refused)
                    focusControl(refused);
                else if (noPassword)
                    focusControl(m_ui.password);
                return false;
            }
            // Both are needed: the first drops the row in edit, the second what is already cached.
            m_users->cancel();
            m_users->cancelUpdates();
        }
        m_users->close();
    }
    // Puts the window back to its state before the first activation, so that showing it again
    // opens the list anew.
    m_activations = 0;
    m_inserting = false;
    m_attached = false;
    return true;
}

// ---------------------------------------------------------------------------------------
QWidget *UsersWindow::focusGrid() const { return m_ui.grid; }

bool UsersWindow::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type t = event->type();
    // Handled only once the list is open, outside muted sections and not while the window is
    // closing, when writeAndClose does the checks.
    if ((t == QEvent::FocusIn || t == QEvent::FocusOut) && m_attached && m_quiet == 0 && !isClosing()) {
        if (focusMovesWithin(watched, event)) {
            auto *w = static_cast<QWidget *>(watched);
            Depth depth(m_focusDepth);
            // Errors are caught here because an exception must not leave an event handler.
            try {
                if (t == QEvent::FocusOut)
                    leaving(w);
                else if (w == m_ui.grid)
                    enterGrid();
                else if (w == m_ui.code && !m_ui.code->isEnabled())
                    focusControl(m_edits.value(QStringLiteral("NOM"))); // the code is locked while editing
            } catch (const Error &e) {
                Messages::error(e.message());
            }
        }
    }
    // The event is passed on in each case, so the widget itself still sees its focus change.
    return SystemForm::eventFilter(watched, event);
}

// Chooses the exit step for the widget losing the focus.
void UsersWindow::leaving(QWidget *w)
{
    if (w == m_ui.grid) {
        leaveGrid();
        return;
    }
    if (w == m_ui.code) {
        leaveCode();
        return;
    }
    // This edit is also in m_edits, so it has to be taken before the loop; fieldExit would let it
    // pass without storing the hash.
    if (w == m_ui.password) {
        passwordExit();
        return;
    }
    // The map is keyed by column, so the widget is searched among the values to find its column. A
    // refused field gets the focus back.
    for (auto it = m_edits.cbegin(); it != m_edits.cend(); ++it) {
        if (it.value() == w) {
            if (!fieldExit(it.key()))
                focusControl(w);
            return;
        }
    }
}

} // namespace zz::useradmin
