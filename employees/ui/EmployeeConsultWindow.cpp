/*
 * Shows one year of monthly payroll figures for the employees of an establishment and number
 * range, one employee at a time. FormShow fills the range from the database, the field watch hands
 * each field that is left to rangeExit, and a valid upper bound reloads the browse.
 * BotProcessaClick then runs the annual calculation for that range, and only after it succeeds
 * does moving in the browse load an employee's months. Those months are kept in m_months, from
 * which TabSetClick fills the tabs, their totals and the chart. Printing starts from the current
 * browse row and reads the months again itself.
 */
#include "employees/ui/EmployeeConsultWindow.h"
#include "employees/store/EmployeeLookupsStore.h"

#include "data/DataModules.h"
#include "data/Database.h"
#include "data/ui/GridColumns.h"
#include "data/Session.h"
#include "data/UnitDtDatabase.h"
#include "employees/ui/reports/EmployeeConsultReport.h"
#include "platform/Error.h"
#include "platform/Format.h"
#include "platform/Messages.h"
#include "platform/Months.h"
#include "platform/report/Preview.h"
#include "shell/core/CommandRegistry.h"
#include "shell/ui/EmployeePhoto.h"
#include "shell/ui/FieldWatch.h"
#include "shell/ui/LookupDialog.h"
#include "shell/jobs/Rights.h"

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

