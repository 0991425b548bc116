/*
 * Shows a year's monthly figures per employee, with tables, totals and a chart, and previews them
 * as a report. The range fields fill m_range, which selects the employees in the browse and is
 * passed to the yearly run. After a complete run m_watching is set, and from then on a change of
 * browse row loads that employee's months into m_months and redraws the pages through tabChanged.
 * The browse model and m_rows are parallel, so a row number in one is valid in the other. FormShow
 * sets the starting range before FormActivate turns on the field checks.
 */
#include "employees/ui/AnnualConsultWindow.h"
#include "employees/jobs/AnnualConsult.h"
#include "employees/store/EmployeeLookupsStore.h"

#include "data/DataModules.h"
#include "data/Database.h"
#include "data/Session.h"
#include "data/UnitDtDatabase.h"
#include "data/ui/GridColumns.h"
#include "employees/ui/reports/AnnualConsultReport.h"
#include "platform/Error.h"
#include "platform/FocusMove.h"
#include "platform/Format.h"
#include "platform/Messages.h"
#include "platform/Months.h"
#include "platform/report/Preview.h"
#include "shell/core/CommandRegistry.h"
#include "shell/jobs/Rights.h"
#include "shell/ui/EmployeePhoto.h"
#include "shell/ui/FieldWatch.h"
#include "shell/ui/LineChart.h"
#include "shell/ui/LookupDialog.h"

#include <QAction>
#include <QBarCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <QValueAxis>

