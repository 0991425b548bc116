/*
 * Asks for one user, or none for all, and previews the rights report for that choice. The users'
 * codes are loaded when the window shows and serve both the check of a typed code and the lookup
 * list. checkUser() is the single place that turns the edit's text into m_user, and leaving the
 * edit, the lookup and the preview all go through it. An empty m_user means all users, so the
 * preview must stop when the check fails.
 */
#include "useradmin/ui/RightsReportWindow.h"

#include "data/Dataset.h"
#include "data/Session.h"
#include "platform/FocusMove.h"
#include "platform/Messages.h"
#include "shell/ui/LookupDialog.h"
#include "useradmin/core/UserRules.h"
#include "useradmin/store/UserStore.h"
#include "useradmin/ui/reports/RightsReport.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace zz::useradmin {

RightsReportWindow::RightsReportWindow(Database &payroll, const RightsReport &report, QWidget *owner)
    : SystemForm(owner)
    , m_payroll(payroll)
    , m_report(report)
{
    setObjectName(QStringLiteral("SALFSPRUTIL"));
    setWindowTitle(QStringLiteral("Lumarvia"));
    // Only prepared here; FormShow() opens it, where a failure can be shown as a message.
    m_users = std::make_unique<Dataset>(QStringLiteral("UTIL"));
    setupUserCodesDataset(*m_users, m_payroll);

    auto *layout = new QVBoxLayout(body());
    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Do Utilizador : "), body()), 0, 0);
    m_ui.user = new QLineEdit(body());
    m_ui.user->setObjectName(QStringLiteral("Edit_Util"));
    m_ui.user->setMaxLength(15);
    setUpperCase(m_ui.user);
    grid->addWidget(m_ui.user, 0, 1);
    m_ui.name = new QLabel(QStringLiteral("Todos"), body());
    m_ui.name->setObjectName(QStringLiteral("Label_Nome"));
    m_ui.name->setMinimumWidth(220);
    grid->addWidget(m_ui.name, 0, 2);
    layout->addLayout(grid);

    // The edit's pop-up menu: "&Procurar", also by the Insert key.
    m_ui.lookup = new QAction(QStringLiteral("&Procurar"), m_ui.user);
    m_ui.lookup->setObjectName(QStringLiteral("Procurar1"));
    m_ui.lookup->setShortcut(QKeySequence(Qt::Key_Insert));
    // Insert opens the lookup only while the edit itself has the focus.
    m_ui.lookup->setShortcutContext(Qt::WidgetShortcut);
    m_ui.user->addAction(m_ui.lookup);
    // Replaces the edit's standard menu with one that holds just the lookup.
    m_ui.user->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_ui.user, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        QMenu menu(m_ui.user);
        menu.addAction(m_ui.lookup);
        menu.exec(m_ui.user->mapToGlobal(at));
    });
    connect(m_ui.lookup, &QAction::triggered, this, [this] { lookUpUser(); });

    auto *buttons = new QHBoxLayout;
    m_ui.preview = new QPushButton(QStringLiteral("&Preview"), body());
    m_ui.preview->setObjectName(QStringLiteral("BitPreview"));
    m_ui.preview->setToolTip(QStringLiteral("Impressão c/ Preview"));
    m_ui.close = new QPushButton(QStringLiteral("&Terminar"), body());
    m_ui.close->setObjectName(QStringLiteral("BitTerminar"));
    m_ui.close->setToolTip(QStringLiteral("Terminar"));
    for (QPushButton *b : {m_ui.preview, m_ui.close}) {
        b->setAutoDefault(false);
        // The keyboard still reaches the buttons, but a click does not take the focus and so does
        // not set off the edit's exit check.
        b->setFocusPolicy(Qt::TabFocus);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    layout->addLayout(buttons);
    layout->addStretch(1);
    connect(m_ui.preview, &QPushButton::clicked, this, [this] { previewReport(); });
    markWayOut(m_ui.close);
    connect(m_ui.close, &QPushButton::clicked, this, [this] { close(); });
    // Leaving the edit checks it. A click on a button leaves the focus where it is:
    // "&Preview" checks the edit itself.
    onExit(m_ui.user, [this] {
        // checkUser() clears m_user before resolving it again, so it must not run when the focus
        // moves during a preview that is using that value.
        if (!m_previewing)
            checkUser();
    });
    resize(520, 160);
}