namespace zz {

using namespace employees;

namespace {
// Shared by the four range fields, so a bad establishment number is refused with this same text.
const QString kMsgInvalid = QStringLiteral("Código de Funcionário Inválido !!!");
const QColor kLightBlue(128, 128, 255);

// Hours carry one decimal and money goes through Format::money. A column's money flag chooses
// between the two for its cells and its total alike.
QString hoursText(double v) { return Format::number(v, 1); }
QString moneyText(double v) { return Format::money(v); }

// One figure column of a tab. value is a plain function pointer, so the lambdas given for it
// cannot capture anything and must take their figure from the MonthFigures passed in.
struct Column
{
    const char *title;
    double (*value)(const MonthFigures &);
    bool money;
};

// Describes a tab as data: the constructor builds the grid and total labels from it, and
// TabSetClick walks the same entries to fill them. columns and totals must have equal length,
// because totals[c] is read for each column c; a label name too few would read past the end of the
// vector.
struct TabLayout
{
    const char *caption;
    const char *title;
    std::vector<Column> columns;
    std::vector<const char *> totals;      // one label per column
    double (*chart)(const MonthFigures &); // nullptr: no chart
    // Colour of the value labels on the chart. A tab without a chart leaves it as a default
    // QColor, which is not read.
    QColor points;
};

// Built on the first call and shared from then on. The order here is the tab order, and index i
// also selects Grids[i] and m_pageModels[i], so an added page needs room in both. The total names
// of all tabs are keys of the one map m_totals and must differ, or the later label would replace
// the earlier one there.
const std::vector<TabLayout> &pages()
{
    static const std::vector<TabLayout> p{
        {" Abonos e Descontos",
         "Abonos, Descontos e Deduções",
         {{"Val. Abonos", [](const MonthFigures &m) { return m.valAbonos; }, true},
          {"Val.Descontos", [](const MonthFigures &m) { return m.valDescontos; }, true},
          {"Outr.Deduç.", [](const MonthFigures &m) { return m.valOutDeduz; }, true},
          {"Val.Líquido", [](const MonthFigures &m) { return m.valLiquido; }, true}},
         {"Label_TotValAbonos", "Label_TotValDescontos", "Label_TotValOutDeduz", "Label_TotValLiquido"},
         [](const MonthFigures &m) { return m.valLiquido; },
         kLightBlue},
        {" Desc. Legais",
         "Descontos Legais",
         {{"Desc.Caixa", [](const MonthFigures &m) { return m.valCaixa; }, true},
          {"Desc.Irs", [](const MonthFigures &m) { return m.valIrs; }, true},
          {"Desc.Sind.", [](const MonthFigures &m) { return m.valSindicato; }, true}},
         {"Label_TotValCaixa", "Label_TotValIrs", "Label_TotvalSindicato"},
         nullptr,
         QColor()},
        {" Absentismo",
         "Absentismo ( Horas )",
         {{"Just.N/Rem.", [](const MonthFigures &m) { return m.hours.faltaJNRem; }, false},
          {"Inj.N/Rem.", [](const MonthFigures &m) { return m.hours.faltaIJNRem; }, false},
          {"Just.Rem.", [](const MonthFigures &m) { return m.hours.faltaJRem; }, false},
          {"Inj.Rem.", [](const MonthFigures &m) { return m.hours.faltaIJRem; }, false},
          {"Total Hrs.", [](const MonthFigures &m) { return m.hours.faltaTot; }, false}},
         {"Label_HrsFaltaJNRem", "Label_HrsFaltaIJNRem", "Label_HrsFaltaJRem", "Label_HrsFaltaIJRem",
          "Label_HrsFaltaTot"},
         [](const MonthFigures &m) { return m.hours.faltaTot; },
         kLightBlue},
        {" Horas Extras",
         "Análise de Horas Extras",
         {{"Hrs. Extras", [](const MonthFigures &m) { return m.hours.hrsExtras; }, false},
          {"Val.Extras", [](const MonthFigures &m) { return m.hours.valExtras; }, true}},
         {"Label_TotHrsExtras", "Label_TotValExtras"},
         [](const MonthFigures &m) { return m.hours.valExtras; },
         QColor(Qt::red)},
    };
    return p;
}

// Read-only grid with single, whole-row selection, so the current index of the browse can stand
// for the chosen employee whichever cell was clicked.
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

// Builds and wires the controls; the range and the browse stay unfilled until FormShow. The order
// of some steps matters, notably the tab signal, which is connected only after the tabs have been
// added.
EmployeeConsultWindow::EmployeeConsultWindow(Database &company, QWidget *owner) : SystemForm(owner), m_company(company)
{
    setObjectName(QStringLiteral("TSALF034"));
    setWindowTitle(QStringLiteral("Consulta de Funcionários"));
    // Default destination of the printed report. BotPrintClick calls whatever is assigned here, so
    // replacing it diverts the pages from the preview.
    previewSink = [this](const report::PageModel &m) { report::preview(m, this); };
    m_watch = new FieldWatch(this);
    // The edits are compared when the lambda runs, not when it is installed, so it can be set
    // before field() has created them.
    m_watch->onEntered([this](QWidget *f) {
        const bool employee = f == Edit_Codigo1 || f == Edit_Codigo2;
        statusBar()->showMessage(employee ? QStringLiteral("«INSERT» Busca Numérica, «CTRL+INSERT» Busca Alfabética")
                                          : QStringLiteral("«INSERT» Procurar"));
    });
    // The cast holds because field() below registers nothing but QLineEdits with the watch. The
    // bool of rangeExit is not needed here, as the refusal has already been made inside it.
    m_watch->onLeft([this](QWidget *f) { rangeExit(static_cast<QLineEdit *>(f)); });

    auto *outer = new QVBoxLayout(body());
    auto *top = new QHBoxLayout;
    outer->addLayout(top);
    auto *fields = new QGridLayout;
    top->addLayout(fields);
    // edit refers to the member pointer itself, so the member is set before the watch receives the
    // control. The caption takes col and the edit col + 1, which is why the calls below pass 0 and
    // 2.
    auto field = [&](int row, int col, const QString &caption, QLineEdit *&edit, const QString &name) {
        auto *label = new QLabel(caption, body());
        label->setAutoFillBackground(true);
        edit = new QLineEdit(body());
        edit->setObjectName(name);
        fields->addWidget(label, row, col);
        fields->addWidget(edit, row, col + 1);
        m_watch->add(edit, label);
    };
    field(0, 0, QStringLiteral("Do Estabel. Nº : "), Edit_Estabel1, QStringLiteral("Edit_Estabel1"));
    field(0, 2, QStringLiteral("Ao Estabel. Nº : "), Edit_Estabel2, QStringLiteral("Edit_Estabel2"));
    field(1, 0, QStringLiteral("Do Func.Nº : "), Edit_Codigo1, QStringLiteral("Edit_Codigo1"));
    field(1, 2, QStringLiteral("Ao Func.Nº : "), Edit_Codigo2, QStringLiteral("Edit_Codigo2"));
    // The slot runs long after the constructor has returned, so the field and both flags are
    // captured by value; references to them would dangle.
    auto addAction = [this](QLineEdit *e, const QString &text, const QKeySequence &key, bool employee, bool byName) {
        connect(addFieldAction(e, text, key), &QAction::triggered, this,
                [this, e, employee, byName] { pick(e, employee, byName); });
    };
    for (QLineEdit *e : {Edit_Estabel1, Edit_Estabel2})
        addAction(e, QStringLiteral("&Procura Numérica"), QKeySequence(Qt::Key_Insert), false, false);
    // Employee fields get a second search by name on Ctrl+Insert, matching the status bar hint;
    // establishments are searched by number only.
    for (QLineEdit *e : {Edit_Codigo1, Edit_Codigo2}) {
        addAction(e, QStringLiteral("&Procura Numérica"), QKeySequence(Qt::Key_Insert), true, false);
        addAction(e, QStringLiteral("&Procura Alfabética"), QKeySequence(Qt::CTRL | Qt::Key_Insert), true, true);
    }
    BotProcessa = new QPushButton(QStringLiteral("&Inciar"), body());
    BotProcessa->setToolTip(QStringLiteral("Iniciar Cálculos"));
    BotPrint = new QPushButton(QStringLiteral("&Imprimir"), body());
    BitTerminar = new QPushButton(QStringLiteral("&Terminar"), body());
    for (QPushButton *b : {BotProcessa, BotPrint, BitTerminar})
        top->addWidget(b);
    Foto = new QLabel(body());
    Foto->setFixedSize(100, 125);
    Foto->setFrameShape(QFrame::Box);
    top->addStretch(1);
    top->addWidget(Foto);
    Gauge = new QProgressBar(body());
    Gauge->setStyleSheet(QStringLiteral("QProgressBar::chunk { background: red; }"));
    Gauge->hide();
    outer->addWidget(Gauge);

    auto *middle = new QHBoxLayout;
    outer->addLayout(middle, 1);
    DBGrid1 = grid(body(), QStringLiteral("DBGrid1"));
    m_browse = new QStandardItemModel(0, 4, this);
    m_browse->setHorizontalHeaderLabels(
        {QStringLiteral("TF"), QStringLiteral("Est.Nº"), QStringLiteral("Func. Nº"), QStringLiteral("Nome")});
    DBGrid1->setModel(m_browse);
    fitGridColumns(DBGrid1);
    middle->addWidget(DBGrid1, 2);
    // Until a run has succeeded, row changes are ignored, including the one reopenBrowse causes
    // when it selects the first row.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        if (m_watching)
            Edit_FuncNroChange();
    });