namespace zz::employees {

namespace {
// Used for the establishment fields as well as for the employee fields.
const QString kMsgInvalid = QStringLiteral("Código de Funcionário Inválido !!!");
const QColor kLightBlue(128, 128, 255);

QString hoursText(double v) { return Format::number(v, 1); }
QString moneyText(double v) { return Format::money(v); }

// The field both fetches the figure from a month and tells whether it is money or hours, so the
// title and the number format stay with the same column.
struct Column
{
    const char *title;
    MonthField field;
};

// The totals list must be as long as the column list, because tabChanged reads totals[c] for the
// column at index c.
struct TabLayout
{
    const char *caption;
    const char *title;
    std::vector<Column> columns;
    std::vector<const char *> totals; // one label per column
    MonthField chart;                 // not set: no chart
    QColor points;
};

// Hours get one decimal and money goes through the money format, so a page may mix both, as the
// overtime page does.
QString shownText(const MonthField &f, double v) { return f.isMoney() ? moneyText(v) : hoursText(v); }

// The position in this list is also the tab index and the index into m_ui.grids and m_pageModels,
// so a page added or moved here shifts all of them together. The list is built on the first call
// and shared afterwards. The texts are UTF-8 and are converted where they are shown.
const std::vector<TabLayout> &pages()
{
    static const std::vector<TabLayout> p{
        {" Abonos e Descontos",
         "Abonos, Descontos e Deduções",
         {{"Val. Abonos", MonthField::money([](const MonthFigures &m) { return m.valAbonos; })},
          {"Val.Descontos", MonthField::money([](const MonthFigures &m) { return m.valDescontos; })},
          {"Outr.Deduç.", MonthField::money([](const MonthFigures &m) { return m.valOutDeduz; })},
          {"Val.Líquido", MonthField::money([](const MonthFigures &m) { return m.valLiquido; })}},
         {"Label_TotValAbonos", "Label_TotValDescontos", "Label_TotValOutDeduz", "Label_TotValLiquido"},
         MonthField::money([](const MonthFigures &m) { return m.valLiquido; }),
         kLightBlue},
        {" Desc. Legais",
         "Descontos Legais",
         {{"Desc.Caixa", MonthField::money([](const MonthFigures &m) { return m.valCaixa; })},
          {"Desc.Irs", MonthField::money([](const MonthFigures &m) { return m.valIrs; })},
          {"Desc.Sind.", MonthField::money([](const MonthFigures &m) { return m.valSindicato; })}},
         {"Label_TotValCaixa", "Label_TotValIrs", "Label_TotvalSindicato"},
         MonthField(),
         QColor()},
        {" Absentismo",
         "Absentismo ( Horas )",
         {{"Just.N/Rem.", MonthField::hours([](const MonthFigures &m) { return m.hours.faltaJNRem; })},
          {"Inj.N/Rem.", MonthField::hours([](const MonthFigures &m) { return m.hours.faltaIJNRem; })},
          {"Just.Rem.", MonthField::hours([](const MonthFigures &m) { return m.hours.faltaJRem; })},
          {"Inj.Rem.", MonthField::hours([](const MonthFigures &m) { return m.hours.faltaIJRem; })},
          {"Total Hrs.", MonthField::hours([](const MonthFigures &m) { return m.hours.faltaTot; })}},
         {"Label_HrsFaltaJNRem", "Label_HrsFaltaIJNRem", "Label_HrsFaltaJRem", "Label_HrsFaltaIJRem",
          "Label_HrsFaltaTot"},
         MonthField::hours([](const MonthFigures &m) { return m.hours.faltaTot; }),
         kLightBlue},
        {" Horas Extras",
         "Análise de Horas Extras",
         {{"Hrs. Extras", MonthField::hours([](const MonthFigures &m) { return m.hours.hrsExtras; })},
          {"Val.Extras", MonthField::money([](const MonthFigures &m) { return m.hours.valExtras; })}},
         {"Label_TotHrsExtras", "Label_TotValExtras"},
         MonthField::money([](const MonthFigures &m) { return m.hours.valExtras; }),
         QColor(Qt::red)},
    };
    return p;
}

// The browse and the month pages share this setup: read-only, with one whole row selected at a
// time.
QTableView *grid(QWidget *parent, const QString &name)
{
    auto *g = new QTableView(parent);
    g->setObjectName(name);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->hide();
    return g;
}
} // namespace

AnnualConsultWindow::AnnualConsultWindow(Database &company, QWidget *owner) : SystemForm(owner), m_company(company)
{
    setObjectName(QStringLiteral("TSALF034"));
    setWindowTitle(QStringLiteral("Consulta de Funcionários"));
    // previewReport sends its finished pages through this sink. The default set here opens the
    // preview with this window as its parent.
    previewSink = [this](const report::PageModel &m) { report::preview(m, this); };
    m_watch = new FieldWatch(this);
    m_watch->onEntered([this](QWidget *f) {
        const bool employee = f == m_ui.employeeFrom || f == m_ui.employeeTo;
        statusBar()->showMessage(employee ? QStringLiteral("«INSERT» Busca Numérica, «CTRL+INSERT» Busca Alfabética")
                                          : QStringLiteral("«INSERT» Procurar"));
    });
    // The cast holds because the helper below adds nothing but line edits to the watch. The result
    // of rangeExit is not needed here, since it moves the focus itself.
    m_watch->onLeft([this](QWidget *f) { rangeExit(static_cast<QLineEdit *>(f)); });

    auto *outer = new QVBoxLayout(body());
    auto *top = new QHBoxLayout;
    outer->addLayout(top);
    auto *fields = new QGridLayout;
    top->addLayout(fields);
    // The edit is taken by reference, so the call fills the member of m_ui directly. The label
    // takes the given column and the edit the next one, which is why the pairs start at columns 0
    // and 2.
    auto field = [&](int row, int col, const QString &caption, QLineEdit *&edit, const QString &name) {
        auto *label = new QLabel(caption, body());
        label->setAutoFillBackground(true);
        edit = new QLineEdit(body());
        edit->setObjectName(name);
        fields->addWidget(label, row, col);
        fields->addWidget(edit, row, col + 1);
        m_watch->add(edit, label);
    };
    field(0, 0, QStringLiteral("Do Estabel. Nº : "), m_ui.establishmentFrom, QStringLiteral("Edit_Estabel1"));
    field(0, 2, QStringLiteral("Ao Estabel. Nº : "), m_ui.establishmentTo, QStringLiteral("Edit_Estabel2"));
    field(1, 0, QStringLiteral("Do Func.Nº : "), m_ui.employeeFrom, QStringLiteral("Edit_Codigo1"));
    field(1, 2, QStringLiteral("Ao Func.Nº : "), m_ui.employeeTo, QStringLiteral("Edit_Codigo2"));
    // The two flags are passed on to pick: whether to list employees or establishments, and
    // whether employees are listed by name. Insert is the numeric search on the four fields;
    // Ctrl+Insert exists on the employee fields alone.
    auto addAction = [this](QLineEdit *e, const QString &text, const QKeySequence &key, bool employee, bool byName) {
        connect(addFieldAction(e, text, key), &QAction::triggered, this,
                [this, e, employee, byName] { pick(e, employee, byName); });
    };
    for (QLineEdit *e : {m_ui.establishmentFrom, m_ui.establishmentTo})
        addAction(e, QStringLiteral("&Procura Numérica"), QKeySequence(Qt::Key_Insert), false, false);
    for (QLineEdit *e : {m_ui.employeeFrom, m_ui.employeeTo}) {
        addAction(e, QStringLiteral("&Procura Numérica"), QKeySequence(Qt::Key_Insert), true, false);
        addAction(e, QStringLiteral("&Procura Alfabética"), QKeySequence(Qt::CTRL | Qt::Key_Insert), true, true);
    }
    m_ui.process = new QPushButton(QStringLiteral("&Inciar"), body());
    m_ui.process->setToolTip(QStringLiteral("Iniciar Cálculos"));
    m_ui.print = new QPushButton(QStringLiteral("&Imprimir"), body());
    m_ui.close = new QPushButton(QStringLiteral("&Terminar"), body());
    for (QPushButton *b : {m_ui.process, m_ui.print, m_ui.close})
        top->addWidget(b);
    m_ui.photo = new QLabel(body());
    m_ui.photo->setFixedSize(100, 125);
    m_ui.photo->setFrameShape(QFrame::Box);
    top->addStretch(1);
    top->addWidget(m_ui.photo);
    m_ui.progress = new QProgressBar(body());
    m_ui.progress->setStyleSheet(QStringLiteral("QProgressBar::chunk { background: red; }"));
    m_ui.progress->hide();
    outer->addWidget(m_ui.progress);

    auto *middle = new QHBoxLayout;
    outer->addLayout(middle, 1);
    m_ui.browse = grid(body(), QStringLiteral("DBGrid1"));
    m_browse = new QStandardItemModel(0, 4, this);
    m_browse->setHorizontalHeaderLabels(
        {QStringLiteral("TF"), QStringLiteral("Est.Nº"), QStringLiteral("Func. Nº"), QStringLiteral("Nome")});
    m_ui.browse->setModel(m_browse);
    fitGridColumns(m_ui.browse);
    middle->addWidget(m_ui.browse, 2);
    // This must come after setModel, which gives the view its selection model. The m_watching test
    // keeps row changes from loading months before a run has completed, for example while FormShow
    // fills the browse.
    connect(m_ui.browse->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        if (m_watching)
            showCurrentEmployee();
    });

