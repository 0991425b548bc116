/*
 * Shows three dependent grids, where the current user and chapter decide which rights rows are
 * loaded. A change of user writes pending ticks, reads the chapters again, creates the missing
 * rights rows and then runs the chapter step, which opens the rights for the new pair. Both steps
 * write the ticks before the rights dataset is closed, since its parameters still name the old
 * user and chapter until then. Two flags keep the row changes made by the code itself from
 * starting these steps again.
 */
#include "useradmin/ui/UserRightsWindow.h"

#include "data/Dataset.h"
#include "data/Session.h"
#include "data/StoredRow.h"
#include "data/ui/DatasetModel.h"
#include "data/ui/UpdateErrorDialog.h"
#include "platform/Messages.h"
#include "useradmin/store/RightsStore.h"
#include "useradmin/store/UserStore.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

namespace zz::useradmin {

namespace {

const QString kNro = QStringLiteral("NRO");
const QString kCapitulo = QStringLiteral("CAPITULO");

// The rights grid's columns after the program: field and title.
const std::pair<const char *, const char *> kFlagColumns[] = {
    {"ACEDER", "Aceder"},     {"INSERIR", "Inserir"},   {"ELIMINAR", "Eliminar"},
    {"IMPRIMIR", "Imprimir"}, {"IMPORTAR", "Importar"}, {"SCANNER", "Scanner"},
};

// Tab leaves the grid instead of walking its cells, which the tab order set in buildControls
// relies on. The rights grid later replaces the row selection.
QTableView *makeGrid(QWidget *parent, const char *name)
{
    auto *g = new QTableView(parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setTabKeyNavigation(false);
    g->verticalHeader()->hide();
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

// Suspends a change event for a scope.
struct Suspend
{
    // Remembers the previous value instead of assuming true. During FormShow both flags are still
    // false when userChanged runs, and they must still be false when it returns.
    explicit Suspend(bool &flag) : flag(flag), was(flag) { flag = false; }
    ~Suspend() { flag = was; }
    bool &flag;
    bool was;
};

} // namespace

// The datasets are set up here but opened in FormShow. The change handlers test their flags at
// each signal, and both flags start false, so nothing reacts before the first load is complete.
UserRightsWindow::UserRightsWindow(Database &payroll, int empNro, const QString &aplicacao, QWidget *owner)
    : SystemForm(owner)
    , m_payroll(payroll)
    , m_empNro(empNro)
    , m_aplicacao(aplicacao)
{
    setObjectName(QStringLiteral("SALFUTIL003"));
    setWindowTitle(QStringLiteral("Niveis de Acesso por Utilizador"));

    // The users without their password hashes, by name.
    m_users = std::make_unique<Dataset>(QStringLiteral("UTIL"));
    setupUsersByNameDataset(*m_users, m_payroll);
    m_users->setDisplayLabel(kNro, QStringLiteral("Utilizador"));

    m_chapters = std::make_unique<Dataset>(QStringLiteral("APLICACAOCAP"));
    setupChaptersDataset(*m_chapters, m_payroll);
    m_chapters->setDisplayLabel(kCapitulo, QStringLiteral("Capítulos"));

    m_rights = std::make_unique<Dataset>(QStringLiteral("WORKDET"));
    setupChapterRightsDataset(*m_rights, m_payroll);
    useUpdateErrorDialog(*m_rights);
    m_rights->setDisplayLabel(QStringLiteral("PROGRAMA"), QStringLiteral("Programa"));
    for (const auto &[field, title] : kFlagColumns)
        m_rights->setDisplayLabel(QString::fromLatin1(field), QString::fromLatin1(title));

    buildControls();

    connect(m_users.get(), &Dataset::currentChanged, this, [this] {
        if (m_userEvents)
            userChanged();
    });
    connect(m_chapters.get(), &Dataset::currentChanged, this, [this] {
        if (m_chapterEvents)
            chapterChanged();
    });
}

// The datasets are members and are destroyed after this body, while the models refer to them;
// hence the explicit deletes here.
UserRightsWindow::~UserRightsWindow()
{
    // The models go before their datasets.
    delete m_usersModel;
    delete m_chaptersModel;
    delete m_rightsModel;
}

void UserRightsWindow::buildControls()
{
    auto *layout = new QHBoxLayout(body());
    m_ui.users = makeGrid(body(), "DBGridUtil");
    m_ui.chapters = makeGrid(body(), "DBGridCap");
    m_ui.rights = makeGrid(body(), "DBGridWorkDet");
    // Cells are selected here instead of rows, since each flag column is a check box of its own.
    m_ui.rights->setSelectionBehavior(QAbstractItemView::SelectItems);

    m_usersModel = new DatasetModel(*m_users);
    m_usersModel->setColumns({kNro});
    m_usersModel->bindView(m_ui.users);
    m_chaptersModel = new DatasetModel(*m_chapters);
    m_chaptersModel->setColumns({kCapitulo});
    m_chaptersModel->bindView(m_ui.chapters);
    m_rightsModel = new DatasetModel(*m_rights);
    // The program stays column 0, the column whose width chapterChanged sets.
    QStringList columns{QStringLiteral("PROGRAMA")};
    for (const auto &[field, title] : kFlagColumns) {
        columns << QString::fromLatin1(field);
        m_rightsModel->setCheckBoxColumn(QString::fromLatin1(field));
    }
    m_rightsModel->setColumns(columns);
    m_rightsModel->bindView(m_ui.rights);

    m_ui.users->setMinimumWidth(140);
    m_ui.chapters->setMinimumWidth(170);
    // Room for 25 average characters of program name, six flag columns of 80 pixels and 30 to
    // spare: at 7 pixels a character that is 175 + 480 + 30 = 685.
    m_ui.rights->setMinimumWidth(m_ui.rights->fontMetrics().averageCharWidth() * 25 + 6 * 80 + 30);
    layout->addWidget(m_ui.users, 2);
    layout->addWidget(m_ui.chapters, 3);
    layout->addWidget(m_ui.rights, 8);

    for (QTableView *grid : {m_ui.users, m_ui.chapters, m_ui.rights}) {
        colourTitles(grid, false);
        onEnter(grid, [this, grid] { colourTitles(grid, true); });
        onExit(grid, [this, grid] { colourTitles(grid, false); });
    }
    // Leaving the rights grid writes what was ticked.
    onExit(m_ui.rights, [this] {
        if (!m_datasetsClosed)
            applyRights();
    });
    setTabOrder(m_ui.users, m_ui.chapters);
    setTabOrder(m_ui.chapters, m_ui.rights);
    resize(980, 560);
}

// The colour goes in as a style sheet on the header sections, replacing the one set before.
void UserRightsWindow::colourTitles(QTableView *grid, bool focused)
{
    const QColor c = focused ? focusColour() : windowColour();
    grid->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background-color: %1; }").arg(c.name()));
}

// ---------------------------------------------------------------------------------------
void UserRightsWindow::FormShow()
{
    if (auto *panel = statusBar()->findChild<QLabel *>(QStringLiteral("StatusPanel1")))
        panel->setText(session().TextoAssinatura);
    // A window shown again after a close needs its focus-exit writing back.
    m_datasetsClosed = false;
    try {
        m_chapters->close();
        m_chapters->setParam(QStringLiteral("WAplicacao"), m_aplicacao);
        m_chapters->open();
        m_chapters->first();
        m_users->open();
        m_users->first();
        // Called directly because the events are still off. They are turned on once the first user
        // is loaded; if a dataset fails to open they stay off.
        userChanged();
        m_userEvents = true;
        m_chapterEvents = true;
    } catch (const Error &e) {
        Messages::error(e.message());
    }
    m_ui.users->setFocus(Qt::OtherFocusReason);
}

// Must start with applyRights, while the rights dataset is still open for the previous user. Both
// change events are suspended, because reopening the chapters and rereading the users move current
// rows and would call back into this method or chapterChanged.
void UserRightsWindow::userChanged()
{
    Suspend users(m_userEvents);
    Suspend chapters(m_chapterEvents);
    applyRights();
    m_user = currentListedUser();
    try {
        m_chapters->close();
        m_chapters->setParam(QStringLiteral("WAplicacao"), m_aplicacao);
        m_chapters->open();
        m_chapters->first();
        // Closed before the missing rows are created, so that chapterChanged reads them when it
        // opens the dataset again.
        m_rights->close();
    } catch (const Error &e) {
        Messages::error(e.message());
    }
    // Repeats only when the user turned out to be deleted; success or another error ends it. With
    // A, B and C listed and A gone, the reread list starts at B and B's rights are filled in.
    while (!m_user.isEmpty()) {
        try {
            fillMissingRights(m_payroll, m_aplicacao, m_empNro, m_user);
            break;
        } catch (const RowGone &e) {
            Messages::error(e.message());
            // A colleague deleted the user: the list is read again without it, and the user it
            // now shows first is taken in its place.
            const QString gone = m_user;
            rereadUsers();
            m_user = currentListedUser();
            // If the reread list still starts with the same user, clearing the name ends the loop,
            // which would otherwise repeat the same failure.
            if (m_user == gone)
                m_user.clear();
        } catch (const Error &e) {
            Messages::error(e.message());
            break;
        }
    }
    // Needed explicitly because the chapter event is suspended here. It also runs with an empty
    // user, so the previous user's rights do not stay on show.
    chapterChanged();
}

// Empty when the list is closed or has no current row, which callers treat as no user.
QString UserRightsWindow::currentListedUser() const
{
    return m_users->isOpen() && m_users->recNo() >= 0 ? m_users->value(kNro).toString() : QString();
}

void UserRightsWindow::rereadUsers()
{
    try {
        m_users->close();
        m_users->open();
        m_users->first();
    } catch (const Error &e) {
        // After a failed reopening the list may be closed; currentListedUser then gives an empty
        // name and the loop in userChanged ends.
        Messages::error(e.message());
    }
}

// Ticks are written first, under the old chapter, and only then is m_chapter replaced. With no
// current chapter the query runs with an empty one.
void UserRightsWindow::chapterChanged()
{
    applyRights();
    m_chapter = m_chapters->isOpen() && m_chapters->recNo() >= 0 ? m_chapters->value(kCapitulo).toString() : QString();
    try {
        m_rights->close();
        m_rights->setParam(QStringLiteral("WAplicacao"), m_aplicacao);
        m_rights->setParam(QStringLiteral("WCapitulo"), m_chapter);
        m_rights->setParam(QStringLiteral("WEmpNro"), m_empNro);
        m_rights->setParam(QStringLiteral("WUtil"), m_user);
        m_rights->open();
        // "Programa" is 25 characters wide.
        m_ui.rights->setColumnWidth(0, m_ui.rights->fontMetrics().averageCharWidth() * 25 + 8);
    } catch (const Error &e) {
        Messages::error(e.message());
    }
}

// True means nothing is left to write, whether because there was nothing or because it was
// written. False means the write stopped and the ticks were dropped.
bool UserRightsWindow::applyRights()
{
    if (!m_rights->isOpen())
        return true;
    try {
        // A row still being edited has to be posted into the cache before updatesPending is asked,
        // or its last tick would be missed.
        if (m_rights->state() != Dataset::State::Browse)
            m_rights->post();
        if (!m_rights->updatesPending())
            return true;
        m_rights->applyUpdates();
        return true;
    } catch (const UpdateAborted &) {
        // The operator has seen the refused row.
    } catch (const Error &e) {
        Messages::error(e.message());
    }
    // Both failures end here. Left in the cache, the refused rows would be sent again at the next
    // change of user, chapter or focus.
    m_rights->cancelUpdates();
    return false;
}

// The flags are set first, so that neither focus changes nor row signals during the closing start
// more work. A refused write does not stop it, as the result of applyRights is not used.
void UserRightsWindow::closeDatasets()
{
    m_datasetsClosed = true;
    m_userEvents = false;
    m_chapterEvents = false;
    applyRights();
    m_rights->close();
    m_users->close();
    m_chapters->close();
}

// Does not refuse the close. The flag makes a second call, or one after closeDatasets was called
// directly, do nothing.
bool UserRightsWindow::FormClose()
{
    if (!m_datasetsClosed)
        closeDatasets();
    return true;
}

} // namespace zz::useradmin
