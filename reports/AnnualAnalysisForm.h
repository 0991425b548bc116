#pragma once

// What the annual absence analysis (TSALF090) and the hours-worked analysis (TSALF091) share:
// the list of the user's rows, the employee and company charts, the photo, the thirteen
// company totals and the print. The work is reports/AnnualAbsence's.

#include "platform/report/Preview.h"
#include "reports/AnnualAbsence.h"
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
    std::array<double, 13> hours{};   // the months and TOTHRS
};

class AnnualAnalysisForm : public SystemForm
{
    Q_OBJECT
public:
    enum class Mode { Absence, HoursWorked };

    AnnualAnalysisForm(Database &company, Mode mode, QWidget *owner);
    ~AnnualAnalysisForm() override;

    QTabBar *NBFaltas = nullptr;       // the absence tabs (absence analysis only)
    QTableView *DBGrid1 = nullptr;
    QTabWidget *NB = nullptr;          // "Total Empresa", "Funcionário"
    QChartView *Chart1 = nullptr;      // the employee's months
    QChartView *Chart2 = nullptr;      // the company's months
    QLabel *LabelNome = nullptr;
    QLabel *LabelCategoria = nullptr;
    QLabel *Foto = nullptr;
    std::array<QLabel *, 13> Totais{};
    QPushButton *BitPreview = nullptr;
    QPushButton *BitTerminar = nullptr;
    QLabel *StatusPanel0 = nullptr;

    // Where the report goes instead of the preview window (tests).
    report::PreviewSink previewSink;

    void ProcessaMapa();
    void NbFaltasClick(int tab);
    void BitPreviewClick();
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
const QStringList &shortMonths();

} // namespace reports
} // namespace zz
