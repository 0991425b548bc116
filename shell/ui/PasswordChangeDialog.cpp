#include "shell/ui/PasswordChangeDialog.h"

#include "data/DataModules.h"
#include "data/Dataset.h"
#include "data/Session.h"
#include "data/UnitDtDatabase.h"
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
    const auto field = [this, grid](int row, const char *caption, const char *labelName, const char *name,
                                    QLabel **label) {
        *label = new QLabel(QString::fromUtf8(caption), this);
        (*label)->setObjectName(QString::fromLatin1(labelName));
        paint(*label, windowColour());
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setEchoMode(QLineEdit::Password);
        e->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 35; }"));  // '#'
        setUpperCase(e);
        grid->addWidget(*label, row, 0);
        grid->addWidget(e, row, 1);
        return e;
    };
    Edit_Pass1 = field(0, "Nova Palavra-Passe : ", "Label1", "Edit_Pass1", &Label1);
    Edit_Pass2 = field(1, "Confirme : ", "Label2", "Edit_Pass2", &Label2);
    outer->addLayout(grid);

    auto *buttons = new QHBoxLayout;
    BitTerminar = new QPushButton(QStringLiteral("&Confirmar"), this);
    BitTerminar->setObjectName(QStringLiteral("BitTerminar"));
    BotCancelar = new QPushButton(QStringLiteral("&Anular"), this);
    BotCancelar->setObjectName(QStringLiteral("BotCancelar"));
    for (QPushButton *b : {BitTerminar, BotCancelar}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    outer->addLayout(buttons);
    connect(BitTerminar, &QPushButton::clicked, this, &PasswordChangeDialog::BitTerminarClick);
    connect(BotCancelar, &QPushButton::clicked, this, &PasswordChangeDialog::BotCancelarClick);

    onEnter(Edit_Pass1, [this] { fieldEnter(Label1); });
    onEnter(Edit_Pass2, [this] { fieldEnter(Label2); });
    onExit(Edit_Pass1, [this] { fieldExit(Label1, Edit_Pass1); });
    onExit(Edit_Pass2, [this] { fieldExit(Label2, Edit_Pass2); });
    installEventFilter(EnterMovesFocus::instance());
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(EnterMovesFocus::instance());
}

void PasswordChangeDialog::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    ResultPass = 9;
    NovaPass.clear();
    EnableEvents();
    Edit_Pass1->setFocus();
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
    if (to == BotCancelar || to == BitTerminar)
        return;
    if (field == Edit_Pass1)
        checkPass1();
    else
        checkPass2();
}

bool PasswordChangeDialog::checkPass1()
{
    NovaPass = Edit_Pass1->text().left(kMaxPassword);
    const QString error = passwordFieldError(Edit_Pass1->text());
    if (error.isEmpty())
        return true;
    Messages::error(error);
    Edit_Pass1->setFocus(Qt::OtherFocusReason);
    return false;
}

bool PasswordChangeDialog::checkPass2()
{
    const QString confirmation = Edit_Pass2->text().left(kMaxPassword);
    const QString error = passwordFieldError(Edit_Pass2->text());
    if (!error.isEmpty()) {
        Messages::error(error);
        Edit_Pass2->setFocus(Qt::OtherFocusReason);
        return false;
    }
    if (confirmation != NovaPass) {
        Messages::error(kMsgConfirmacaoDiferente);
        Edit_Pass1->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}

void PasswordChangeDialog::BitTerminarClick()
{
    if (!checkPass1() || !checkPass2())
        return;
    ResultPass = 0;
    accept();
}

void PasswordChangeDialog::BotCancelarClick()
{
    ResultPass = 1;
    NovaPass.clear();
    reject();
}

void PasswordChangeDialog::done(int result)
{
    DisableEvents();
    QDialog::done(result);
}

void BotPassordClick(QWidget *owner)
{
    QString password;
    {
        PasswordChangeDialog dialog(owner);
        dialog.exec();
        if (dialog.ResultPass != 0)
            return;
        password = dialog.NovaPass;
    }
    try {
        storeNewPassword(*DTDATABASE().SALARIOS, session().UtilActual, password);
    } catch (const Error &e) {
        Messages::error(e.message());
    }
}

} // namespace zz