    auto *right = new QVBoxLayout;
    middle->addLayout(right, 3);
    m_ui.tabs = new QTabWidget(body());
    right->addWidget(m_ui.tabs, 1);
    for (size_t i = 0; i < pages().size(); ++i) {
        const TabLayout &tab = pages()[i];
        auto *page = new QWidget(m_ui.tabs);
        auto *pl = new QVBoxLayout(page);
        pl->addWidget(new QLabel(QString::fromUtf8(tab.title), page));
        // The first column is the month, so a page has one column more than its layout lists, and
        // tabChanged builds its rows the same way.
        m_ui.grids[i] = grid(page, QStringLiteral("Grid%1").arg(i + 1));
        QStringList titles{QStringLiteral("Mês")};
        for (const Column &c : tab.columns)
            titles << QString::fromUtf8(c.title);
        m_pageModels[i] = new QStandardItemModel(0, static_cast<int>(titles.size()), this);
        m_pageModels[i]->setHorizontalHeaderLabels(titles);
        m_ui.grids[i]->setModel(m_pageModels[i]);
        pl->addWidget(m_ui.grids[i], 1);
        auto *totals = new QHBoxLayout;
        totals->addWidget(new QLabel(QStringLiteral("Totais : "), page));
        for (const char *name : tab.totals) {
            auto *l = new QLabel(page);
            l->setObjectName(QString::fromLatin1(name));
            l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            l->setMinimumWidth(80);
            totals->addWidget(l);
            // The labels are found again by name, in tabChanged and through total(), so a name
            // must not occur twice among the pages: the later label would replace the earlier one.
            m_totals.insert(QString::fromLatin1(name), l);
        }
        pl->addLayout(totals);
        m_ui.tabs->addTab(page, QString::fromUtf8(tab.caption));
    }
    // Connected after the pages are added, because adding the first tab already changes the
    // current index. tabChanged would then run before the chart and the remaining page models
    // exist.
    connect(m_ui.tabs, &QTabWidget::currentChanged, this, [this] { tabChanged(); });