    auto *right = new QVBoxLayout;
    middle->addLayout(right, 3);
    TabSet = new QTabWidget(body());
    right->addWidget(TabSet, 1);
    for (size_t i = 0; i < pages().size(); ++i) {
        const TabLayout &tab = pages()[i];
        auto *page = new QWidget(TabSet);
        auto *pl = new QVBoxLayout(page);
        pl->addWidget(new QLabel(QString::fromUtf8(tab.title), page));
        Grids[i] = grid(page, QStringLiteral("Grid%1").arg(i + 1));
        // The month takes grid column 0, so figure column c of the layout lies at c + 1: on the
        // first tab the fourth figure, Val.Líquido, is grid column 4 of 5.
        QStringList titles{QStringLiteral("Mês")};
        for (const Column &c : tab.columns)
            titles << QString::fromUtf8(c.title);
        m_pageModels[i] = new QStandardItemModel(0, static_cast<int>(titles.size()), this);
        m_pageModels[i]->setHorizontalHeaderLabels(titles);
        Grids[i]->setModel(m_pageModels[i]);
        pl->addWidget(Grids[i], 1);
        auto *totals = new QHBoxLayout;
        totals->addWidget(new QLabel(QStringLiteral("Totais : "), page));
        for (const char *name : tab.totals) {
            auto *l = new QLabel(page);
            l->setObjectName(QString::fromLatin1(name));
            l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            l->setMinimumWidth(80);
            totals->addWidget(l);
            // Kept under its layout name, the key by which TabSetClick and total() find the label
            // again.
            m_totals.insert(QString::fromLatin1(name), l);
        }
        pl->addLayout(totals);
        TabSet->addTab(page, QString::fromUtf8(tab.caption));
    }
    // Connected after the loop because adding the first tab already changes the current index, and
    // TabSetClick would then use Chart1 and Series1 before they are created below.
    connect(TabSet, &QTabWidget::currentChanged, this, [this] { TabSetClick(); });

