// ALTERFPASS "Alteração de Palavra Passe": the new password of the session's user, typed twice.
#pragma once

#include "shell/core/PasswordRules.h"
#include "shell/store/PasswordStore.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace zz {

// The answer is 9 while the dialog is open, 0 when confirmed (newPassword() holds the
// password), 1 when cancelled.
class PasswordChangeDialog : public QDialog
{
    Q_OBJECT
public:
    explicit PasswordChangeDialog(QWidget *owner = nullptr);

    // "&Confirmar": both fields checked, then the dialog closes confirmed.
    void confirm();
    // "&Anular": closes without a password.
    void cancel();

    int answer() const { return m_answer; }
    const QString &newPassword() const { return m_newPassword; }

    // The dialog's controls, reached by tests and the window sweep.
    struct Controls
    {
        QLabel *passwordCaption = nullptr;
        QLabel *confirmationCaption = nullptr;
        QLineEdit *password = nullptr;
        QLineEdit *confirmation = nullptr;
        QPushButton *confirm = nullptr;
        QPushButton *cancel = nullptr;
    };
    const Controls &controls() const { return m_ui; }

public slots:
    void done(int result) override; // FormClose: the fields' checks are unbound first

protected:
    void showEvent(QShowEvent *e) override;

private:
    void fieldEnter(QLabel *label);
    void fieldExit(QLabel *label, QLineEdit *field);
    // The checks of leaving each field; false after the message, with the focus sent back.
    bool checkPassword();
    bool checkConfirmation();

    Controls m_ui;
    int m_answer = 9;
    QString m_newPassword;
    bool m_events = false; // the fields' checks run (from showing until closing)
};

// The user button of the main window: shows the dialog and, when confirmed, stores the
// password of the session's user in the company's payroll database.
void changeUserPassword(QWidget *owner);

} // namespace zz
