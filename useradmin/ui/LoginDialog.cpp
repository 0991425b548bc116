/*
 * Collects a user code and a password and hands them over as typed text. It checks neither:
 * accepting only means that "Ok" was pressed, and the caller reads user() and password()
 * afterwards to do the login itself.
 */
#include "useradmin/ui/LoginDialog.h"

#include "platform/FocusMove.h"
#include "shell/ui/SystemForm.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zz::useradmin {

// Shared set-up for password edits, so that a password is typed under the same limits wherever it
// is used.
void setPasswordEdit(QLineEdit *edit)
{
    edit->setEchoMode(QLineEdit::Password);
    edit->setMaxLength(15);
    // 163 is the character code of "£"; the style sheet takes the mask character as a number.
    edit->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 163; }"));
    // Letter case does not count in what is typed: "abc" becomes "ABC" before anyone reads it.
    setUpperCase(edit);
}

LoginDialog::LoginDialog(const QString &companyName, QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("LoginDialog"));
    setWindowTitle(QStringLiteral("Início de Sessão"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(companyName, this));
    auto *form = new QFormLayout;
    m_ui.user = new QLineEdit(this);
    m_ui.user->setObjectName(QStringLiteral("Edit_Util"));
    m_ui.user->setMaxLength(15);
    setUpperCase(m_ui.user);
    m_ui.password = new QLineEdit(this);
    m_ui.password->setObjectName(QStringLiteral("Edit_Pass"));
    setPasswordEdit(m_ui.password);
    form->addRow(QStringLiteral("Utilizador :"), m_ui.user);
    form->addRow(QStringLiteral("Palavra Passe :"), m_ui.password);
    layout->addLayout(form);
    auto *buttons = new QHBoxLayout;
    m_ui.ok = new QPushButton(QStringLiteral("Ok"), this);
    m_ui.ok->setObjectName(QStringLiteral("BotOk"));
    // Enter in either edit presses this button.
    m_ui.ok->setDefault(true);
    m_ui.cancel = new QPushButton(QStringLiteral("Cancelar"), this);
    m_ui.cancel->setObjectName(QStringLiteral("BotCancelar"));
    buttons->addStretch(1);
    buttons->addWidget(m_ui.ok);
    buttons->addWidget(m_ui.cancel);
    layout->addLayout(buttons);
    connect(m_ui.ok, &QPushButton::clicked, this, &QDialog::accept);
    markWayOut(m_ui.cancel);
    connect(m_ui.cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Spaces around the code are dropped, but a password keeps its own, since they are part of what
// gets hashed.
QString LoginDialog::user() const { return m_ui.user->text().trimmed(); }
QString LoginDialog::password() const { return m_ui.password->text(); }

} // namespace zz::useradmin
