// TSALF040 "Recolha de Movimentos": the month's movements entered one employee and one
// transaction at a time. The work (checks, reading and writing a movement) is in
// payroll/store/MovementsStore; the window walks the fields in their order and shows the messages.
#pragma once

#include "payroll/store/MovementsStore.h"
#include "shell/ui/SystemForm.h"

#include <QDate>
#include <QHash>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace zz {

class FieldWatch;

class Database;

class MovementEntryWindow : public SystemForm
{
    Q_OBJECT
public:
    explicit MovementEntryWindow(Database &company, QWidget *owner = nullptr);
    ~MovementEntryWindow() override;

    // The window's controls, reached by tests and the window sweep.
    struct Controls
    {
        QLineEdit *processingDate = nullptr;
        QLineEdit *establishment = nullptr;
        QLineEdit *employee = nullptr;
        QLineEdit *transaction = nullptr;
        QLineEdit *year = nullptr;
        QLineEdit *socialSecurityDays = nullptr;
        QLineEdit *mealAllowanceDays = nullptr;
        QLineEdit *hours = nullptr;
        QLineEdit *days = nullptr;
        QLineEdit *percentage = nullptr;
        QLineEdit *quantity = nullptr;
        QLineEdit *value = nullptr;
        QLineEdit *confirm = nullptr;
        QLabel *employeeName = nullptr;
        QLabel *transactionName = nullptr;
        QLabel *transactionType = nullptr;
        QLabel *calculationName = nullptr;
        QLabel *photo = nullptr;
        QPushButton *systemDate = nullptr;
        QPushButton *remove = nullptr;
        QPushButton *transactions = nullptr;
        QPushButton *importSheet = nullptr;
        QPushButton *close = nullptr;
        QTableWidget *movements = nullptr; // the employee's movements of the date
        QTableWidget *dayRows = nullptr;   // the day rows of the movement
        QLabel *status = nullptr;
    };
    const Controls &controls() const { return m_ui; }

    // The register of days a test can drive in place of the modal window: it gets the
    // movement and returns the four sums, as the window would on closing.
    using DayRegister = std::function<payroll::DaySums(const payroll::MovementKey &, const payroll::TransInfo &,
                                                       const payroll::EmployeeInfo &, double hoursPerDay)>;
    void setDayRegister(DayRegister r) { m_dayRegister = std::move(r); }

    void useSystemDate();
    void removeMovement();
    void openTransactions();
    void importFromSheet();
    void closeWindow();
    void lookUpEmployeeByNumber();
    void lookUpEmployeeByName();
    void changeDate();
    void lookUpTransaction(const QStringList &families);
    void changeEmployee();
    void cancelMovement();

protected:
    void FormShow() override;
    void closeEvent(QCloseEvent *e) override;

private:
    Controls m_ui;
    QLabel *addField(int row, int column, const QString &caption, QLineEdit *edit, const QString &name,
                     int maxLength = 0);
    void addShortcut(QLineEdit *field, const QString &text, const QKeySequence &key, std::function<void()> handler);
    void fieldEntered(QLineEdit *field);
    void fieldLeft(QLineEdit *field);
    void setStatus(const QString &text);

    void dateLeft();
    void employeeLeft();
    bool showEmployee(int codigo);
    void transactionLeft();
    void yearLeft();
    void enableValueFields();
    void valueLeft(QLineEdit *field);
    void confirmLeft();
    void writeMovement();
    void clearValueFields();
    void clearEmployee();
    void showEmployeeFromLookup(int estabel, int codigo);
    void setValueFieldsEnabled(bool on);
    QLineEdit *firstEnabledValueField() const;
    void reloadMovements();
    void reloadDays();
    std::optional<double> number(QLineEdit *field);
    payroll::MovementKey currentKey() const;

    Database &m_company;
    FieldWatch *m_watch = nullptr;
    int m_openMonth = 0;
    QString m_photoFolder;
    QString m_insert;
    QDate m_date;
    std::optional<int> m_establishment;
    std::optional<payroll::EmployeeInfo> m_employee;
    std::optional<payroll::TransInfo> m_trans;
    bool m_located = false;            // the movement exists
    payroll::MovementKey m_locatedKey; // and is this one, processed or not
    DayRegister m_dayRegister;
};

namespace payroll {
// Registers the movement entry command (PROC001).
void registerMovementCommands();
} // namespace payroll

} // namespace zz
