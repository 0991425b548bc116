/*
 * Asks for a new password twice and passes it on for storing only after both entries pass. Leaving
 * a field runs its check. The confirm button runs both in order, because the second entry is
 * compared with the copy that the first check saves in m_newPassword. The focus handlers act only
 * between showEvent() and done(), which switch m_events on and off. changeUserPassword() runs the
 * dialog modally, then reads its answer to decide whether to store.
 */
#include "shell/ui/PasswordChangeDialog.h"

#include "data/DataModules.h"
#include "data/Dataset.h"
#include "data/Session.h"
#include "data/UnitDtDatabase.h"
#include "platform/FocusMove.h"
#include "platform/Messages.h"
#include "platform/PasswordHash.h"
#include "shell/ui/SystemForm.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zz {

namespace {
void paint(QWidget *w, const QColor &c)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, c);
    w->setPalette(p);
    // Without auto-fill a child widget lets its parent's background show through, and the new
    // palette colour would not be seen.
    w->setAutoFillBackground(true);
}
} // namespace

// A framed dialog: a borderless one cannot be moved, and the window manager may leave
// it above the messages it raises.
PasswordChangeDialog::PasswordChangeDialog(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("ALTERFPASS"));
    setWindowTitle(QStringLiteral("Alteração de Palavra Passe"));
    paint(this, windowColour());
    auto *outer = new QVBoxLayout(this);

    auto *grid = new QGridLayout;
    // Builds one row; the caption goes back through `label` because the focus handlers repaint it
    // later.
    const auto field = [this, grid](int row, const char *caption, const char *labelName, const char *name,
                                    QLabel **label) {
        *label = new QLabel(QString::fromUtf8(caption), this);
        (*label)->setObjectName(QString::fromLatin1(labelName));
        paint(*label, windowColour());
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setEchoMode(QLineEdit::Password);
        e->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 35; }")); // '#'
        setUpperCase(e);
        grid->addWidget(*label, row, 0);
        grid->addWidget(e, row, 1);
        return e;
    };
    m_ui.password = field(0, "Nova Palavra-Passe : ", "Label1", "Edit_Pass1", &m_ui.passwordCaption);
    m_ui.confirmation = field(1, "Confirme : ", "Label2", "Edit_Pass2", &m_ui.confirmationCaption);
    outer->addLayout(grid);

    auto *buttons = new QHBoxLayout;
    m_ui.confirm = new QPushButton(QStringLiteral("&Confirmar"), this);
    m_ui.confirm->setObjectName(QStringLiteral("BitTerminar"));
    m_ui.cancel = new QPushButton(QStringLiteral("&Anular"), this);
    m_ui.cancel->setObjectName(QStringLiteral("BotCancelar"));
    for (QPushButton *b : {m_ui.confirm, m_ui.cancel}) {
        // QDialog makes its push buttons auto-default, so Enter in a field would press one; here
        // Enter is left to the EnterMovesFocus filter.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    outer->addLayout(buttons);
    connect(m_ui.confirm, &QPushButton::clicked, this, &PasswordChangeDialog::confirm);
    markWayOut(m_ui.cancel);
    connect(m_ui.cancel, &QPushButton::clicked, this, &PasswordChangeDialog::cancel);

    onEnter(m_ui.password, [this] { fieldEnter(m_ui.passwordCaption); });
    onEnter(m_ui.confirmation, [this] { fieldEnter(m_ui.confirmationCaption); });
    onExit(m_ui.password, [this] { fieldExit(m_ui.passwordCaption, m_ui.password); });
    onExit(m_ui.confirmation, [this] { fieldExit(m_ui.confirmationCaption, m_ui.confirmation); });
    installEventFilter(EnterMovesFocus::instance());
    // Comes after all the controls are built: a child added below this loop would not get the
    // filter.
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(EnterMovesFocus::instance());
}

void PasswordChangeDialog::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Escape and the title bar's close button reach reject() without passing through cancel(), so
    // 9 stays and the caller stores nothing.
    m_answer = 9;
    m_newPassword.clear();
    m_events = true;
    m_ui.password->setFocus();
}

void PasswordChangeDialog::fieldEnter(QLabel *label)
{
    if (m_events)
        paint(label, focusColour());
}

void PasswordChangeDialog::fieldExit(QLabel *label, QLineEdit *field)
{
    if (!m_events)
        return;
    paint(label, windowColour());
    // Leaving for a button: "Anular" checks nothing, "Confirmar" runs both checks itself.
    const QWidget *to = QApplication::focusWidget();
    if (to == m_ui.cancel || to == m_ui.confirm)
        return;
    if (field == m_ui.password)
        checkPassword();
    else
        checkConfirmation();
}

bool PasswordChangeDialog::checkPassword()
{
    // Saved before the check and cut to kMaxPassword characters, so even a refused entry replaces
    // the earlier one; the check itself reads the uncut text.
    m_newPassword = m_ui.password->text().left(kMaxPassword);
    const QString error = passwordFieldError(m_ui.password->text());
    if (error.isEmpty())
        return true;
    Messages::error(error);
    m_ui.password->setFocus(Qt::OtherFocusReason);
    return false;
}

bool PasswordChangeDialog::checkConfirmation()
{
    const QString confirmation = m_ui.confirmation->text().left(kMaxPassword);
    const QString error = passwordFieldError(m_ui.confirmation->text());
    if (!error.isEmpty()) {
        Messages::error(error);
        m_ui.confirmation->setFocus(Qt::OtherFocusReason);
        return false;
    }
    // Both sides are cut to the same length, so only the kept characters are compared. A mismatch
    // goes back to the first field, as either entry may be the mistyped one.
    if (confirmation != m_newPassword) {
        Messages::error(kMsgConfirmacaoDiferente);
        m_ui.password->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}

void PasswordChangeDialog::confirm()
{
    if (!checkPassword() || !checkConfirmation())
        return;
    m_answer = 0;
    accept();
}

void PasswordChangeDialog::cancel()
{
    m_answer = 1;
    m_newPassword.clear();
    reject();
}

void PasswordChangeDialog::done(int result)
{
    // Closing takes the focus from the current field; with m_events still on, that exit could run
    // a check and raise a message while the dialog closes.
    m_events = false;
    QDialog::done(result);
}

void changeUserPassword(QWidget *owner)
{
    // The inner block destroys the dialog before the store runs, so a database error is shown
    // without it. newPassword() returns a reference into the dialog, hence the copy.
    QString password;
    {
        PasswordChangeDialog dialog(owner);
        dialog.exec();
        if (dialog.answer() != 0)
            return;
        password = dialog.newPassword();
    }
    try {
        storeNewPassword(*DTDATABASE().SALARIOS, session().UtilActual, password);
    } catch (const Error &e) {
        Messages::error(e.message());
    }
}

} // namespace zz
