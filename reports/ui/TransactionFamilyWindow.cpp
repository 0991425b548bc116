/*
 * Lets the user pick a month range, runs the transaction-family calculation on it for the
 * session's user, and shows the rows, totals and chart that come back. The constructor builds
 * controls and datasets but opens nothing; the first FormActivate sets the defaults and opens the
 * queries. runReport checks the months, asks for confirmation, calls runFamilyReport and keeps the
 * result in m_totals, which showChart and print read later. Two members guard the flow:
 * m_activations keeps the focus handlers quiet while it is 0, and m_ownDialog lets FormActivate
 * recognise a return from the window's own message or preview.
 */
#include "reports/ui/TransactionFamilyWindow.h"

#include "data/DataModules.h"
#include "data/Database.h"
#include "data/Dataset.h"
#include "data/Session.h"
#include "data/UnitDtDatabase.h"
#include "data/ui/DatasetModel.h"
#include "platform/Error.h"
#include "platform/FocusMove.h"
#include "platform/Format.h"
#include "platform/Messages.h"
#include "platform/report/Preview.h"
#include "reports/core/AbsenteeismRules.h"
#include "reports/store/ReportWindowsStore.h"
#include "reports/ui/reports/TransactionFamilyReport.h"
#include "shell/core/CommandRegistry.h"
#include "shell/jobs/Rights.h"
#include "shell/ui/FieldWatch.h"
#include "shell/ui/LineChart.h"

#include <QBrush>
#include <QChart>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QPen>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace zz::reports {

namespace {

// Both strings are lookup keys for the rights read in FormActivate, not captions; another spelling
// would ask for another program's rights.
const QString kChapter = QStringLiteral("Relatorios");
const QString kProgramName = QStringLiteral("Folha de Ferias por Transaccao");

// The parent owns the view, so callers may keep the plain pointer. Editing is off and a click
// selects one whole row.
QTableView *grid(QWidget *parent, const QString &name)
{
    auto *g = new QTableView(parent);
    g->setObjectName(name);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->hide();
    return g;
}

} // namespace

// The test is made on the rounded value: 0.4 and -0.4 give no text, since a rounded -0 also equals
// 0, while 0.5 rounds away from zero and is formatted as 1.
QString TransactionFamilyWindow::chartLabel(double value)
{
    const double whole = std::round(value);
    return whole == 0 ? QString() : Format::number(whole, 0);
}

