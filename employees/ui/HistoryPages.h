// The register's pages "Histórico" (a transaction's value year by year, its category change,
// export and the rebuild window) and "Ações Formação" (training actions).
#pragma once

#include "data/Dataset.h"
#include "employees/ui/EmployeePages.h"

#include <QObject>

class QLineEdit;
class QPushButton;
class QTableView;

namespace zz::employees {

// Holds the register window by reference, so that window must outlive the page. The class has no
// Q_OBJECT macro: it can connect to other objects' signals, but it has no signals of its own and
// qobject_cast cannot target it.
class HistoryPage : public QObject, public EmployeePage
{
public:
    explicit HistoryPage(EmployeeRegisterWindow &form);
    ~HistoryPage() override;
    QWidget *widget() override { return m_widget; }
    void shown() override;
    void recordChanged() override;
    void rightsChanged() override;

    void transactionChanged();
    void changeCategory();
    void exportToSpreadsheet();
    void openRebuild();
    void reopen();

    // Hands out the page's own dataset, not a copy: moving its cursor or closing it also acts on
    // the page.
    Dataset &history() { return m_history; }
    int transaction() const { return m_transaction; }

    // The page's controls, reached by tests and the window sweep.
    struct Controls
    {
        // Every control starts null, so a caller must not use one before the page has created it.
        QTableView *transactionGrid = nullptr;
        QTableView *historyGrid = nullptr;
        QPushButton *exportHistory = nullptr;
        QPushButton *rebuild = nullptr;
    };
    // The const covers the pointers only: a caller cannot replace a control, but can still type
    // into it or click it.
    const Controls &controls() const { return m_ui; }

private:
    Controls m_ui;
    EmployeeRegisterWindow &m_form;
    QWidget *m_widget = nullptr;
    Dataset m_history{QStringLiteral("FUNCHISTORICO")};
    int m_transaction = 0;
};

class TrainingPage : public QObject, public EmployeePage
{
public:
    explicit TrainingPage(EmployeeRegisterWindow &form);
    ~TrainingPage() override;
    QWidget *widget() override { return m_widget; }
    void shown() override;
    void recordChanged() override;
    void rightsChanged() override;

    void insertAction();
    void alterAction();
    void removeAction();
    void cancelAction();
    // The exits; false when the focus is kept.
    bool leaveMonth();
    bool leaveConfirm();
    void enableInputs();
    void disableInputs();

    Dataset &actions() { return m_actions; }
    // Derived from m_mode, with no flag of its own: true in Insert and in Edit, false again as
    // soon as the mode is back to None.
    bool pending() const { return m_mode != Mode::None; }

    // The page's controls, reached by tests and the window sweep.
    struct Controls
    {
        QTableView *grid = nullptr;
        QLineEdit *actionName = nullptr;
        QLineEdit *duration = nullptr;
        QLineEdit *entity = nullptr;
        QLineEdit *month = nullptr;
        QLineEdit *year = nullptr;
        QLineEdit *grade = nullptr;
        QLineEdit *remarks = nullptr;
        QLineEdit *confirm = nullptr;
        QPushButton *insert = nullptr;
        QPushButton *alter = nullptr;
        QPushButton *remove = nullptr;
        QPushButton *cancel = nullptr;
    };
    const Controls &controls() const { return m_ui; }

private:
    Controls m_ui;
    // A mode added here counts as pending too, because pending() tests only for None.
    enum class Mode { None, Insert, Edit };
    void reopen();
    void showSelected();
    void refocus(QWidget *w);
    QList<QLineEdit *> inputs() const;

    EmployeeRegisterWindow &m_form;
    QWidget *m_widget = nullptr;
    // Held by value, so it is destroyed with the page; a reference taken from actions() must not
    // be kept longer than that.
    Dataset m_actions{QStringLiteral("FUNCFORMACAO")};
    Mode m_mode = Mode::None;
    int m_sequence = 0;
    bool m_busy = false;
};

void registerHistoryPages();

} // namespace zz::employees