    QStringList labels;
    // Twelve labels of three letters, one for each point that tabChanged plots.
    for (int m = 1; m <= 12; ++m)
        labels << Format::monthName(m).left(3);
    m_ui.chart = lineChart(body(), labels, &m_ui.series);
    m_ui.series->setPen(QPen(Qt::red, 2));
    m_ui.series->setPointsVisible(false);
    // The value marks in the system's number format ("991,7"), not Qt's ("991.7").
    m_ui.chart->pointLabel = &AnnualConsultWindow::pointLabel;
    m_ui.chart->setObjectName(QStringLiteral("Chart1"));
    m_ui.chart->setMinimumHeight(200);
    right->addWidget(m_ui.chart, 1);

    connect(m_ui.process, &QPushButton::clicked, this, &AnnualConsultWindow::processYear);
    connect(m_ui.print, &QPushButton::clicked, this, &AnnualConsultWindow::previewReport);
    markWayOut(m_ui.close);
    connect(m_ui.close, &QPushButton::clicked, this, &QWidget::close);
    resize(1100, 680);
}

AnnualConsultWindow::~AnnualConsultWindow() = default;

QString AnnualConsultWindow::pointLabel(double value)
{
    // Grouped, and only the decimals the value has: "1.234,5", "991,7", "8".
    QString text = Format::number(value, 2);
    // The decimal comma ends the loop, so zeros of the whole part stay: "100,00" becomes "100,"
    // and then "100". "991,70" becomes "991,7" and has no comma left to drop.
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char(',')))
        text.chop(1);
    return text;
}

// Gives null for a name that no page has.
QLabel *AnnualConsultWindow::total(const QString &name) const { return m_totals.value(name); }

void AnnualConsultWindow::FormShow()
{
    // The field checks and the row handler are both off while the range and the browse are filled,
    // so setting texts and the current row starts neither a check nor a load of months.
    m_watch->setActive(false);
    m_watching = false;
    m_ui.photo->clear();
    m_ui.chart->hide();
    const Session &s = session();
    m_range = ConsultRange{};
    m_range.ano = s.AnoTrabalho;
    m_photoFolder = s.PathFoto;
    try {
        const QVariant p = yearPhotoFolder(m_company, s.AnoTrabalho);
        // A folder stored for the working year takes precedence. With none stored, the session's
        // folder set above remains.
        if (p.isValid() && !p.isNull())
            m_photoFolder = p.toString();
        QSqlQuery e = establishmentBounds(m_company);
        if (e.next()) {
            m_range.estabel1 = e.value(0).toInt();
            m_range.estabel2 = e.value(1).toInt();
        }
        // The employee limits are opened wide so that the first browse is bounded by the
        // establishments alone. If it finds nobody, 0 and 99999999 remain and appear in the
        // fields.
        m_range.codigo1 = 0;
        m_range.codigo2 = 99999999;
        reopenBrowse();
        // The employee bounds: the first and last of the browse (ordered by establishment, then number).
        if (!m_rows.isEmpty()) {
            m_range.codigo1 = m_rows.first().codigo;
            m_range.codigo2 = m_rows.last().codigo;
        }
    } catch (const Error &e) {
        Messages::error(e.message());
    }
    // Runs after an error too, so the fields match whatever m_range held when the reading stopped.
    m_ui.establishmentFrom->setText(QString::number(m_range.estabel1));
    m_ui.establishmentTo->setText(QString::number(m_range.estabel2));
    m_ui.employeeFrom->setText(QString::number(m_range.codigo1));
    m_ui.employeeTo->setText(QString::number(m_range.codigo2));
}