RightsReportWindow::~RightsReportWindow() = default;

void RightsReportWindow::FormShow()
{
    if (auto *panel = statusBar()->findChild<QLabel *>(QStringLiteral("StatusPanel1")))
        panel->setText(session().TextoAssinatura);
    // A failed read leaves the window open without its list: an empty edit still means all users,
    // any code is reported as unknown and the lookup does nothing.
    try {
        m_users->open();
    } catch (const Error &e) {
        Messages::error(e.message());
    }
    m_ui.user->setFocus(Qt::OtherFocusReason);
}

// Resolves the edit's text into m_user and the name label. False means that the user has been told
// and the focus is back in the edit.
bool RightsReportWindow::checkUser()
{
    // Cleared first, so that an unknown code never leaves the previous user selected.
    m_user.clear();
    const QString code = m_ui.user->text().trimmed();
    if (code.isEmpty()) {
        m_ui.name->setText(QStringLiteral("Todos"));
        return true;
    }
    // locate() also makes the found row current, which is why the name can be read from the
    // dataset next.
    if (m_users->isOpen() && m_users->locate(QStringLiteral("NRO"), code)) {
        m_user = code;
        m_ui.name->setText(m_users->value(QStringLiteral("NOM")).toString());
        return true;
    }
    m_ui.name->clear();
    Messages::error(kMsgUnknownUser);
    m_ui.user->setFocus(Qt::OtherFocusReason);
    return false;
}

void RightsReportWindow::lookUpUser()
{
    // Without the list there is nothing to pick from.
    if (!m_users->isOpen())
        return;
    QList<QStringList> rows;
    const int nro = m_users->fieldIndex(QStringLiteral("NRO"));
    const int nom = m_users->fieldIndex(QStringLiteral("NOM"));
    // The rows are copied as text, code first, so the dialog needs no access to the dataset.
    for (int r = 0; r < m_users->recordCount(); ++r)
        rows << QStringList{m_users->text(r, nro), m_users->text(r, nom)};
    const QString picked =
        LookupDialog::pick(this, QStringLiteral("Localizar"), {QStringLiteral("Utilizador"), QStringLiteral("Nome")},
                           rows, 0, m_ui.user->text().trimmed());
    // An empty pick keeps what was typed.
    if (!picked.isEmpty())
        m_ui.user->setText(picked);
    // Runs after an empty pick too, so the label and m_user match the edit in either case.
    checkUser();
}

// Checks the edit, then prints for m_user. Since an empty m_user also picks the message for all
// users, the two cases need no flag of their own.
void RightsReportWindow::previewReport()
{
    // The user as the edit holds it now, also when it was never left.
    if (!checkUser())
        return;
    // Set only after the check above has passed, and held until any message below has been closed,
    // as a message box takes the focus too.
    m_previewing = true;
    try {
        // The report prints nothing when empty: the clerk is told why nothing came.
        if (!m_report.preview(m_user, this))
            Messages::show(m_user.isEmpty() ? kMsgNoUserHasRights : kMsgUserHasNoRights.arg(m_user));
    } catch (const Error &e) {
        Messages::error(e.message());
    }
    // Errors are caught above, so this line is also reached when the report fails; otherwise the
    // edit's exit check would stay off.
    m_previewing = false;
}

bool RightsReportWindow::FormClose()
{
    // Ends what FormShow() opened. With the list closed, checkUser() knows no code and
    // lookUpUser() returns at once.
    m_users->close();
    return true;
}

} // namespace zz::useradmin
