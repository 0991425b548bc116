// TSALF069 "Funcionarios (P/Familia de Transação)": a range of months of the working year;
// runs the transaction-family report (reports/jobs/FamilyReport), shows the user's rows, the
// family totals and their chart, previews TransactionFamilyReport and exports the rows.
#pragma once

#include "platform/report/Preview.h"
#include "reports/jobs/FamilyReport.h"
#include "reports/store/FamilyReportStore.h"
#include "shell/ui/SystemForm.h"

#include <QElapsedTimer>

#include <array>
#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineSeries;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableView;

namespace zz {

class Database;
class Dataset;
class DatasetModel;
class LineChartView;

namespace reports {

class TransactionFamilyWindow : public SystemForm
{
    Q_OBJECT
public:
    explicit TransactionFamilyWindow(Database &company, QWidget *owner = nullptr);
    ~TransactionFamilyWindow() override;

    // The window's controls, reached by tests and the window sweep.
    struct Controls
    {
        QSpinBox *firstMonth = nullptr;
        QSpinBox *lastMonth = nullptr;
        QRadioButton *byCode = nullptr;
        QRadioButton *byName = nullptr;
        QCheckBox *detail = nullptr;
        QTableView *employeeGrid = nullptr; // employees
        QTableView *rowGrid = nullptr;      // the user's FUNCCALC
        QGroupBox *totals = nullptr;
        std::array<QLabel *, kFamilies> familyTotals{}; // by Family
        std::array<QLabel *, 3> hourTotals{};           // FI, FJ, EX
        QLabel *generalTotal = nullptr;
        LineChartView *chart = nullptr;
        QProgressBar *progress = nullptr;
        QPushButton *start = nullptr;
        QPushButton *print = nullptr;
        QPushButton *exportRows = nullptr;
        QPushButton *exportOvertime = nullptr;
        QPushButton *close = nullptr;
        QLabel *status = nullptr;
    };
    const Controls &controls() const { return m_ui; }

    // Where the report and the exports go instead of the preview and the spreadsheet (tests).
    report::PreviewSink previewSink;
    std::function<void(const FamilyExport &)> exportSink;

    void clearResults();
    bool checkLastMonth();
    void runReport();
    void reorderList();
    void print();
    void exportFamilies();
    void exportOvertime();

    const FamilyTotals &totals() const { return m_totals; }
    QLineSeries *series() const { return m_series; }
    Dataset &funcCalc() const { return *m_calc; }
    Dataset &employees() const { return *m_func; }
    QLabel *caption(QWidget *field) const;

    // A point's text on the chart: "#,###" (no text for 0).
    static QString chartLabel(double value);

protected:
    void FormActivate() override;
    void closeEvent(QCloseEvent *e) override;

private:
    Controls m_ui;
    void showResults(bool on);
    void showChart();
    void exportRows(const FamilyExport &e);

    Database &m_company;
    Dataset *m_func = nullptr;
    Dataset *m_calc = nullptr;
    DatasetModel *m_funcModel = nullptr;
    DatasetModel *m_calcModel = nullptr;
    QLineSeries *m_series = nullptr;
    FamilyTotals m_totals;
    int m_activations = 0;
    bool m_canPrint = false;
    QElapsedTimer m_ownDialog;
};

// RELAT006.
void registerFamilyReportCommand();

} // namespace reports
} // namespace zz
