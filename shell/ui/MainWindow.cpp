/*
 * Builds the main window and sends its menu items, buttons and web link, by command name, through
 * runCommand to the command registry. The constructor lays everything out with no rights granted;
 * applyRights enables controls once the rights are known. Each time the window becomes active,
 * activate refreshes the session texts and computer data, and the first time it also runs the
 * session start hook. Closing runs the session end hook and sets the activation count back to
 * zero.
 */
#include "shell/ui/MainWindow.h"

#include "data/Database.h"
#include "data/Session.h"
#include "platform/Error.h"
#include "platform/Messages.h"
#include "platform/Settings.h"
#include "shell/core/CommandRegistry.h"
#include "shell/core/ComputerFiles.h"
#include "shell/core/MenuDefinition.h"
#include "shell/store/ChangeLogStore.h"
#include "shell/ui/Documents.h"
#include "shell/ui/SystemForm.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace zz {

namespace {
// A child widget normally lets its parent's background show through, so the palette colour appears
// only with autoFillBackground on.
void fill(QWidget *w, const QColor &c)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, c);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}
} // namespace

MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("SALFMENU"));
    setWindowTitle(QStringLiteral("Lumarvia"));
    fill(this, windowColour());
    buildMenu();
    buildBody();
    m_ui.signature = new QLabel(statusBar());
    m_ui.signature->setObjectName(QStringLiteral("StatusPanel1"));
    statusBar()->addWidget(m_ui.signature, 1);
    installEventFilter(EnterMovesFocus::instance());
    // Nothing runs before the session has said which commands the user may use.
    applyRights({});
}

MainWindow::~MainWindow() = default;

// Turns the flat list of rows into nested menus in one pass. group is the open top-level menu and
// current is the menu that takes the next entry. A submenu is hung on group, so submenus do not
// nest, and EndSubMenu makes group current again. The list must begin with a Group row, because
// both pointers are null until one is met.
void MainWindow::buildMenu()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("MenuSalarios"));
    QMenu *group = nullptr;
    QMenu *current = nullptr;
    for (const MenuRow &row : mainMenu()) {
        switch (row.kind) {
        case MenuRow::Group:
            group = bar->addMenu(row.caption);
            current = group;
            break;
        case MenuRow::SubMenu:
            current = group->addMenu(row.caption);
            break;
        case MenuRow::EndSubMenu:
            current = group;
            break;
        case MenuRow::Separator:
            current->addSeparator();
            break;
        case MenuRow::Caption: {
            QAction *a = current->addAction(row.caption);
            // A caption is a heading inside the menu: it is disabled here and kept out of
            // m_actions, so applyRights does not enable it.
            a->setEnabled(false);
            break;
        }
        case MenuRow::Item: {
            QAction *a = current->addAction(row.caption);
            a->setObjectName(row.name);
            const QString name = row.name;
            connect(a, &QAction::triggered, this, [this, name] { runCommand(name); });
            // applyRights and runCommand find the action under this name. Names must be unique,
            // since a second insert would replace the first action and leave it outside both.
            m_actions.insert(name, a);
            break;
        }
        }
    }
}