TransactionFamilyWindow::TransactionFamilyWindow(Database &company, QWidget *owner)
    : SystemForm(owner)
    , m_company(company)
{
    setObjectName(QStringLiteral("TSALF069"));
    setWindowTitle(QStringLiteral("Funcionarios (P/Familia de Transação)"));
    resize(1000, 700);
    auto *outer = new QVBoxLayout(body());

    auto *top = new QHBoxLayout;
    outer->addLayout(top);
    auto *months = new QGridLayout;
    top->addLayout(months);
    // Builds one caption and spin box pair. The buddy link does more than serve the keyboard:
    // caption() finds the label through it when the focus handlers recolour it.
    auto monthField = [&](const QString &text, const QString &name, int row) {
        auto *l = new QLabel(text, body());
        l->setAutoFillBackground(true);
        paintCaption(l, windowColour());
        auto *spin = new QSpinBox(body());
        spin->setObjectName(name);
        // The range keeps each month valid by itself; whether the two fit together is left to
        // checkLastMonth.
        spin->setRange(1, 12);
        l->setBuddy(spin);
        months->addWidget(l, row, 0);
        months->addWidget(spin, row, 1);
        return spin;
    };
    m_ui.firstMonth = monthField(QStringLiteral("Do Mês : "), QStringLiteral("Edit_Mes1"), 0);
    m_ui.lastMonth = monthField(QStringLiteral("Ao Mês : "), QStringLiteral("Edit_Mes2"), 1);
    auto *order = new QVBoxLayout;
    top->addLayout(order);
    m_ui.byCode = new QRadioButton(QStringLiteral("Ordenação Numérica"), body());
    m_ui.byCode->setObjectName(QStringLiteral("RadCodigo"));
    m_ui.byName = new QRadioButton(QStringLiteral("Ordenação Alfabética"), body());
    m_ui.byName->setObjectName(QStringLiteral("RadDesign"));
    m_ui.detail = new QCheckBox(QStringLiteral("Imprime detalhe de movimentos ? "), body());
    m_ui.detail->setObjectName(QStringLiteral("RadDet"));
    order->addWidget(m_ui.byCode);
    order->addWidget(m_ui.byName);
    order->addWidget(m_ui.detail);
    top->addStretch(1);

    m_func = new Dataset(QStringLiteral("FUNC"), this);
    m_func->setDatabase(&m_company);
    setupFamilyEmployeesDataset(*m_func);
    m_func->setDisplayLabel(QStringLiteral("TIPOFUNC"), QStringLiteral("TF"));
    m_func->setDisplayLabel(QStringLiteral("ESTABEL"), QStringLiteral("Est.Nº"));
    m_calc = new Dataset(QStringLiteral("FUNCCALC"), this);
    m_calc->setDisplayLabel(QStringLiteral("VALOR_FI"), QStringLiteral("Faltas.Injust."));
    m_calc->setDatabase(&m_company);
    // Starts with the order that goes with byCode, the button FormActivate checks first. The WUtil
    // parameter is still unset here and has to be given before the first open().
    m_calc->setSql(familyListSql(false));

    m_ui.employeeGrid = grid(body(), QStringLiteral("DBGrid2"));
    m_funcModel = new DatasetModel(*m_func, this);
    m_ui.employeeGrid->setModel(m_funcModel);
    m_funcModel->bindView(m_ui.employeeGrid);
    outer->addWidget(m_ui.employeeGrid, 2);
    m_ui.rowGrid = grid(body(), QStringLiteral("DBGrid1"));
    m_calcModel = new DatasetModel(*m_calc, this);
    m_calcModel->setColumns({QStringLiteral("CODIGO"), QStringLiteral("NOME"), QStringLiteral("VALOR_VB"),
                             QStringLiteral("VALOR_FI"), QStringLiteral("VALOR_FJ"), QStringLiteral("VALOR_EX"),
                             QStringLiteral("VALOR_SA"), QStringLiteral("VALOR_SF"), QStringLiteral("VALOR_SN"),
                             QStringLiteral("VALOR_CP"), QStringLiteral("VALOR_OU")});
    m_ui.rowGrid->setModel(m_calcModel);
    m_calcModel->bindView(m_ui.rowGrid);
    outer->addWidget(m_ui.rowGrid, 2);

    auto *lower = new QHBoxLayout;
    outer->addLayout(lower, 3);
    m_ui.totals = new QGroupBox(body());
    m_ui.totals->setObjectName(QStringLiteral("Panel_Valores"));
    auto *pl = new QGridLayout(m_ui.totals);
    int row = 0;
    // Captures row by reference and advances it, so the captions run down the panel in the order
    // of the calls below.
    auto value = [&](const QString &caption, const QString &name) {
        pl->addWidget(new QLabel(caption, m_ui.totals), row, 0);
        auto *l = new QLabel(m_ui.totals);
        l->setObjectName(name);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        pl->addWidget(l, row++, 1);
        return l;
    };
    // Labels are stored by position in families(), and showChart reads them back with
    // static_cast<Family>(i); the two orders must stay the same.
    for (int i = 0; i < kFamilies; ++i)
        m_ui.familyTotals[i] = value(QString::fromUtf8(families()[i].caption),
                                     QStringLiteral("Label") + QLatin1String(families()[i].code));
    m_ui.generalTotal = value(QStringLiteral("Total Geral : "), QStringLiteral("LabelTotalGeral"));
    pl->addWidget(new QLabel(QStringLiteral("Total de Horas"), m_ui.totals), row++, 0);
    m_ui.hourTotals[0] = value(QString::fromUtf8(familyInfo(Family::FI).caption), QStringLiteral("LabelHorasFI"));
    m_ui.hourTotals[1] = value(QString::fromUtf8(familyInfo(Family::FJ).caption), QStringLiteral("LabelHorasFJ"));
    m_ui.hourTotals[2] = value(QString::fromUtf8(familyInfo(Family::EX).caption), QStringLiteral("LabelHorasEX"));
    lower->addWidget(m_ui.totals, 1);

    // The axis codes follow chartOrder(), and showChart pushes its values in that order too.
    // Changing one side alone would put amounts over the wrong family.
    QStringList codes;
    for (Family f : chartOrder())
        codes << QString::fromLatin1(familyInfo(f).code);
    // lineChart fills m_series through its last argument, so the pen and point settings have to
    // come after this call.
    m_ui.chart = lineChart(body(), codes, &m_series);
    m_ui.chart->setObjectName(QStringLiteral("Chart1"));
    m_ui.chart->pointLabel = &TransactionFamilyWindow::chartLabel;
    QPen pen(Qt::yellow);
    pen.setWidth(5);
    m_series->setPen(pen);
    m_series->setPointsVisible(true);
    lower->addWidget(m_ui.chart, 3);

    m_ui.progress = addRedGauge(body(), outer, QStringLiteral("Gauge1"));

    auto *buttons = new QHBoxLayout;
    auto button = [&](const QString &text, const QString &name) {
        auto *b = new QPushButton(text, body());
        b->setObjectName(name);
        buttons->addWidget(b);
        return b;
    };
    m_ui.start = button(QStringLiteral("&Iniciar"), QStringLiteral("BotBegin"));
    m_ui.print = button(QStringLiteral("&Imprimir"), QStringLiteral("BotPrint"));
    m_ui.exportRows = button(QStringLiteral("Excel"), QStringLiteral("BotExcel"));
    m_ui.exportRows->setToolTip(QStringLiteral("Exportar para Excel"));
    m_ui.exportOvertime = button(QStringLiteral("H.Extras"), QStringLiteral("BotExtra"));
    m_ui.exportOvertime->setToolTip(QStringLiteral("Exportar para Excel"));
    buttons->addStretch(1);
    m_ui.close = button(QStringLiteral("&Terminar"), QStringLiteral("BitTerminar"));
    outer->addLayout(buttons);
    // Start waits for the rights read in FormActivate, Print for a finished run as well.
    m_ui.print->setEnabled(false);
    m_ui.start->setEnabled(false);
    connect(m_ui.start, &QPushButton::clicked, this, &TransactionFamilyWindow::runReport);
    connect(m_ui.print, &QPushButton::clicked, this, &TransactionFamilyWindow::print);
    connect(m_ui.exportRows, &QPushButton::clicked, this, &TransactionFamilyWindow::exportFamilies);
    connect(m_ui.exportOvertime, &QPushButton::clicked, this, &TransactionFamilyWindow::exportOvertime);
    markWayOut(m_ui.close);
    connect(m_ui.close, &QPushButton::clicked, this, &QWidget::close);
    // Uses clicked, which a setChecked() from code does not emit, so checking byCode in
    // FormActivate does not set off a reorderList before the dataset is first opened.
    connect(m_ui.byCode, &QRadioButton::clicked, this, &TransactionFamilyWindow::reorderList);
    connect(m_ui.byName, &QRadioButton::clicked, this, &TransactionFamilyWindow::reorderList);

    m_ui.status = addStatusPanel();

    for (QSpinBox *f : {m_ui.firstMonth, m_ui.lastMonth}) {
        // While m_activations is 0, before the first activation and after closing, entering a
        // field changes nothing.
        onEnter(f, [this, f] {
            if (!m_activations)
                return;
            paintCaption(caption(f), focusColour());
            // Going back to the first month starts a new choice, so the shown results are dropped.
            // Entering the last month leaves them.
            if (f == m_ui.firstMonth)
                clearResults();
        });
        // The caption colour is restored even when the counter is 0. The months are checked only
        // on leaving the second one, when both have been chosen.
        onExit(f, [this, f] {
            paintCaption(caption(f), windowColour());
            if (m_activations && f == m_ui.lastMonth)
                checkLastMonth();
        });
    }
    showResults(false);
    m_ui.chart->setVisible(false);
}