    // Created without a parent; addSeries passes its ownership to the chart.
    Series1 = new QLineSeries;
    Series1->setPen(QPen(Qt::red, 2));
    Series1->setPointsVisible(false);
    Series1->setPointLabelsVisible(true);
    Series1->setPointLabelsFormat(QStringLiteral("@yPoint"));
    auto *chart = new QChart;
    chart->addSeries(Series1);
    chart->legend()->hide();
    auto *axisX = new QBarCategoryAxis(chart);
    QStringList labels;
    for (int m = 1; m <= 12; ++m)
        labels << Format::monthName(m).left(3);
    axisX->append(labels);
    // An axis has to belong to the chart before a series can be attached to it, so addAxis comes
    // before attachAxis for both axes.
    chart->addAxis(axisX, Qt::AlignBottom);
    Series1->attachAxis(axisX);
    auto *axisY = new QValueAxis(chart);
    chart->addAxis(axisY, Qt::AlignLeft);
    Series1->attachAxis(axisY);
    Chart1 = new QChartView(chart, body());
    Chart1->setObjectName(QStringLiteral("Chart1"));
    Chart1->setMinimumHeight(200);
    right->addWidget(Chart1, 1);

    connect(BotProcessa, &QPushButton::clicked, this, &EmployeeConsultWindow::BotProcessaClick);
    connect(BotPrint, &QPushButton::clicked, this, &EmployeeConsultWindow::BotPrintClick);
    connect(BitTerminar, &QPushButton::clicked, this, &QWidget::close);
    resize(1100, 680);
}

EmployeeConsultWindow::~EmployeeConsultWindow() = default;

// Gives nullptr for a name that no tab layout lists.
QLabel *EmployeeConsultWindow::total(const QString &name) const { return m_totals.value(name); }

