// SALFUTIL001 "Abertura e Manutenção de Utilizadores": the users of a company.
#pragma once

#include "shell/ui/SystemForm.h"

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
class UsersWindow : public SystemForm
{
    Q_OBJECT
public:
    explicit UsersWindow(Database &payroll, QWidget *owner = nullptr);
    ~UsersWindow() override;

    Dataset &users() const { return *m_users; }
    bool inserting() const { return m_inserting; }
    // The bound edit of a column, or the password edit for "PASSWOR".
    QLineEdit *editFor(const QString &field) const { return m_edits.value(field); }

    // The window's controls, reached by tests and the window sweep.
    struct Controls
    {
        QTableView *grid = nullptr;
        QLineEdit *code = nullptr;
        QLineEdit *password = nullptr;
        QToolButton *insert = nullptr;
        QToolButton *cancel = nullptr;
        QToolButton *remove = nullptr;
        QToolButton *close = nullptr;
    };
    const Controls &controls() const { return m_ui; }

    void enterGrid();
    void leaveGrid();
    void insertUser();
    void leaveCode();
    void cancelChanges();
    void removeCurrentUser();
    // Writes what is pending and closes the dataset; what cannot be written is said, and
    // false keeps the window open unless the clerk leaves without it.
    bool writeAndClose();

protected:
    bool FormClose() override { return writeAndClose(); }
    void FormActivate() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    QWidget *focusGrid() const override;
    void enterFocusGrid() override { enterGrid(); }

private:
    Controls m_ui;
    void buildControls();
    void setBrowseButtons(bool enabled);
    void showCode();
    // A new user is written only with a password: false after the beep, the password
    // edit focused.
    bool newUserHasPassword();
    // The row being written is a new user without a password.
    bool lacksPassword() const;
    // Writes the cached changes; false after the error (the rows stay as typed).
    bool writeChanges();
    void reopen();
    // The check of leaving a field: false after its message (the focus goes back).
    bool fieldExit(const QString &field);
    // The password typed and not yet taken goes into the row, hashed (empty: none typed).
    void takeTypedPassword();
    // The field of the row being edited whose changed value its check refuses, the refusal said
    // as leaving the field says it; none when every changed value is taken. A stored value the
    // clerk did not change is not his to mend before he may leave.
    QLineEdit *refusedOnClose();
    void passwordExit();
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
};

} // namespace zz::useradmin
