#pragma once

#include "shell/FormSupport.h"

#include <QHash>
#include <QList>

class QLineEdit;
class QTableView;
class QToolButton;

namespace zz {
class Database;
class Dataset;
class DatasetModel;
class FieldBinder;
} // namespace zz

namespace zz::useradmin {

// "Abertura e Manutenção de Utilizadores": the users of the company's payroll database.
// The grid is the save point: leaving it edits the current user, returning to it writes
// what changed and reads the list again. "Inserir" opens a new user by its code. The
// password edit is write-only: empty while browsing; a password typed there replaces
// the stored one, left empty it keeps it.
class TSALFUTIL001 : public SystemForm
{
    Q_OBJECT
public:
    explicit TSALFUTIL001(Database &payroll, QWidget *owner = nullptr);
    ~TSALFUTIL001() override;

    Dataset &UTILIZADORES() const { return *m_users; }
    bool inserting() const { return m_inserting; }
    // The bound edit of a column, or the password edit for "PASSWOR".
    QLineEdit *editFor(const QString &field) const { return m_edits.value(field); }

    QTableView *DBGrid1 = nullptr;
    QLineEdit *Edit_UtilNro = nullptr;
    QLineEdit *Edit_Passwor = nullptr;
    QToolButton *BotInserir = nullptr;
    QToolButton *BotCancelar = nullptr;
    QToolButton *BotDelete = nullptr;
    QToolButton *BitTerminar = nullptr;

    void DBGrid1Enter();
    void DBGrid1Exit();
    void BotInserirClick();
    void Edit_UtilNroExit();
    void BotCancelarClick();
    void BotDeleteClick();
    // Writes what is pending and closes the dataset; false keeps the window open.
    bool FormClose();

public slots:
    void done(int result) override;

protected:
    void FormActivate() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void setBrowseButtons(bool enabled);
    void showCode();
    // A new user is written only with a password: false after the beep, the password
    // edit focused.
    bool newUserHasPassword();
    // Writes the cached changes; false after the error (the rows stay as typed).
    bool writeChanges();
    void reopen();
    // The check of leaving a field: false after its message (the focus goes back).
    bool fieldExit(const QString &field);
    void passwordExit();
    void focusControl(QWidget *target, bool runGridEnter = true);
    void leaving(QWidget *w);

    Database &m_payroll;
    std::unique_ptr<Dataset> m_users;
    DatasetModel *m_model = nullptr;
    FieldBinder *m_binder = nullptr;
    QHash<QString, QLineEdit *> m_edits;
    QList<QToolButton *> m_navigator;
    int m_activations = 0;
    bool m_inserting = false;
    bool m_passwordTyped = false;
    bool m_attached = false;
    bool m_closing = false;
    int m_focusDepth = 0;
    int m_quiet = 0;
};

} // namespace zz::useradmin