// Starts each showing afresh. The watch is off while the fields are filled and comes back on in
// FormActivate, and m_watching stays false until a run succeeds. If a read throws Error, the
// message is shown and the fields still receive whatever m_range holds at that point.
void EmployeeConsultWindow::FormShow()
{
    m_watch->setActive(false);
    m_watching = false;
    Foto->clear();
    Chart1->hide();
    const Session &s = session();
    m_range = ConsultRange{};
    m_range.ano = s.AnoTrabalho;
    m_pathFoto = s.PathFoto;
    try {
        // The folder stored for the year takes precedence; an invalid or NULL value leaves the
        // session's folder in place.
        const QVariant p = yearPhotoFolder(m_company, s.AnoTrabalho);
        if (p.isValid() && !p.isNull())
            m_pathFoto = p.toString();
        QSqlQuery e = establishmentBounds(m_company);
        if (e.next()) {
            m_range.estabel1 = e.value(0).toInt();
            m_range.estabel2 = e.value(1).toInt();
        }
        // Opens the number range wide so that the first browse is limited by establishment alone.
        // If no employee is found, these two values remain and appear in the fields.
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
    Edit_Estabel1->setText(QString::number(m_range.estabel1));
    Edit_Estabel2->setText(QString::number(m_range.estabel2));
    Edit_Codigo1->setText(QString::number(m_range.codigo1));
    Edit_Codigo2->setText(QString::number(m_range.codigo2));
}

void EmployeeConsultWindow::FormActivate()
{
    const RightsFlags rights =
        ReadAcessosUtil(QStringLiteral("Funcionarios"), QStringLiteral("Consulta de Funcionarios"),
                        {QStringLiteral("ACEDER"), QStringLiteral("IMPRIMIR")});
    // Any value other than "S" hides the print button.
    BotPrint->setVisible(rights.value(QStringLiteral("IMPRIMIR")) == QLatin1String("S"));
    m_watch->setActive(true);
    m_watch->focus(Edit_Estabel1);
}

// Both switches go off before the base class handles the close, so focus leaving a field or a row
// change during closing starts no range check and no query.
void EmployeeConsultWindow::closeEvent(QCloseEvent *e)
{
    m_watch->setActive(false);
    m_watching = false;
    SystemForm::closeEvent(e);
}

// Offers the establishments or employees in a lookup and writes the chosen number into the field.
// The 1 or 0 passed on is the column holding that number, since employee rows begin with the
// establishment. The range itself is untouched until the field is left and rangeExit checks it.
void EmployeeConsultWindow::pick(QLineEdit *field, bool employee, bool byName)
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
    const QString key =
        LookupDialog::pick(this, QStringLiteral("Localizar"), headers, rows, employee ? 1 : 0, field->text().trimmed());
    // An empty key means nothing was chosen, so the typed text is kept.
    if (!key.isEmpty())
        field->setText(key);
}

// Checks the field being left and stores its value in m_range; false means the value was not
// taken. An empty field moves the focus back to the field before it, or keeps it on the first. In
// the returns below, the comma operator makes the focus call first and then yields false.
bool EmployeeConsultWindow::rangeExit(QLineEdit *field)
{
    const bool empty = field->text().trimmed().isEmpty();
    // Text that is not a whole number is refused as 0 is.
    const int n = wholeNumber(field).value_or(0);
    if (field == Edit_Estabel1) {
        if (empty)
            return m_watch->refocus(Edit_Estabel1), false;
        if (n == 0)
            return m_watch->refuse(Edit_Estabel1, kMsgInvalid), false;
        m_range.estabel1 = n;
        return true;
    }
    if (field == Edit_Estabel2) {
        if (empty)
            return m_watch->refocus(Edit_Estabel1), false;
        // Compared with the stored lower bound: with 3 in the first field, 2 is refused while 3
        // passes and selects a single establishment.
        if (n == 0 || n < m_range.estabel1)
            return m_watch->refuse(Edit_Estabel2, kMsgInvalid), false;
        m_range.estabel2 = n;
        // Only the upper bounds reload the browse; a new lower bound is merely stored and takes
        // effect at the next reload.
        reopenBrowse();
        return true;
    }
    if (field == Edit_Codigo1) {
        if (empty)
            return m_watch->refocus(Edit_Estabel2), false;
        if (n == 0)
            return m_watch->refuse(Edit_Codigo1, kMsgInvalid), false;
        m_range.codigo1 = n;
        return true;
    }
    if (field == Edit_Codigo2) {
        if (empty)
            return m_watch->refocus(Edit_Codigo1), false;
        if (n == 0 || n < m_range.codigo1)
            return m_watch->refuse(Edit_Codigo1, kMsgInvalid), false;
        m_range.codigo2 = n;
        reopenBrowse();
        return true;
    }
    return true;
}

