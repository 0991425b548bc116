// TSALF038 "Registo de Banco de Horas": one employee's bank-of-hours movements with their
// running balance and sums; debits and credits are inserted, their hours altered, and
// deleted. The work is in employees/HoursBank.
#pragma once

#include "data/Dataset.h"
#include "employees/store/HoursBankStore.h"
#include "shell/ui/SystemForm.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolButton;

namespace zz {

class EmployeeInfoPanel;
class FieldWatch;

namespace employees {

class HoursBankWindow : public SystemForm
{
    Q_OBJECT
public:
    enum class State { Choosing, Browsing, Inserting, Altering };

    explicit HoursBankWindow(QWidget *owner = nullptr);
    ~HoursBankWindow() override;

    // The window's controls, reached by tests and the window sweep.
    struct Controls
    {
        QLineEdit *establishment = nullptr;
        QLineEdit *employee = nullptr;
        QLabel *name = nullptr;
        QTableView *movementGrid = nullptr;
        QLineEdit *type = nullptr;
        QLineEdit *date = nullptr;
        QLineEdit *hours = nullptr;
        QToolButton *dateButton = nullptr;
        QLabel *movementName = nullptr;
        QLabel *typeName = nullptr;
        QLabel *debits = nullptr;
        QLabel *credits = nullptr;
        QLabel *balance = nullptr;
        QPushButton *insert = nullptr;
        QPushButton *alter = nullptr;
        QPushButton *cancel = nullptr;
        QPushButton *remove = nullptr;
        QPushButton *close = nullptr;
        QLabel *photo = nullptr;
        EmployeeInfoPanel *info = nullptr;
    };
    const Controls &controls() const { return m_ui; }

    State state() const { return m_state; }
    Dataset &movements() { return m_movements; }
    bool closing() const { return m_closing; }

    // The handlers, callable by tests as the controls call them. The exits return false
    // when the focus stays (or goes back).
    bool leaveEstablishment();
    bool leaveEmployee();
    void enterGrid();
    void insertMovement();
    void alterMovement();
    void cancelChanges();
    void removeMovement();
    void chooseDebit();  // F2 in the type field
    void chooseCredit(); // F1 in the type field
    bool leaveType();
    bool leaveDate();
    bool leaveHours();
    void pickDate();

protected:
    void FormShow() override;
    void FormActivate() override;
    bool FormClose() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Controls m_ui;
    void readRights();
    void setState(State s);
    void enterChoosing();
    void openMovements(bool toLast);
    void showSums();
    void showEmployee();
    void followRow();
    void refuse(QWidget *field, const QString &message);
    void closeLater(const QString &message);

    Dataset m_movements{QStringLiteral("FUNCBANCOHORAS")};
    FieldWatch *m_watch = nullptr;
    State m_state = State::Choosing;
    employees::HoursTransactions m_transactions;
    int m_estabel = 1;
    int m_codigo = 0;
    int m_transaction = 0; // the transaction of the movement being inserted
    QDate m_pendingDate;   // set once the date check accepted the day
    employees::HoursKey m_altered;
    QString m_photoFolder;
    bool m_mayInsert = false;
    bool m_mayDelete = false;
    bool m_ready = false;
    bool m_closing = false;
};

// Registers "&A - Registo de Horas" (FUNC008).
void registerHoursRegisterCommand();
} // namespace employees

} // namespace zz