// The object names given here are more than labels: button() and component() search by them, and
// applyRights skips a name it does not find. Renaming a widget here without changing the look-up
// would leave it untouched by the rights.
void MainWindow::buildBody()
{
    auto *central = new QWidget(this);
    auto *outer = new QVBoxLayout(central);

    // Window shortcut buttons, the session panel, the user and log buttons.
    auto *top = new QHBoxLayout;
    // The button's own name and the command it runs are separate values: applyRights finds the
    // widget by the first and looks up the right by the second.
    for (const WindowShortcut &s : windowShortcuts()) {
        auto *b = new QToolButton(central);
        b->setObjectName(s.button);
        b->setText(s.caption);
        b->setMinimumSize(64, 40);
        const QString cmd = s.command;
        connect(b, &QToolButton::clicked, this, [this, cmd] { runCommand(cmd); });
        top->addWidget(b);
    }
    top->addSpacing(24);
    auto *panel1 = new QFrame(central);
    panel1->setObjectName(QStringLiteral("Panel1"));
    panel1->setFrameShape(QFrame::StyledPanel);
    auto *p1 = new QVBoxLayout(panel1);
    m_ui.computer = new QLabel(panel1);
    m_ui.computer->setObjectName(QStringLiteral("Label_Computador"));
    m_ui.companyName = new QLineEdit(panel1);
    m_ui.companyName->setObjectName(QStringLiteral("Edit_EmpNom"));
    m_ui.companyName->setReadOnly(true);
    m_ui.companyName->setFrame(false);
    // Shows the name only, so Tab passes over it.
    m_ui.companyName->setFocusPolicy(Qt::NoFocus);
    m_ui.companyName->setMinimumWidth(320);
    QFont bold = m_ui.companyName->font();
    bold.setBold(true);
    m_ui.companyName->setFont(bold);
    p1->addWidget(m_ui.computer);
    p1->addWidget(m_ui.companyName);
    top->addWidget(panel1, 1);

    m_ui.userButton = new QToolButton(central);
    m_ui.userButton->setObjectName(QStringLiteral("BotPassord"));
    m_ui.userButton->setToolTip(QStringLiteral("Alterar Palavra Passe"));
    m_ui.userButton->setMinimumSize(80, 40);
    connect(m_ui.userButton, &QToolButton::clicked, this, [this] { runCommand(QStringLiteral("BotPassord")); });
    top->addWidget(m_ui.userButton);

    auto *busca = new QToolButton(central);
    busca->setObjectName(QStringLiteral("BotBusca"));
    busca->setText(QStringLiteral("Actualizar"));
    busca->setToolTip(QStringLiteral("Procurar actualizações"));
    busca->setMinimumSize(80, 40);
    connect(busca, &QToolButton::clicked, this, [this] { runCommand(QStringLiteral("BotBusca")); });
    top->addWidget(busca);

    m_ui.logFrame = new QFrame(central);
    m_ui.logFrame->setObjectName(QStringLiteral("ShapeLog"));
    m_ui.logFrame->setFrameShape(QFrame::Box);
    auto *logLayout = new QHBoxLayout(m_ui.logFrame);
    logLayout->setContentsMargins(4, 4, 4, 4);
    m_ui.logButton = new QToolButton(m_ui.logFrame);
    m_ui.logButton->setObjectName(QStringLiteral("BotLog"));
    m_ui.logButton->setText(QStringLiteral("Log"));
    m_ui.logButton->setMinimumSize(56, 32);
    connect(m_ui.logButton, &QToolButton::clicked, this, [this] { runCommand(QStringLiteral("BotLog")); });
    logLayout->addWidget(m_ui.logButton);
    // Frame and button stay hidden until showLogIndicator finds log entries to point to.
    m_ui.logFrame->hide();
    m_ui.logButton->hide();
    top->addWidget(m_ui.logFrame);
    outer->addLayout(top);

    // The notebook of reference tables and the working-date calendar.
    auto *middle = new QHBoxLayout;
    m_ui.notebook = new QTabWidget(central);
    m_ui.notebook->setObjectName(QStringLiteral("NB"));
    QHash<QString, QGridLayout *> pages;
    // The titles double as keys of pages. The page text of each notebook shortcut must equal one
    // of them exactly, because the layout found is used below without a test.
    for (const char *title : {"Tabelas Gerais", "Impostos", "Quadros Pessoal"}) {
        auto *page = new QWidget(m_ui.notebook);
        fill(page, windowColour());
        auto *grid = new QGridLayout(page);
        // The empty third column takes the spare width and keeps labels and buttons together on
        // the left.
        grid->setColumnStretch(2, 1);
        m_ui.notebook->addTab(page, QString::fromUtf8(title));
        pages.insert(QString::fromUtf8(title), grid);
    }
    for (const NotebookShortcut &s : notebookShortcuts()) {
        QGridLayout *grid = pages.value(s.page);
        QWidget *page = grid->parentWidget();
        // rowCount gives the next row to use. A new grid layout already counts one row, so the
        // first shortcut lands on row 1, the next on row 2.
        const int row = grid->rowCount();
        auto *label = new QLabel(s.label, page);
        label->setObjectName(QStringLiteral("Label_") + s.suffix);
        auto *shape = new QFrame(page);
        shape->setObjectName(QStringLiteral("Shape_") + s.suffix);
        shape->setFrameShape(QFrame::Box);
        auto *shapeLayout = new QHBoxLayout(shape);
        shapeLayout->setContentsMargins(2, 2, 2, 2);
        auto *b = new QToolButton(shape);
        b->setObjectName(QStringLiteral("Bot") + s.suffix);
        b->setText(QStringLiteral("..."));
        shapeLayout->addWidget(b);
        const QString cmd = s.command;
        connect(b, &QToolButton::clicked, this, [this, cmd] { runCommand(cmd); });
        grid->addWidget(label, row, 0);
        grid->addWidget(shape, row, 1);
    }
    // Done after all shortcuts are placed: the row below the last one takes the spare height, so
    // the entries stay at the top of the page.
    for (QGridLayout *grid : std::as_const(pages))
        grid->setRowStretch(grid->rowCount(), 1);
    middle->addWidget(m_ui.notebook, 2);

    auto *panelData = new QFrame(central);
    panelData->setObjectName(QStringLiteral("PanelData"));
    panelData->setFrameShape(QFrame::StyledPanel);
    fill(panelData, windowColour());
    auto *pd = new QVBoxLayout(panelData);
    m_ui.calendar = new QCalendarWidget(panelData);
    m_ui.calendar->setObjectName(QStringLiteral("Edit_Data"));
    m_ui.calendar->setVerticalHeaderFormat(QCalendarWidget::ISOWeekNumbers);
    m_ui.calendar->setLocale(QLocale(QLocale::Portuguese, QLocale::Portugal));
    m_ui.calendar->setFirstDayOfWeek(Qt::Monday);
    pd->addWidget(m_ui.calendar);
    middle->addWidget(panelData, 1);
    outer->addLayout(middle, 1);

    auto *link = new QHBoxLayout;
    auto *linkLabel = new QLabel(QStringLiteral("Consulte a nossa página : "), central);
    linkLabel->setObjectName(QStringLiteral("LabelPagina"));
    link->addWidget(linkLabel);
    // The maker's web address (a setting), opened by the command "Label7".
    m_ui.webPage = new QLabel(central);
    m_ui.webPage->setObjectName(QStringLiteral("Label7"));
    m_ui.webPage->setTextFormat(Qt::RichText);
    m_ui.webPage->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // With this off, the label emits linkActivated instead of opening the link itself, and the
    // click goes through runCommand as the buttons do.
    m_ui.webPage->setOpenExternalLinks(false);
    connect(m_ui.webPage, &QLabel::linkActivated, this, [this] { runCommand(QStringLiteral("Label7")); });
    link->addWidget(m_ui.webPage);
    link->addStretch(1);
    outer->addLayout(link);

    setCentralWidget(central);

    m_ui.popupLog = new QMenu(this);
    m_ui.popupLog->setObjectName(QStringLiteral("PopupLog"));
    QAction *procurar = m_ui.popupLog->addAction(QStringLiteral("Procura de Novidades de Log"));
    procurar->setObjectName(QStringLiteral("ProcurarLog"));
    connect(procurar, &QAction::triggered, this, [this] {
        // Tested when the item is chosen and not when it is connected, so the hook can be set
        // after the window is built.
        if (m_logCheck)
            m_logCheck();
    });
    // customContextMenuRequested is emitted only under the CustomContextMenu policy, so the popup
    // connected below stays out of reach until setPopupLog(true).
    setContextMenuPolicy(Qt::NoContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { m_ui.popupLog->popup(mapToGlobal(pos)); });
}

