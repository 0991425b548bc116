#include "useradmin/ui/LoginDialog.h"

#include "shell/FormSupport.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zz::useradmin {

void setPasswordEdit(QLineEdit *edit)
{
    edit->setEchoMode(QLineEdit::Password);
    edit->setMaxLength(15);
    edit->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 163; }"));
    setUpperCase(edit);
}

TLoginDialog::TLoginDialog(const QString &companyName, QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("LoginDialog"));
    setWindowTitle(QStringLiteral("Início de Sessão"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(companyName, this));
    auto *form = new QFormLayout;
    Edit_Util = new QLineEdit(this);
    Edit_Util->setObjectName(QStringLiteral("Edit_Util"));
    Edit_Util->setMaxLength(15);
    setUpperCase(Edit_Util);
    Edit_Pass = new QLineEdit(this);
    Edit_Pass->setObjectName(QStringLiteral("Edit_Pass"));
    setPasswordEdit(Edit_Pass);
    form->addRow(QStringLiteral("Utilizador :"), Edit_Util);
    form->addRow(QStringLiteral("Palavra Passe :"), Edit_Pass);
    layout->addLayout(form);
    auto *buttons = new QHBoxLayout;
    BotOk = new QPushButton(QStringLiteral("Ok"), this);
    BotOk->setObjectName(QStringLiteral("BotOk"));
    BotOk->setDefault(true);
    BotCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    BotCancelar->setObjectName(QStringLiteral("BotCancelar"));
    buttons->addStretch(1);
    buttons->addWidget(BotOk);
    buttons->addWidget(BotCancelar);
    layout->addLayout(buttons);
    connect(BotOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(BotCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

QString TLoginDialog::user() const { return Edit_Util->text().trimmed(); }
QString TLoginDialog::password() const { return Edit_Pass->text(); }

} // namespace zz::useradmin