// Reloads the browse from m_range. m_rows and the model must stay row for row in step, because the
// current grid row is used as an index into m_rows. m_rows is cleared first, so a row change
// signalled while the model is being emptied finds no employee instead of a stale one.
void EmployeeConsultWindow::reopenBrowse()
{
    m_rows.clear();
    m_browse->removeRows(0, m_browse->rowCount());
    QSqlQuery q = employeesInRange(m_company, m_range.estabel1, m_range.estabel2, m_range.codigo1, m_range.codigo2);
    while (q.next()) {
        // Query columns 4 and 5 are not shown in the grid; they are kept for the photo and the
        // report. Column 3 goes the other way, shown under TF but not kept.
        m_rows << BrowseRow{q.value(0).toInt(), q.value(1).toInt(), q.value(4).toString(), q.value(5).toInt(),
                            q.value(2).toString()};
        m_browse->appendRow({new QStandardItem(q.value(3).toString()), new QStandardItem(q.value(0).toString()),
                             new QStandardItem(q.value(1).toString()), new QStandardItem(q.value(2).toString())});
    }
    // Selecting the first row comes after m_rows is filled, since the row change may read it at
    // once.
    if (!m_rows.isEmpty())
        DBGrid1->setCurrentIndex(m_browse->index(0, 0));
}

int EmployeeConsultWindow::browseRows() const { return static_cast<int>(m_rows.size()); }

// Ignores a row outside the browse. A valid one raises the same row change as a click, so figures
// load only if a run has succeeded.
void EmployeeConsultWindow::selectBrowseRow(int row)
{
    if (row >= 0 && row < m_rows.size())
        DBGrid1->setCurrentIndex(m_browse->index(row, 0));
}

// Runs the annual calculation for m_range. m_watching goes off first and comes back only on
// success, so after a stopped run moving in the browse loads no figures.
void EmployeeConsultWindow::BotProcessaClick()
{
    m_watching = false;
    Chart1->hide();
    statusBar()->showMessage(QStringLiteral("Processamento em Curso"));
    Gauge->setValue(0);
    Gauge->show();
    ConsultResult r;
    try {
        // Progress as a whole percentage, rounded down: 3 of 8 gives 37. A total of 0 shows 100
        // and avoids dividing by zero.
        r = runAnnualConsult(m_company, session().UtilActual, m_range,
                             [this](int done, int total) { Gauge->setValue(total > 0 ? done * 100 / total : 100); });
    } catch (const Error &e) {
        // The exception text is put where the run reports its own stops, so both are shown by the
        // same branch below.
        r.stop = e.message();
    }
    Gauge->hide();
    if (!r.complete()) {
        Messages::error(r.stop);
        return;
    }
    statusBar()->clearMessage();
    m_watching = true;
    // Called directly because the current row has not changed and no signal would load its
    // figures.
    Edit_FuncNroChange();
}

// Loads the months and photo of the current browse row, then redraws. With no valid row the months
// are emptied, so TabSetClick leaves the grids without rows and the totals at zero.
void EmployeeConsultWindow::Edit_FuncNroChange()
{
    const int row = DBGrid1->currentIndex().row();
    if (row < 0 || row >= m_rows.size()) {
        m_estabel = m_codigo = 0;
        m_months.clear();
    } else {
        m_estabel = m_rows.at(row).estabel;
        m_codigo = m_rows.at(row).codigo;
        m_months = employeeMonths(m_company, session().UtilActual, m_range.ano, m_estabel, m_codigo);
        showEmployeePhoto(Foto, m_pathFoto, m_rows.at(row).nomeFoto);
    }
    TabSetClick();
}