// Searches the whole widget tree, tool buttons only, and returns null for an unknown name.
QToolButton *MainWindow::button(const QString &name) const { return findChild<QToolButton *>(name); }
QWidget *MainWindow::component(const QString &name) const { return findChild<QWidget *>(name); }

void MainWindow::setPopupLog(bool enabled)
{
    setContextMenuPolicy(enabled ? Qt::CustomContextMenu : Qt::NoContextMenu);
}

void MainWindow::setCalendarDate(const QDate &date) { m_ui.calendar->setSelectedDate(date); }

void MainWindow::setCompanyName(const QString &name) { m_ui.companyName->setText(name); }

void MainWindow::setUserButton(const QString &user) { m_ui.userButton->setText(user); }

void MainWindow::updateSignature() { m_ui.signature->setText(session().TextoAssinatura); }

// Sets the command controls afresh from the given map, which replaces the earlier one. A menu item
// or shortcut needs both the user's permission and a command in the registry. Commands must
// therefore be registered before this call; one registered later stays disabled until the next
// call.
void MainWindow::applyRights(const QHash<QString, bool> &allowed)
{
    m_allowed = allowed;
    const CommandRegistry &registry = CommandRegistry::instance();
    for (auto it = m_actions.constBegin(); it != m_actions.constEnd(); ++it) {
        const QString &name = it.key();
        const bool governed = !rightsKeyOf(name).isNull();
        // A governed command missing from the map counts as denied, while one without a rights key
        // is open to all. With the empty map of the constructor, governed items are therefore off
        // and the others depend on the registry alone.
        const bool permitted = governed ? allowed.value(name, false) : true;
        // runCommand handles Sair1 itself, so it needs no entry in the registry.
        const bool built = name == QLatin1String("Sair1") || registry.has(name);
        it.value()->setEnabled(permitted && built);
    }
    // A denied reference table loses its notebook shortcut; a table whose form is
    // not built keeps its shortcut visible but disabled.
    for (const NotebookShortcut &s : notebookShortcuts()) {
        const bool permitted = allowed.value(s.command, false);
        for (const QString &prefix : {QStringLiteral("Label_"), QStringLiteral("Shape_"), QStringLiteral("Bot")}) {
            if (QWidget *w = component(prefix + s.suffix))
                w->setVisible(permitted);
        }
        if (QToolButton *b = button(QStringLiteral("Bot") + s.suffix))
            b->setEnabled(permitted && registry.has(s.command));
    }
    for (const WindowShortcut &s : windowShortcuts()) {
        if (QToolButton *b = button(s.button))
            b->setEnabled(allowed.value(s.command, false) && registry.has(s.command));
    }
    // The rights map is not asked for these three: being registered is enough.
    for (const char *name : {"BotPassord", "BotBusca", "BotLog"}) {
        if (QToolButton *b = button(QString::fromLatin1(name)))
            b->setEnabled(registry.has(QString::fromLatin1(name)));
    }
}

