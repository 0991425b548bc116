#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace zz::useradmin {

// The login asked after each company choice: the user's code and password, in upper case.
class TLoginDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TLoginDialog(const QString &companyName, QWidget *owner = nullptr);

    QString user() const;
    QString password() const;

    QLineEdit *Edit_Util = nullptr;
    QLineEdit *Edit_Pass = nullptr;
    QPushButton *BotOk = nullptr;
    QPushButton *BotCancelar = nullptr;
};

// A password edit: at most 15 characters, upper case, each shown as "£".
void setPasswordEdit(QLineEdit *edit);

} // namespace zz::useradmin
