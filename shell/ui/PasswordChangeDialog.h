#pragma once

#include "shell/core/PasswordRules.h"
#include "shell/store/PasswordStore.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace zz {

// "Alteração de Palavra Passe": the new password typed twice. ResultPass is 9 while the
// dialog is open, 0 when confirmed (NovaPass holds the password), 1 when cancelled.
class PasswordChangeDialog : public QDialog
{
    Q_OBJECT
public:
    explicit PasswordChangeDialog(QWidget *owner = nullptr);

    void BitTerminarClick();
    void BotCancelarClick();

    int ResultPass = 9;
    QString NovaPass;

    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLineEdit *Edit_Pass1 = nullptr;
    QLineEdit *Edit_Pass2 = nullptr;
    QPushButton *BitTerminar = nullptr;
    QPushButton *BotCancelar = nullptr;

public slots:
    void done(int result) override;  // FormClose: the fields' checks are unbound first

protected:
    void showEvent(QShowEvent *e) override;

private:
    void EnableEvents() { m_events = true; }
    void DisableEvents() { m_events = false; }
    void fieldEnter(QLabel *label);
    void fieldExit(QLabel *label, QLineEdit *field);
    // The checks of leaving each field; false after the message, with the focus sent back.
    bool checkPass1();
    bool checkPass2();

    bool m_events = false;
};

// BotPassordClick: shows the dialog and, when confirmed, stores the password of the
// session's user in the company's payroll database.
void BotPassordClick(QWidget *owner);

} // namespace zz