void AnnualConsultWindow::FormActivate()
{
    const RightsFlags rights =
        ReadAcessosUtil(QStringLiteral("Funcionarios"), QStringLiteral("Consulta de Funcionarios"),
                        {QStringLiteral("ACEDER"), QStringLiteral("IMPRIMIR")});
    // The print button is shown only when the right is exactly "S".
    m_ui.print->setVisible(rights.value(QStringLiteral("IMPRIMIR")) == QLatin1String("S"));
    // The checks start here, once FormShow has filled the fields, and before the focus goes to the
    // first of them.
    m_watch->setActive(true);
    m_watch->focus(m_ui.establishmentFrom);
}

void AnnualConsultWindow::closeEvent(QCloseEvent *e)
{
    // Both are switched off before the base class closes the window, so a field losing the focus
    // or a row change does no more work.
    m_watch->setActive(false);
    m_watching = false;
    SystemForm::closeEvent(e);
}

// Lets the user choose a code from a list and puts it in the field. m_range is not touched here:
// the new text is taken over by rangeExit when the field is left, like typed text.
void AnnualConsultWindow::pick(QLineEdit *field, bool employee, bool byName)
{
    QList<QStringList> rows;
    QSqlQuery q = employee ? employeesByEstablishment(m_company, byName) : establishmentsByCode(m_company);
    while (q.next())
        rows << (employee ? QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString()}
                          : QStringList{q.value(0).toString(), q.value(1).toString()});
    const QStringList headers = employee
                                    ? QStringList{QStringLiteral("Estabel.Nº"), QStringLiteral("Funcion.Nº"),
                                                  QStringLiteral("Nome Funcionário")}
                                    : QStringList{QStringLiteral("Estabel.Nº"), QStringLiteral("Nome Estabelecimento")};
    // The key column is 1 for employees, whose rows start with the establishment, and 0 for
    // establishments. Only the employee number is returned, not the establishment of the row
    // chosen.
    const QString key =
        LookupDialog::pick(this, QStringLiteral("Localizar"), headers, rows, employee ? 1 : 0, field->text().trimmed());
    // An empty key leaves the field as it was.
    if (!key.isEmpty())
        field->setText(key);
}

// Checks a field being left and takes its value into m_range. It returns false, with m_range
// unchanged, when the text is empty or refused, and the focus is then moved. The "from" fields
// only store their value; the "to" fields also requery the browse, as the pair is then complete.
bool AnnualConsultWindow::rangeExit(QLineEdit *field)
{
    const bool empty = field->text().trimmed().isEmpty();
    // Text that is not a whole number is refused as 0 is.
    const int n = wholeNumber(field).value_or(0);
    if (field == m_ui.establishmentFrom) {
        if (empty)
            return m_watch->refocus(m_ui.establishmentFrom), false;
        if (n == 0)
            return m_watch->refuse(m_ui.establishmentFrom, kMsgInvalid), false;
        m_range.estabel1 = n;
        return true;
    }
    if (field == m_ui.establishmentTo) {
        if (empty)
            return m_watch->refocus(m_ui.establishmentFrom), false;
        // The upper limit may equal the lower one, which selects a single establishment, but may
        // not be below it: with 5 as the lower limit, 3 is refused and 5 accepted.
        if (n == 0 || n < m_range.estabel1)
            return m_watch->refuse(m_ui.establishmentTo, kMsgInvalid), false;
        m_range.estabel2 = n;
        reopenBrowse();
        return true;
    }
    if (field == m_ui.employeeFrom) {
        if (empty)
            return m_watch->refocus(m_ui.establishmentTo), false;
        if (n == 0)
            return m_watch->refuse(m_ui.employeeFrom, kMsgInvalid), false;
        m_range.codigo1 = n;
        return true;
    }
    if (field == m_ui.employeeTo) {
        if (empty)
            return m_watch->refocus(m_ui.employeeFrom), false;
        if (n == 0 || n < m_range.codigo1)
            return m_watch->refuse(m_ui.employeeFrom, kMsgInvalid), false;
        m_range.codigo2 = n;
        reopenBrowse();
        return true;
    }
    // A field that is none of the four has nothing to check.
    return true;
}

