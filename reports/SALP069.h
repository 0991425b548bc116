#pragma once

// TSALF069 "Funcionarios (P/Familia de Transação)": a range of months of the working year;
// runs the transaction-family report (reports/FamilyReport), shows the user's rows, the
// family totals and their chart, previews TSALFPR069 and exports the rows.

#include "platform/report/Preview.h"
#include "reports/FamilyReport.h"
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

namespace reports {

class LineChartView;

class TSALF069 : public SystemForm
{
    Q_OBJECT
public:
    explicit TSALF069(Database &company, QWidget *owner = nullptr);
    ~TSALF069() override;

    QSpinBox *Edit_Mes1 = nullptr;
    QSpinBox *Edit_Mes2 = nullptr;
    QRadioButton *RadCodigo = nullptr;
    QRadioButton *RadDesign = nullptr;
    QCheckBox *RadDet = nullptr;
    QTableView *DBGrid2 = nullptr;    // employees
    QTableView *DBGrid1 = nullptr;    // the user's FUNCCALC
    QGroupBox *Panel_Valores = nullptr;
    std::array<QLabel *, kFamilies> LabelFamilia{};   // by Family
    QLabel *LabelTotalGeral = nullptr;
    std::array<QLabel *, 3> LabelHoras{};             // FI, FJ, EX
    LineChartView *Chart1 = nullptr;
    QProgressBar *Gauge1 = nullptr;
    QPushButton *BotBegin = nullptr;
    QPushButton *BotPrint = nullptr;
    QPushButton *BotExcel = nullptr;
    QPushButton *BotExtra = nullptr;
    QPushButton *BitTerminar = nullptr;
    QLabel *StatusPanel0 = nullptr;

    // Where the report and the exports go instead of the preview and the spreadsheet (tests).
    report::PreviewSink previewSink;
    std::function<void(const FamilyExport &)> exportSink;

    void Edit_Mes1Enter();
    bool Edit_Mes2Exit();
    void BotBeginClick();
    void TipoOrdenacao();
    void BotPrintClick();
    void BotExcelClick();
    void BotExtraClick();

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
    void showResults(bool on);
    void ShowChart();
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
