// TSALF034 "Consulta de Funcionários": a range of establishments and employees, "&Inciar"
// turns the year's closed payslips into the user's month rows (AnnualConsult), then the
// browse shows, for the employee under the cursor, four tabs of month figures with totals
// and a line chart; "&Imprimir" writes the chart points and previews AnnualConsultReport.
#pragma once

#include "employees/store/AnnualConsultStore.h"
#include "platform/report/Preview.h"
#include "shell/ui/SystemForm.h"

#include <QHash>
#include <QList>

#include <functional>

class QLabel;
class QLineEdit;
class QLineSeries;
class QProgressBar;
class QPushButton;
class QStandardItemModel;
class QTabWidget;
class QTableView;

namespace zz {

class Database;
class FieldWatch;
class LineChartView;

namespace employees {

class AnnualConsultWindow : public SystemForm
{
    Q_OBJECT
public:
    explicit AnnualConsultWindow(Database &company, QWidget *owner = nullptr);
    ~AnnualConsultWindow() override;

    // The window's controls, reached by tests and the window sweep.
    struct Controls
    {
        QLineEdit *establishmentFrom = nullptr;
        QLineEdit *establishmentTo = nullptr;
        QLineEdit *employeeFrom = nullptr;
        QLineEdit *employeeTo = nullptr;
        QPushButton *process = nullptr;
        QPushButton *print = nullptr;
        QPushButton *close = nullptr;
        QProgressBar *progress = nullptr;
        QTableView *browse = nullptr;
        QLabel *photo = nullptr;
        QTabWidget *tabs = nullptr;
        QTableView *grids[4] = {};
        LineChartView *chart = nullptr;
        QLineSeries *series = nullptr;
    };
    const Controls &controls() const { return m_ui; }
    // The text over a point of the chart, in the system's number format ("991,7").
    static QString pointLabel(double value);
    // Totals, by the names the window gives them.
    QLabel *total(const QString &name) const;

    // Where the report goes instead of the preview window (tests).
    report::PreviewSink previewSink;

    bool rangeExit(QLineEdit *field);
    void processYear();
    void previewReport();
    void tabChanged();
    // The browse row under the cursor (tests move it).
    void selectBrowseRow(int row);
    int browseRows() const;
    const QList<employees::MonthFigures> &months() const { return m_months; }
    const employees::ConsultRange &range() const { return m_range; }
    bool watching() const { return m_watching; }

protected:
    void FormShow() override;
    void FormActivate() override;
    void closeEvent(QCloseEvent *e) override;

private:
    Controls m_ui;
    void reopenBrowse();
    void showCurrentEmployee();
    void pick(QLineEdit *field, bool employee, bool byName);

    Database &m_company;
    FieldWatch *m_watch = nullptr;
    QStandardItemModel *m_browse = nullptr;
    QStandardItemModel *m_pageModels[4] = {};
    QHash<QString, QLabel *> m_totals;
    struct BrowseRow
    {
        int estabel;
        int codigo;
        QString nomeFoto;
        int categoria;
        QString nome;
    };
    QList<BrowseRow> m_rows;
    QList<employees::MonthFigures> m_months;
    employees::ConsultRange m_range;
    QString m_photoFolder;
    int m_establishment = 0;
    int m_employee = 0;
    bool m_watching = false;
};

// FUNC004.
void registerAnnualConsultCommands();
} // namespace employees

} // namespace zz
