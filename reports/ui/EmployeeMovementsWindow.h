// TSALF066 "Movimentos por Funcionário": an establishment, a range of employees, processing
// dates inside one month and the kinds of line to print; keeps the list of the receipts taken
// up to date and previews EmployeeMovementsReport.
#pragma once

#include "platform/report/Preview.h"
#include "reports/store/EmployeeMovementsStore.h"
#include "shell/ui/SystemForm.h"

#include <QElapsedTimer>
#include <QHash>

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;

namespace zz {

class Database;
class Dataset;
class DatasetModel;

namespace reports {

class EmployeeMovementsWindow : public SystemForm
{
    Q_OBJECT
public:
    explicit EmployeeMovementsWindow(Database &company, QWidget *owner = nullptr);
    ~EmployeeMovementsWindow() override;

    // The window's controls, reached by tests and the window sweep.
    struct Controls
    {
        QLineEdit *establishment = nullptr;
        QLabel *establishmentName = nullptr;
        QLineEdit *firstEmployee = nullptr;
        QLineEdit *lastEmployee = nullptr;
        QLineEdit *firstDate = nullptr;
        QLineEdit *lastDate = nullptr;
        QLineEdit *earnings = nullptr;
        QLineEdit *deductions = nullptr;
        QLineEdit *statistics = nullptr;
        QRadioButton *employees = nullptr;
        QRadioButton *liberals = nullptr;
        QTableView *receipts = nullptr;
        QPushButton *preview = nullptr;
        QPushButton *close = nullptr;
        QLabel *status = nullptr;
    };
    const Controls &controls() const { return m_ui; }

    // Where the report goes instead of the preview window (tests).
    report::PreviewSink previewSink;

    // The field checks; false when refused (the message shown, the focus moved).
    bool checkEstablishmentField();
    bool checkFirstEmployee();
    bool checkLastEmployee();
    bool checkFirstDate();
    bool checkLastDate();
    bool flagExit(QLineEdit *flag);
    void chooseEmployeeClass();
    void print();

    // The accepted selection and the receipts it lists.
    const MovementsSelection &selection() const { return m_sel; }
    Dataset &receipts() const { return *m_receipts; }
    QLabel *caption(QWidget *field) const { return m_captions.value(field); }

protected:
    void FormActivate() override;
    void closeEvent(QCloseEvent *e) override;

private:
    Controls m_ui;
    void openReciboMas();
    void showEstabel();
    void refuse(QWidget *focus, const QString &message);
    bool checkDates(bool showRefusal);
    void ownDialogEnded() { m_ownDialog.start(); }

    Database &m_company;
    MovementsSelection m_sel;
    std::unique_ptr<Dataset> m_receipts;
    std::unique_ptr<DatasetModel> m_model;
    QHash<QWidget *, QLabel *> m_captions;
    bool m_handlers = false;
    bool m_shown = false;
    QElapsedTimer m_ownDialog;
};

} // namespace reports
} // namespace zz