void AnnualConsultWindow::reopenBrowse()
{
    // m_rows is emptied before the model. If removing the rows changes the current row while
    // m_watching is on, showCurrentEmployee then finds the row out of range and clears the months
    // instead of reading an old entry.
    m_rows.clear();
    m_browse->removeRows(0, m_browse->rowCount());
    QSqlQuery q = employeesInRange(m_company, m_range.estabel1, m_range.estabel2, m_range.codigo1, m_range.codigo2);
    while (q.next()) {
        // Both lists get their entry in the same pass, which keeps their row numbers equal. The
        // query's columns are read by position; the model shows column 3 first, under "TF", and
        // then 0, 1 and 2.
        m_rows << BrowseRow{q.value(0).toInt(), q.value(1).toInt(), q.value(4).toString(), q.value(5).toInt(),
                            q.value(2).toString()};
        m_browse->appendRow({new QStandardItem(q.value(3).toString()), new QStandardItem(q.value(0).toString()),
                             new QStandardItem(q.value(1).toString()), new QStandardItem(q.value(2).toString())});
    }
    // Selected after both lists are full, because this can call showCurrentEmployee, which reads
    // m_rows at the new row.
    if (!m_rows.isEmpty())
        m_ui.browse->setCurrentIndex(m_browse->index(0, 0));
}

int AnnualConsultWindow::browseRows() const { return static_cast<int>(m_rows.size()); }

// A row outside the browse is ignored. While m_watching is on, moving to another row also loads
// that employee's months.
void AnnualConsultWindow::selectBrowseRow(int row)
{
    if (row >= 0 && row < m_rows.size())
        m_ui.browse->setCurrentIndex(m_browse->index(row, 0));
}

void AnnualConsultWindow::processYear()
{
    // Row changes load nothing during the run. The flag is set again only after a complete result,
    // so a stopped run leaves it off.
    m_watching = false;
    m_ui.chart->hide();
    statusBar()->showMessage(QStringLiteral("Processamento em Curso"));
    m_ui.progress->setValue(0);
    m_ui.progress->show();
    ConsultResult r;
    try {
        r = runAnnualConsult(m_company, session().UtilActual, m_range, [this](int done, int total) {
            // Percent of the work done: 50 of 200 gives 25. With a total of 0 the bar goes to 100,
            // which avoids a division by zero.
            m_ui.progress->setValue(total > 0 ? done * 100 / total : 100);
        });
    } catch (const Error &e) {
        // A thrown error is turned into a stop reason, so both kinds of failure are reported at
        // the one test below.
        r.stop = e.message();
    }
    m_ui.progress->hide();
    if (!r.complete()) {
        Messages::error(r.stop);
        return;
    }
    statusBar()->clearMessage();
    m_watching = true;
    // Called directly because the current row has not changed, so the selection sends no signal
    // for it.
    showCurrentEmployee();
}

// Loads the months of the current browse row and redraws. Without a valid row, such as -1 for an
// empty browse, the months are cleared, so tabChanged empties the pages rather than leaving
// another employee's figures.
void AnnualConsultWindow::showCurrentEmployee()
{
    const int row = m_ui.browse->currentIndex().row();
    if (row < 0 || row >= m_rows.size()) {
        m_establishment = m_employee = 0;
        m_months.clear();
    } else {
        m_establishment = m_rows.at(row).estabel;
        m_employee = m_rows.at(row).codigo;
        m_months = employeeMonths(m_company, session().UtilActual, m_range.ano, m_establishment, m_employee);
        showEmployeePhoto(m_ui.photo, m_photoFolder, m_rows.at(row).nomeFoto);
    }
    tabChanged();
}

