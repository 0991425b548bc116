// TSALF034 "Consulta de Funcionários": a range of establishments and employees, "&Inciar"
// turns the year's closed payslips into the user's month rows (AnnualConsult), then the
// browse shows, for the employee under the cursor, four tabs of month figures with totals
// and a line chart; "&Imprimir" writes the chart points and previews EmployeeConsultReport.
#pragma once

#include "employees/store/AnnualConsultStore.h"
#include "platform/report/Preview.h"
#include "shell/ui/SystemForm.h"

#include <QHash>
#include <QList>

#include <functional>

class QChartView;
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

class EmployeeConsultWindow : public SystemForm
{
    Q_OBJECT
public:
    explicit EmployeeConsultWindow(Database &company, QWidget *owner = nullptr);
    ~EmployeeConsultWindow() override;

    QLineEdit *Edit_Estabel1 = nullptr;
    QLineEdit *Edit_Estabel2 = nullptr;
    QLineEdit *Edit_Codigo1 = nullptr;
    QLineEdit *Edit_Codigo2 = nullptr;
    QPushButton *BotProcessa = nullptr;
    QPushButton *BotPrint = nullptr;
    QPushButton *BitTerminar = nullptr;
    QProgressBar *Gauge = nullptr;
    QTableView *DBGrid1 = nullptr;
    QLabel *Foto = nullptr;
    QTabWidget *TabSet = nullptr;
    QTableView *Grids[4] = {};
    QChartView *Chart1 = nullptr;
    QLineSeries *Series1 = nullptr;
    // Totals, by the names the window gives them.
    QLabel *total(const QString &name) const;

    // Where the report goes instead of the preview window (tests).
    report::PreviewSink previewSink;

    bool rangeExit(QLineEdit *field);
    void BotProcessaClick();
    void BotPrintClick();
    void TabSetClick();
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
    void reopenBrowse();
    void Edit_FuncNroChange();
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
    QString m_pathFoto;
    int m_estabel = 0;
    int m_codigo = 0;
    bool m_watching = false;
};

namespace employees {
// FUNC004.
void registerAnnualConsultCommands();
} // namespace employees

} // namespace zz