TransactionFamilyWindow::~TransactionFamilyWindow() = default;

// Searches the labels for the one whose buddy is the given field, and returns null if none is tied
// to it.
QLabel *TransactionFamilyWindow::caption(QWidget *field) const
{
    for (QLabel *l : body()->findChildren<QLabel *>())
        if (l->buddy() == field)
            return l;
    return nullptr;
}

void TransactionFamilyWindow::FormActivate()
{
    // Back from the form's own message or preview: the choices and results stay.
    if (m_ownDialog.isValid() && m_ownDialog.elapsed() < 1000) {
        // The stamp excuses a single activation. One that comes 400 ms after a message ends here;
        // one after 1500 ms goes on to read the rights again.
        m_ownDialog.invalidate();
        return;
    }
    m_ownDialog.invalidate();
    const RightsFlags rights =
        ReadAcessosUtil(kChapter, kProgramName, {QStringLiteral("ACEDER"), QStringLiteral("IMPRIMIR")});
    // The two rights are read differently. ACEDER must be present and allows anything but "N";
    // without contains() a missing flag would pass, being different from "N". IMPRIMIR must be
    // exactly "S".
    m_ui.start->setEnabled(rights.contains(QStringLiteral("ACEDER"))
                           && rights.value(QStringLiteral("ACEDER")) != QLatin1String("N"));
    m_canPrint = rights.value(QStringLiteral("IMPRIMIR")) == QLatin1String("S");
    // A lost print right disables the button at once, but a regained one does not enable it: that
    // is left to the next successful run.
    if (!m_canPrint)
        m_ui.print->setEnabled(false);
    // The test sees the count before the increment, so this block runs on the first activation and
    // again on the first one after closeEvent has reset it.
    if (m_activations++ == 0) {
        m_ui.chart->setVisible(false);
        m_ui.byCode->setChecked(true);
        m_ui.firstMonth->setValue(1);
        // The range defaults to January up to the month of the processing date: a date in
        // September gives 1 to 9, and no valid date gives 1 to 1.
        const QDateTime proc = session().DataProc;
        m_ui.lastMonth->setValue(proc.isValid() ? proc.date().month() : 1);
        m_func->open();
        m_calc->setParam(QStringLiteral("WUtil"), session().UtilActual);
        m_calc->open();
        // With the counter at 0 the enter handler returns early. Otherwise this focus move would
        // call clearResults and, through it, clearFamilyRows just because the window opened.
        const int keep = m_activations;
        m_activations = 0; // the focus move below is no entering of "Do Mês"
        m_ui.firstMonth->setFocus(Qt::OtherFocusReason);
        m_activations = keep;
    }
}

