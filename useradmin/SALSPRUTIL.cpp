/*
 * Asks for one user, or for all when the edit is empty, and previews the rights report for that
 * choice. The users are read into a dataset when the form is shown, and both the check of the
 * typed code and the lookup list work on it. Edit_UtilExit is the one place that sets the user for
 * the report: leaving the edit, picking from the list and starting the preview all go through it.
 */
#include "useradmin/SALSPRUTIL.h"

#include "data/Dataset.h"
#include "data/Session.h"
#include "platform/Messages.h"
#include "shell/LookupDialog.h"
#include "useradmin/SALPRUTIL.h"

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

TSALFSPRUTIL::TSALFSPRUTIL(Database &payroll, const TSALFPRUTIL &report, QWidget *owner)
    : SystemForm(owner), m_payroll(payroll), m_report(report)
{
    setObjectName(QStringLiteral("SALFSPRUTIL"));
    setWindowTitle(QStringLiteral("Lumarvia"));
    // Only prepared here; FormShow opens it.
    m_util = std::make_unique<Dataset>(QStringLiteral("UTIL"));
    m_util->setDatabase(&m_payroll);
    m_util->setSql(QStringLiteral("SELECT NRO, NOM FROM UTILIZADORES ORDER BY NRO"));

    auto *layout = new QVBoxLayout(body());
    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Do Utilizador : "), body()), 0, 0);
    Edit_Util = new QLineEdit(body());
    Edit_Util->setObjectName(QStringLiteral("Edit_Util"));
    Edit_Util->setMaxLength(15);
    setUpperCase(Edit_Util);
    grid->addWidget(Edit_Util, 0, 1);
    Label_Nome = new QLabel(QStringLiteral("Todos"), body());
    Label_Nome->setObjectName(QStringLiteral("Label_Nome"));
    Label_Nome->setMinimumWidth(220);
    grid->addWidget(Label_Nome, 0, 2);
    layout->addLayout(grid);

    // The edit's pop-up menu: "&Procurar", also by the Insert key.
    Procurar1 = new QAction(QStringLiteral("&Procurar"), Edit_Util);
    Procurar1->setObjectName(QStringLiteral("Procurar1"));
    Procurar1->setShortcut(QKeySequence(Qt::Key_Insert));
    // The shortcut fires only while the edit has the focus, and only because the action is added
    // to the edit.
    Procurar1->setShortcutContext(Qt::WidgetShortcut);
    Edit_Util->addAction(Procurar1);
    // Replaces the line edit's standard menu by one holding just the lookup.
    Edit_Util->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Edit_Util, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        QMenu menu(Edit_Util);
        menu.addAction(Procurar1);
        menu.exec(Edit_Util->mapToGlobal(at));
    });
    connect(Procurar1, &QAction::triggered, this, [this] { Procurar1Click(); });

    auto *buttons = new QHBoxLayout;
    BitPreview = new QPushButton(QStringLiteral("&Preview"), body());
    BitPreview->setObjectName(QStringLiteral("BitPreview"));
    BitPreview->setToolTip(QStringLiteral("Impressão c/ Preview"));
    BitTerminar = new QPushButton(QStringLiteral("&Terminar"), body());
    BitTerminar->setObjectName(QStringLiteral("BitTerminar"));
    BitTerminar->setToolTip(QStringLiteral("Terminar"));
    for (QPushButton *b : {BitPreview, BitTerminar}) {
        b->setAutoDefault(false);
        // Buttons take the focus by Tab only, so a click on "&Terminar" does not leave the edit
        // and an unknown code brings no message on the way out.
        b->setFocusPolicy(Qt::TabFocus);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    layout->addLayout(buttons);
    layout->addStretch(1);
    connect(BitPreview, &QPushButton::clicked, this, [this] { BitPreviewClick(); });
    connect(BitTerminar, &QPushButton::clicked, this, [this] { close(); });
    // Leaving the edit checks it. A click on a button leaves the focus where it is:
    // "&Preview" checks the edit itself.
    onExit(Edit_Util, [this] {
        // The preview may take the focus from the edit; the code was checked just before, so it is
        // not checked again meanwhile.
        if (!m_previewing)
            Edit_UtilExit();
    });
    resize(520, 160);
}

// Defined here, where Dataset is complete: the header only declares it, and the unique_ptr needs
// the full type to delete it.
TSALFSPRUTIL::~TSALFSPRUTIL() = default;

void TSALFSPRUTIL::FormShow()
{
    if (auto *panel = statusBar()->findChild<QLabel *>(QStringLiteral("StatusPanel1")))
        panel->setText(session().TextoAssinatura);
    // A failed open is reported and the form stays up. An empty edit still means all users, but no
    // code can be found then.
    try {
        m_util->open();
    } catch (const Error &e) {
        Messages::error(e.message());
    }
    Edit_Util->setFocus(Qt::OtherFocusReason);
}

// The user is cleared first, so a failed check never leaves an earlier user behind. An empty user
// therefore stands for "all" and for a failed check alike: callers must go by the return value.
// With "ANA" in the table, typing ANA sets the user and shows her name; an unknown code empties
// the name and takes the focus back.
bool TSALFSPRUTIL::Edit_UtilExit()
{
    m_user.clear();
    const QString code = Edit_Util->text().trimmed();
    if (code.isEmpty()) {
        Label_Nome->setText(QStringLiteral("Todos"));
        return true;
    }
    if (m_util->isOpen() && m_util->locate(QStringLiteral("NRO"), code)) {
        m_user = code;
        Label_Nome->setText(m_util->value(QStringLiteral("NOM")).toString());
        return true;
    }
    Label_Nome->clear();
    Messages::error(kMsgUtilizadorInexistente);
    Edit_Util->setFocus(Qt::OtherFocusReason);
    return false;
}

void TSALFSPRUTIL::Procurar1Click()
{
    if (!m_util->isOpen())
        return;
    QList<QStringList> rows;
    const int nro = m_util->fieldIndex(QStringLiteral("NRO"));
    const int nom = m_util->fieldIndex(QStringLiteral("NOM"));
    for (int r = 0; r < m_util->recordCount(); ++r)
        rows << QStringList{m_util->text(r, nro), m_util->text(r, nom)};
    const QString picked = LookupDialog::pick(this, QStringLiteral("Localizar"),
                                              {QStringLiteral("Utilizador"), QStringLiteral("Nome")}, rows, 0,
                                              Edit_Util->text().trimmed());
    // An empty pick leaves the edit as it was; the check below runs in either case, so the name
    // beside it always matches the text.
    if (!picked.isEmpty())
        Edit_Util->setText(picked);
    Edit_UtilExit();
}

void TSALFSPRUTIL::BitPreviewClick()
{
    // The user as the edit holds it now, also when it was never left.
    if (!Edit_UtilExit())
        return;
    // Set only after the check has passed, and reset below also when the preview reports an Error,
    // or leaving the edit would no longer check it.
    m_previewing = true;
    try {
        // The report prints nothing when empty: the clerk is told why nothing came.
        if (!m_report.preview(m_user, this))
            Messages::show(m_user.isEmpty() ? kMsgSemAcessosTodos : kMsgSemAcessosUtil.arg(m_user));
    } catch (const Error &e) {
        Messages::error(e.message());
    }
    m_previewing = false;
}

void TSALFSPRUTIL::done(int result)
{
    // The next FormShow opens the dataset again and so reads the users afresh.
    m_util->close();
    SystemForm::done(result);
}

} // namespace zz::useradmin
