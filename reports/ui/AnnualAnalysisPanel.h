#pragma once

// What the annual absence analysis (AbsenceAnalysisWindow) and the hours-worked analysis (HoursWorkedWindow) share:
// the list of the user's rows, the employee and company charts, the photo, the thirteen
// company totals and the print. The work is reports/jobs/AnnualAbsence's.

#include "platform/report/Preview.h"
#include "reports/jobs/AnnualAbsence.h"
#include "reports/store/AnnualAbsenceStore.h"
#include "shell/ui/SystemForm.h"

#include <QElapsedTimer>
#include <QStringList>

#include <array>
#include <functional>
#include <vector>

class QChartView;
class QLabel;
class QLineSeries;
class QPushButton;
class QStandardItemModel;
class QTabBar;
class QTabWidget;
class QTableView;

namespace zz {

class Database;

namespace reports {

// One row of the list.
struct AnnualRow
{
    int estabel = 0;
    int funcNro = 0;
    QString nome;
    QString sigla;
    QString categoria;
    std::array<double, 13> hours{}; // the months and TOTHRS
};

class AnnualAnalysisPanel : public SystemForm
{
    Q_OBJECT
public:
    enum class Mode { Absence, HoursWorked };

    AnnualAnalysisPanel(Database &company, Mode mode, QWidget *owner);
    ~AnnualAnalysisPanel() override;

    // The window's controls, reached by tests and the window sweep.
    struct Controls
    {
        QTabBar *absenceTabs = nullptr; // the absence tabs (absence analysis only)
        QTableView *rowGrid = nullptr;
        QTabWidget *pages = nullptr;         // "Total Empresa", "Funcionário"
        QChartView *employeeChart = nullptr; // the employee's months
        QChartView *companyChart = nullptr;  // the company's months
        QLabel *employeeName = nullptr;
        QLabel *category = nullptr;
        QLabel *photo = nullptr;
        QPushButton *preview = nullptr;
        QPushButton *close = nullptr;
        QLabel *status = nullptr;
    };
    const Controls &controls() const { return m_ui; }
    std::array<QLabel *, 13> Totais{};

    // Where the report goes instead of the preview window (tests).
    report::PreviewSink previewSink;

    void runAnalysis();
    void showAbsenceKind(int tab);
    void print();
    void showEmployee(int row);

    AbsenceKind kind() const;
    const std::vector<AnnualRow> &rows() const { return m_rows; }
    const AnnualResult &lastRun() const { return m_run; }
    QLineSeries *employeeSeries() const { return m_employeeSeries; }
    QLineSeries *companySeries() const { return m_companySeries; }

protected:
    void FormActivate() override;
    void closeEvent(QCloseEvent *e) override;
    virtual report::PageModel layoutReport() = 0;
    Database &company() const { return m_company; }
    Mode mode() const { return m_mode; }
    QStringList totalTexts() const;

private:
    Controls m_ui;
    void readList();
    void showTotals();

    Database &m_company;
    Mode m_mode;
    int m_activations = 0;
    bool m_running = false;
    std::vector<AnnualRow> m_rows;
    AnnualResult m_run;
    QStandardItemModel *m_model = nullptr;
    QLineSeries *m_employeeSeries = nullptr;
    QLineSeries *m_companySeries = nullptr;
    QElapsedTimer m_ownDialog;
};

// The month labels of the charts and the list.
} // namespace reports
} // namespace zz