void TransactionFamilyWindow::closeEvent(QCloseEvent *e)
{
    // With the counter at 0, focus changes during closing neither clear rows nor check the months,
    // and a window activated again starts from its defaults.
    m_activations = 0;
    SystemForm::closeEvent(e);
}

// The employee list and the results take turns: true shows rows, totals and chart, false shows the
// employees alone.
void TransactionFamilyWindow::showResults(bool on)
{
    m_ui.rowGrid->setVisible(on);
    m_ui.totals->setVisible(on);
    m_ui.chart->setVisible(on);
    m_ui.employeeGrid->setVisible(!on);
}

// Reaches beyond the screen, since clearFamilyRows works on the user's rows in the database.
// m_totals keeps its values until the next run, and the disabled Print button keeps them off
// paper. If the database call fails, the labels are already blank and the error is shown.
void TransactionFamilyWindow::clearResults()
{
    m_ui.print->setEnabled(false);
    showResults(false);
    for (QLabel *l : m_ui.familyTotals)
        l->clear();
    m_ui.generalTotal->clear();
    for (QLabel *l : m_ui.hourTotals)
        l->clear();
    try {
        clearFamilyRows(m_company, session().UtilActual);
        m_calc->open();
    } catch (const Error &e) {
        Messages::error(e.message());
    }
}

// An empty text from checkMonths means the range is accepted. Called both on leaving the last
// month and at the start of runReport.
bool TransactionFamilyWindow::checkLastMonth()
{
    const QString refused = checkMonths(m_ui.firstMonth->value(), m_ui.lastMonth->value());
    if (refused.isEmpty())
        return true;
    Messages::error(refused);
    // Makes the activation that follows the message return early in FormActivate.
    m_ownDialog.start();
    // This can run inside the last month's focus-out handling, so the move back is queued until
    // that focus change is over. The spin box is the timer's context, so the call is dropped if
    // the box is destroyed first. Arriving there also triggers clearResults.
    QTimer::singleShot(0, m_ui.firstMonth, [this] { m_ui.firstMonth->setFocus(Qt::OtherFocusReason); });
    return false;
}

void TransactionFamilyWindow::runReport()
{
    m_totals = FamilyTotals();
    if (!checkLastMonth())
        return;
    const bool yes = Messages::confirm(QStringLiteral("Processamento !!! Confirma ?"));
    m_ownDialog.start();
    if (!yes)
        return;
    const Session &s = session();
    m_ui.status->setText(QStringLiteral("Processamento em Curso"));
    m_ui.start->setEnabled(false);
    m_ui.print->setEnabled(false);
    m_ui.progress->setValue(0);
    m_ui.progress->setVisible(true);
    // Lets the status text and the gauge paint before the long call. User input is held back, so
    // clicks and keys wait until the run is over.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    FamilyResult run;
    try {
        run = runFamilyReport(m_company, s.UtilActual,
                              {s.AnoTrabalho, m_ui.firstMonth->value(), m_ui.lastMonth->value()}, [this](int p) {
                                  m_ui.progress->setValue(p);
                                  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                              });
    } catch (const Error &e) {
        // The text goes into the field that a run stopped without an exception also uses, so one
        // branch below reports both.
        run.stop = e.message();
    }
    // Success and a caught Error both come through here, which puts the gauge, button and status
    // back in one place.
    m_ui.progress->setVisible(false);
    m_ui.start->setEnabled(true);
    m_ui.status->clear();
    m_calc->open();
    if (!run.done) {
        // Nothing of a stopped run is shown: its rows are gone and its totals are 0.
        showResults(false);
        Messages::error(run.stop);
        m_ownDialog.start();
        return;
    }
    // Must be stored before showChart, which takes every figure from m_totals.
    m_totals = run.totals;
    showResults(true);
    showChart();
    // Queries the rows again with the order of the radio button now checked.
    reorderList();
    m_ui.print->setEnabled(m_canPrint);
    // A warning, not a failure: the results stay on screen and Print keeps its state.
    if (!run.noWeeklyHours.empty()) {
        Messages::error(noWeeklyHoursText(run.noWeeklyHours));
        m_ownDialog.start();
    }
}