// Refills the tables and totals of all pages from m_months, not just the visible page, then draws
// the chart of the current tab. It serves both a tab change and a change of employee.
void AnnualConsultWindow::tabChanged()
{
    const int index = m_ui.tabs->currentIndex();
    // Hidden first and shown again at the end, so a page without a chart of its own leaves it
    // hidden.
    m_ui.chart->hide();
    for (size_t i = 0; i < pages().size(); ++i) {
        const TabLayout &tab = pages()[i];
        QStandardItemModel *model = m_pageModels[i];
        model->removeRows(0, model->rowCount());
        for (const MonthFigures &m : m_months) {
            QList<QStandardItem *> items{new QStandardItem(QString::number(m.mes))};
            for (const Column &column : tab.columns) {
                auto *item = new QStandardItem(shownText(column.field, column.field.shown(m)));
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                items << item;
            }
            model->appendRow(items);
        }
        // Totals are worked out from the months and not from the shown texts, so the rounding of
        // single months does not add up. With no months the labels are still rewritten.
        for (size_t c = 0; c < tab.columns.size(); ++c) {
            const MonthField &field = tab.columns[c].field;
            m_totals.value(QString::fromLatin1(tab.totals[c]))->setText(shownText(field, field.total(m_months)));
        }
    }
    // The current index is -1 when the tab widget has no current page; the first layout is used
    // then.
    const TabLayout &tab = pages()[static_cast<size_t>(index < 0 ? 0 : index)];
    m_ui.series->clear();
    if (!tab.chart.isSet())
        return;
    const std::array<double, 12> points = chartPoints(m_months, tab.chart);
    double top = 0;
    // The points run from 0 to 11 to match the twelve month labels, so January is at 0. The
    // highest value is gathered on the way, starting from 0.
    for (int m = 0; m < 12; ++m) {
        m_ui.series->append(m, points[static_cast<size_t>(m)]);
        top = std::max(top, points[static_cast<size_t>(m)]);
    }
    m_ui.series->setPointLabelsColor(tab.points);
    const auto axes = m_ui.series->attachedAxes();
    // The series is attached to a month axis as well, so the cast picks out the value axis. It
    // gets 15 percent of room above the highest point: a top of 1000 gives 0 to 1150. With no
    // value above 0 the range is 0 to 1, since an axis from 0 to 0 has no height.
    for (QAbstractAxis *a : axes)
        if (auto *v = qobject_cast<QValueAxis *>(a))
            v->setRange(0, top > 0 ? top * 1.15 : 1);
    m_ui.chart->show();
}

void AnnualConsultWindow::previewReport()
{
    const int row = m_ui.browse->currentIndex().row();
    // An invalid row gives 0 for both numbers, so the one test below covers a missing selection as
    // well as a zero key.
    const int estabel = row >= 0 && row < m_rows.size() ? m_rows.at(row).estabel : 0;
    const int codigo = row >= 0 && row < m_rows.size() ? m_rows.at(row).codigo : 0;
    if (estabel == 0 || codigo == 0) {
        Messages::error(QStringLiteral("Seleccção Inválida"));
        return;
    }
    try {
        const Session &s = session();
        // The months are read again for the selected row rather than taken from m_months, which is
        // filled only when showCurrentEmployee runs.
        const QList<MonthFigures> months = employeeMonths(m_company, s.UtilActual, m_range.ano, estabel, codigo);
        // Must come before the layout call, which is given the database and the context but not
        // the months.
        createSaldosFile(m_company, s.UtilActual, months);
        // The row is known to be in range here, because a row outside it has already returned with
        // zero numbers.
        const BrowseRow &b = m_rows.at(row);
        AnnualReportContext c;
        c.user = s.UtilActual;
        c.ano = m_range.ano;
        c.estabel = estabel;
        c.funcnro = codigo;
        c.nome = b.nome;
        c.categoria = b.categoria;
        c.photoFile = employeePhotoPath(m_photoFolder, b.nomeFoto);
        c.companyName = s.EmpNomActual;
        c.footerText = s.TextoRodape;
        previewSink(AnnualConsultReport::layout(m_company, c));
    } catch (const Error &e) {
        Messages::error(e.message());
    }
}

void registerAnnualConsultCommands()
{
    // The command creates a new window on the SALARIOS database, with the caller's widget as its
    // owner.
    addFormCommand(QStringLiteral("FUNC004"),
                   [](QWidget *o) -> QDialog * { return new AnnualConsultWindow(*DTDATABASE().SALARIOS, o); });
}

} // namespace zz::employees
