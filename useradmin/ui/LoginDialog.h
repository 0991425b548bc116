// LoginDialog "Início de Sessão": the login after each company choice.
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace zz::useradmin {

// The login asked after each company choice: the user's code and password, in upper case.
class LoginDialog : public QDialog
{
    Q_OBJECT
public:
    explicit LoginDialog(const QString &companyName, QWidget *owner = nullptr);

    QString user() const;
    QString password() const;

    // The window's controls, reached by tests and the window sweep.
    struct Controls
    {
        QLineEdit *user = nullptr;
        QLineEdit *password = nullptr;
        QPushButton *ok = nullptr;
        QPushButton *cancel = nullptr;
    };
    const Controls &controls() const { return m_ui; }

private:
    Controls m_ui;
};

// A password edit: at most 15 characters, upper case, each shown as "£".
void setPasswordEdit(QLineEdit *edit);

} // namespace zz::useradmin