// Fills the labels and the chart from m_totals alone, without touching the database.
void TransactionFamilyWindow::showChart()
{
    for (int i = 0; i < kFamilies; ++i)
        m_ui.familyTotals[i]->setText(Format::money(m_totals.value(static_cast<Family>(i))));
    m_ui.generalTotal->setText(Format::money(m_totals.general()));
    m_ui.hourTotals[0]->setText(Format::money(m_totals.hoursFI));
    m_ui.hourTotals[1]->setText(Format::money(m_totals.hoursFJ));
    m_ui.hourTotals[2]->setText(Format::money(m_totals.hoursEX));
    std::vector<double> values;
    for (Family f : chartOrder())
        values.push_back(m_totals.chartValue(f));
    plot(m_series, values);
    // Colours the points one by one over the yellow line. The loop counts on chartOrder() giving
    // one point per family.
    for (int i = 0; i < kFamilies; ++i)
        m_series->setPointConfiguration(i, QXYSeries::PointConfiguration::Color, QColor(Qt::red));
    m_ui.chart->update();
}

// The order is made by the SQL, not by the grid, so a change means closing, setting the new text
// and its user parameter, and opening again.
void TransactionFamilyWindow::reorderList()
{
    m_calc->close();
    m_calc->setSql(familyListSql(m_ui.byName->isChecked()));
    m_calc->setParam(QStringLiteral("WUtil"), session().UtilActual);
    m_calc->open();
}

void TransactionFamilyWindow::print()
{
    // The method is public and can be called without the button, so the right and the button's
    // state are tested here too.
    if (!m_canPrint || !m_ui.print->isEnabled())
        return;
    const Session &s = session();
    try {
        // Comes first inside the try: if writing fails, no page is laid out and only the error
        // appears.
        writeFamilySaldos(m_company, s.UtilActual, m_totals);
        const report::PageModel pages = TransactionFamilyReport::layout(
            m_company, {s.UtilActual, s.AnoTrabalho, m_ui.firstMonth->value(), m_ui.lastMonth->value(), m_totals,
                        m_ui.detail->isChecked(), s.EmpNomActual, s.TextoRodape});
        // Stamped here and again after the preview, because pages kept open longer than 1000 ms
        // would outlast the first stamp.
        m_ownDialog.start();
        if (previewSink)
            previewSink(pages);
        else
            report::preview(pages, this);
        m_ownDialog.start();
    } catch (const Error &e) {
        Messages::error(e.message());
        m_ownDialog.start();
    }
}

// A set exportSink takes the place of the spreadsheet and returns before the stamp, as no other
// window was opened. Otherwise e.rows must not be null.
void TransactionFamilyWindow::exportRows(const FamilyExport &e)
{
    if (exportSink) {
        exportSink(e);
        return;
    }
    spreadsheet::exportAndOpen(e.header, *e.rows, e.columns);
    m_ownDialog.start();
}

// The rows come from the database for the session's user, not from the grid, and the chosen order
// is not passed on. The try also covers errors raised while exporting.
void TransactionFamilyWindow::exportFamilies()
{
    try {
        exportRows(familyExport(m_company, session().UtilActual));
    } catch (const Error &e) {
        Messages::error(e.message());
    }
}

void TransactionFamilyWindow::exportOvertime()
{
    try {
        exportRows(overtimeExport(m_company, session().UtilActual));
    } catch (const Error &e) {
        Messages::error(e.message());
    }
}

void registerFamilyReportCommand()
{
    // The lambda reads SALARIOS each time the command runs, not at registration, so the pointer
    // has to be set only by then.
    addFormCommand(QStringLiteral("RELAT006"),
                   [](QWidget *o) -> QDialog * { return new TransactionFamilyWindow(*DTDATABASE().SALARIOS, o); });
}

} // namespace zz::reports