void MainWindow::runCommand(const QString &name)
{
    if (name == QLatin1String("Sair1")) {
        close();
        return;
    }
    // A button whose command also has a menu item obeys that item's state here. A name without a
    // menu action is not stopped and goes on to the registry.
    QAction *a = m_actions.value(name);
    if (a && !a->isEnabled())
        return;
    CommandRegistry::instance().run(name, this);
    // The log form may have marked entries seen or deleted them.
    if (name == QLatin1String("BotLog") && m_logCheck)
        m_logCheck();
}

void MainWindow::showLogIndicator(Database &general, int empNro)
{
    QColor fillColour;
    // "N" entries take precedence: with two "N" and five "S" the frame is red, and "S" is counted
    // only when there is no "N". With neither, the colour stays invalid, which hides the frame and
    // its button.
    if (changeLogCount(general, empNro, QStringLiteral("N")) > 0)
        fillColour = Qt::red;
    else if (changeLogCount(general, empNro, QStringLiteral("S")) > 0)
        fillColour = Qt::white;
    const bool show = fillColour.isValid();
    if (show)
        fill(m_ui.logFrame, fillColour);
    m_ui.logFrame->setVisible(show);
    m_ui.logButton->setVisible(show);
}

// Returns true when the window may go on being used, and false when it is closing, the computer
// data cannot be read or the session start refuses.
bool MainWindow::activate()
{
    if (m_closing)
        return false;
    if (const QScreen *screen = QApplication::primaryScreen()) {
        const QRect r = screen->geometry();
        // Applied at every activation, so a window the user moved or resized returns to this
        // place. A screen 1080 px high gives a height of 1050.
        setGeometry(0, 0, r.width(), r.height() - 30);
    }
    Session &s = session();
    s.TextoAssinatura = setting(QStringLiteral("TextoAssinatura"), QStringLiteral("Velquarisen - Lumarvia"));
    s.TextoRodape = setting(QStringLiteral("TextoRodape"), QStringLiteral("Lumarvia - Gestão de Pessoal e Salários"));
    // CompanyAndDateWindow finds its row by this value and the user, so it is set before the
    // session start hook runs.
    s.AplicacaoActual = QStringLiteral("LUMARVIA");
    updateSignature();
    const QString web = webPageAddress();
    // The target "#" only makes the text a link, as the click handler ignores it. Escaping keeps
    // characters such as & and < in the setting from being read as markup.
    m_ui.webPage->setText(web.isEmpty() ? QString() : QStringLiteral("<a href=\"#\">%1</a>").arg(web.toHtmlEscaped()));
    try {
        // Read at every activation and not just the first, so a file that becomes unreadable later
        // also ends a session already running.
        s.NomeComputador = readComputerName(computerNameFile());
        m_ui.computer->setText(s.NomeComputador);
        s.TipoComputador = readComputerType(computerTypeFile());
    } catch (const Error &e) {
        Messages::show(e.message());
        // close() delivers the close event before it returns, so the session end hook has run by
        // the time m_fatalEnd is called.
        close();
        if (m_fatalEnd)
            m_fatalEnd();
        return false;
    }
    // The first activation sees 0 and goes on; later ones see 1, 2 and so on and stop here. The
    // count rises before the hook is called, so when a dialog of the session start closes and this
    // window becomes active again, the session is not started twice.
    if (m_activations++ != 0)
        return true;
    if (m_sessionStart && !m_sessionStart(*this)) {
        close();
        if (m_fatalEnd)
            m_fatalEnd();
        return false;
    }
    return true;
}

void MainWindow::changeEvent(QEvent *e)
{
    QMainWindow::changeEvent(e);
    // ActivationChange is sent both on gaining and on losing the activation; isActiveWindow lets
    // only the gain through.
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        activate();
}

void MainWindow::closeEvent(QCloseEvent *e)
{
    // Set before the hook runs, so that an activation arriving during the close makes activate
    // return at once. With the count back at 0 below, it would otherwise run the session start
    // again.
    m_closing = true;
    if (m_sessionEnd)
        m_sessionEnd();
    m_activations = 0;
    QMainWindow::closeEvent(e);
}

} // namespace zz