// Redraws from m_months without touching the database. Every tab is refilled, not just the visible
// one, since this also serves a change of employee; only the chart depends on the current tab.
void EmployeeConsultWindow::TabSetClick()
{
    const int index = TabSet->currentIndex();
    Chart1->hide();
    for (size_t i = 0; i < pages().size(); ++i) {
        const TabLayout &tab = pages()[i];
        QStandardItemModel *model = m_pageModels[i];
        model->removeRows(0, model->rowCount());
        // One running sum per column, starting at zero, so an employee without months still gets
        // totals.
        std::vector<double> sums(tab.columns.size(), 0.0);
        for (const MonthFigures &m : m_months) {
            QList<QStandardItem *> items{new QStandardItem(QString::number(m.mes))};
            for (size_t c = 0; c < tab.columns.size(); ++c) {
                const double v = tab.columns[c].value(m);
                sums[c] += v;
                auto *item = new QStandardItem(tab.columns[c].money ? moneyText(v) : hoursText(v));
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                items << item;
            }
            model->appendRow(items);
        }
        for (size_t c = 0; c < tab.columns.size(); ++c)
            m_totals.value(QString::fromLatin1(tab.totals[c]))
                ->setText(tab.columns[c].money ? moneyText(sums[c]) : hoursText(sums[c]));
    }
    // A tab widget without a current tab reports -1, which is treated as the first page to keep
    // the index valid.
    const TabLayout &tab = pages()[static_cast<size_t>(index < 0 ? 0 : index)];
    Series1->clear();
    // The chart was hidden at the start, so a tab without a chart function simply leaves it so.
    if (!tab.chart)
        return;
    const std::array<double, 12> points = chartPoints(m_months, tab.chart);
    double top = 0;
    // The category axis places its labels at 0 to 11, so point 0 stands over the label of month 1
    // and point 11 over that of month 12.
    for (int m = 0; m < 12; ++m) {
        Series1->append(m, points[static_cast<size_t>(m)]);
        top = std::max(top, points[static_cast<size_t>(m)]);
    }
    Series1->setPointLabelsColor(tab.points);
    const auto axes = Series1->attachedAxes();
    // Of the two attached axes only the value axis is rescaled, with 15 percent of headroom above
    // the highest point: a top of 1000 gives 0 to 1150. When no point is above zero the range is 0
    // to 1, so it never collapses to nothing.
    for (QAbstractAxis *a : axes)
        if (auto *v = qobject_cast<QValueAxis *>(a))
            v->setRange(0, top > 0 ? top * 1.15 : 1);
    Chart1->show();
}

// Prints the current browse row. The months are read afresh instead of taken from m_months, which
// may be empty or belong to another employee while m_watching is off.
void EmployeeConsultWindow::BotPrintClick()
{
    const int row = DBGrid1->currentIndex().row();
    // No valid row gives 0 for both numbers, so the test below also guards the later
    // m_rows.at(row).
    const int estabel = row >= 0 && row < m_rows.size() ? m_rows.at(row).estabel : 0;
    const int codigo = row >= 0 && row < m_rows.size() ? m_rows.at(row).codigo : 0;
    if (estabel == 0 || codigo == 0) {
        Messages::error(QStringLiteral("Seleccção Inválida"));
        return;
    }
    try {
        const Session &s = session();
        const QList<MonthFigures> months = employeeMonths(m_company, s.UtilActual, m_range.ano, estabel, codigo);
        // The report context carries no month figures, so they are written here before layout is
        // called.
        createSaldosFile(m_company, s.UtilActual, months);
        const BrowseRow &b = m_rows.at(row);
        AnnualReportContext c;
        c.user = s.UtilActual;
        c.ano = m_range.ano;
        c.estabel = estabel;
        c.funcnro = codigo;
        c.nome = b.nome;
        c.categoria = b.categoria;
        c.photoFile = employeePhotoPath(m_pathFoto, b.nomeFoto);
        c.companyName = s.EmpNomActual;
        c.footerText = s.TextoRodape;
        previewSink(EmployeeConsultReport::layout(m_company, c));
    } catch (const Error &e) {
        Messages::error(e.message());
    }
}

namespace employees {

void registerAnnualConsultCommands()
{
    // The company database is looked up when the command opens the window, not at registration, so
    // SALARIOS has to be set by then and not earlier.
    addFormCommand(QStringLiteral("FUNC004"),
                   [](QWidget *o) -> QDialog * { return new EmployeeConsultWindow(*DTDATABASE().SALARIOS, o); });
}

} // namespace employees

} // namespace zz
