/*
 * Calculates totals per family of transactions for a range of months and shows them as a list, a
 * panel of values and a line chart, with printing and spreadsheet export. Before a run the form
 * shows the employees; after it, the current user's calculated rows, which m_calc reads through
 * the WUtil parameter. BotBeginClick does the run and keeps its totals in m_totals, from which
 * ShowChart and BotPrintClick work. Entering the first month discards the results again.
 * m_activations marks the first activation and also mutes the month fields while it is 0, and
 * m_ownDialog tells a return from the form's own dialogs from a real activation.
 */
#include "reports/SALP069.h"

#include "data/DataModules.h"
#include "data/Database.h"
#include "data/Dataset.h"
#include "data/DatasetModel.h"
#include "data/Session.h"
#include "data/UnitDtDatabase.h"
#include "platform/Error.h"
#include "platform/Format.h"
#include "platform/Messages.h"
#include "platform/report/Preview.h"
#include "reports/Absenteeism.h"
#include "reports/LineChart.h"
#include "reports/SALPR069.h"
#include "shell/core/CommandRegistry.h"
#include "shell/ui/FieldWatch.h"
#include "shell/jobs/Rights.h"

#include <QBrush>
#include <QCheckBox>
#include <QChart>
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

const QString kChapter = QStringLiteral("Relatorios");
// The same program name that TSALF068 reads its rights under, so a change of that entry affects
// both forms.
const QString kProgramName = QStringLiteral("Folha de Ferias por Transaccao");

// Common setup of both lists: read-only, one whole row selected at a time. The parent owns the
// view.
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

// Rounds to a whole number and leaves the label out when that is 0, so empty families do not
// clutter the line. A value of 0.4 gives no text, 0.5 gives 1 and 1234.5 gives 1235; -0.4 rounds
// to minus zero, which also compares equal to 0.
QString TSALF069::chartLabel(double value)
{
    const double whole = std::round(value);
    return whole == 0 ? QString() : Format::number(whole, 0);
}

// Builds the widgets and the two datasets but opens neither; that waits for the first
// FormActivate, when the user parameter is set.
TSALF069::TSALF069(Database &company, QWidget *owner) : SystemForm(owner), m_company(company)
{
    setObjectName(QStringLiteral("TSALF069"));
    setWindowTitle(QStringLiteral("Funcionarios (P/Familia de Transação)"));
    resize(1000, 700);
    auto *outer = new QVBoxLayout(body());

    auto *top = new QHBoxLayout;
    outer->addLayout(top);
    auto *months = new QGridLayout;
    top->addLayout(months);
    auto monthField = [&](const QString &text, const QString &name, int row) {
        auto *l = new QLabel(text, body());
        l->setAutoFillBackground(true);
        paintCaption(l, windowColour());
        auto *spin = new QSpinBox(body());
        spin->setObjectName(name);
        spin->setRange(1, 12);
        // The buddy link is more than a keyboard aid here: caption() finds a field's label through
        // it.
        l->setBuddy(spin);
        months->addWidget(l, row, 0);
        months->addWidget(spin, row, 1);
        return spin;
    };
    Edit_Mes1 = monthField(QStringLiteral("Do Mês : "), QStringLiteral("Edit_Mes1"), 0);
    Edit_Mes2 = monthField(QStringLiteral("Ao Mês : "), QStringLiteral("Edit_Mes2"), 1);
    auto *order = new QVBoxLayout;
    top->addLayout(order);
    RadCodigo = new QRadioButton(QStringLiteral("Ordenação Numérica"), body());
    RadCodigo->setObjectName(QStringLiteral("RadCodigo"));
    RadDesign = new QRadioButton(QStringLiteral("Ordenação Alfabética"), body());
    RadDesign->setObjectName(QStringLiteral("RadDesign"));
    RadDet = new QCheckBox(QStringLiteral("Imprime detalhe de movimentos ? "), body());
    RadDet->setObjectName(QStringLiteral("RadDet"));
    order->addWidget(RadCodigo);
    order->addWidget(RadDesign);
    order->addWidget(RadDet);
    top->addStretch(1);

    // Employee list shown until there are results. Both datasets are children of the form, which
    // deletes them with itself.
    m_func = new Dataset(QStringLiteral("FUNC"), this);
    m_func->setDatabase(&m_company);
    m_func->setSql(QStringLiteral("SELECT TIPOFUNC, ESTABEL, CODIGO, NOME, SIGLA, ESTADOCIVIL, REFORMADO, SEXO "
                                  "FROM FUNC ORDER BY CODIGO, ESTABEL"));
    m_func->setDisplayLabel(QStringLiteral("TIPOFUNC"), QStringLiteral("TF"));
    m_func->setDisplayLabel(QStringLiteral("ESTABEL"), QStringLiteral("Est.Nº"));
    m_calc = new Dataset(QStringLiteral("FUNCCALC"), this);
    m_calc->setDisplayLabel(QStringLiteral("VALOR_FI"), QStringLiteral("Faltas.Injust."));
    m_calc->setDatabase(&m_company);
    // Starts in numeric order, matching the radio button that the first activation checks.
    m_calc->setSql(familyListSql(false));

    DBGrid2 = grid(body(), QStringLiteral("DBGrid2"));
    m_funcModel = new DatasetModel(*m_func, this);
    DBGrid2->setModel(m_funcModel);
    m_funcModel->bindView(DBGrid2);
    outer->addWidget(DBGrid2, 2);
    DBGrid1 = grid(body(), QStringLiteral("DBGrid1"));
    m_calcModel = new DatasetModel(*m_calc, this);
    m_calcModel->setColumns({QStringLiteral("CODIGO"), QStringLiteral("NOME"), QStringLiteral("VALOR_VB"),
                             QStringLiteral("VALOR_FI"), QStringLiteral("VALOR_FJ"), QStringLiteral("VALOR_EX"),
                             QStringLiteral("VALOR_SA"), QStringLiteral("VALOR_SF"), QStringLiteral("VALOR_SN"),
                             QStringLiteral("VALOR_CP"), QStringLiteral("VALOR_OU")});
    DBGrid1->setModel(m_calcModel);
    m_calcModel->bindView(DBGrid1);
    outer->addWidget(DBGrid1, 2);

    auto *lower = new QHBoxLayout;
    outer->addLayout(lower, 3);
    Panel_Valores = new QGroupBox(body());
    Panel_Valores->setObjectName(QStringLiteral("Panel_Valores"));
    auto *pl = new QGridLayout(Panel_Valores);
    int row = 0;
    // Adds one caption and value line and advances the shared row, so the order of the calls is
    // the order on the panel.
    auto value = [&](const QString &caption, const QString &name) {
        pl->addWidget(new QLabel(caption, Panel_Valores), row, 0);
        auto *l = new QLabel(Panel_Valores);
        l->setObjectName(name);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        pl->addWidget(l, row++, 1);
        return l;
    };
    for (int i = 0; i < kFamilies; ++i)
        LabelFamilia[i] = value(QString::fromUtf8(families()[i].caption),
                                QStringLiteral("Label") + QLatin1String(families()[i].code));
    LabelTotalGeral = value(QStringLiteral("Total Geral : "), QStringLiteral("LabelTotalGeral"));
    // The heading uses up a row of its own; without the increment the first hours line would land
    // on it.
    pl->addWidget(new QLabel(QStringLiteral("Total de Horas"), Panel_Valores), row++, 0);
    // The positions 0, 1 and 2 stand for FI, FJ and EX, and ShowChart fills them by the same
    // numbers.
    LabelHoras[0] = value(QString::fromUtf8(familyInfo(Family::FI).caption), QStringLiteral("LabelHorasFI"));
    LabelHoras[1] = value(QString::fromUtf8(familyInfo(Family::FJ).caption), QStringLiteral("LabelHorasFJ"));
    LabelHoras[2] = value(QString::fromUtf8(familyInfo(Family::EX).caption), QStringLiteral("LabelHorasEX"));
    lower->addWidget(Panel_Valores, 1);

    QStringList codes;
    // The axis takes its codes from chartOrder(), and ShowChart pushes its values in that same
    // order. Both must keep using it, or points would stand over the wrong code.
    for (Family f : chartOrder())
        codes << QString::fromLatin1(familyInfo(f).code);
    Chart1 = lineChart(body(), codes, &m_series);
    Chart1->setObjectName(QStringLiteral("Chart1"));
    Chart1->pointLabel = &TSALF069::chartLabel;
    QPen pen(Qt::yellow);
    pen.setWidth(5);
    m_series->setPen(pen);
    m_series->setPointsVisible(true);
    lower->addWidget(Chart1, 3);

    Gauge1 = addRedGauge(body(), outer, QStringLiteral("Gauge1"));

    auto *buttons = new QHBoxLayout;
    auto button = [&](const QString &text, const QString &name) {
        auto *b = new QPushButton(text, body());
        b->setObjectName(name);
        buttons->addWidget(b);
        return b;
    };
    BotBegin = button(QStringLiteral("&Iniciar"), QStringLiteral("BotBegin"));
    BotPrint = button(QStringLiteral("&Imprimir"), QStringLiteral("BotPrint"));
    BotExcel = button(QStringLiteral("Excel"), QStringLiteral("BotExcel"));
    BotExcel->setToolTip(QStringLiteral("Exportar para Excel"));
    BotExtra = button(QStringLiteral("H.Extras"), QStringLiteral("BotExtra"));
    BotExtra->setToolTip(QStringLiteral("Exportar para Excel"));
    buttons->addStretch(1);
    BitTerminar = button(QStringLiteral("&Terminar"), QStringLiteral("BitTerminar"));
    outer->addLayout(buttons);
    // Printing waits for a finished run, and starting one waits for the rights read on activation.
    BotPrint->setEnabled(false);
    BotBegin->setEnabled(false);
    connect(BotBegin, &QPushButton::clicked, this, &TSALF069::BotBeginClick);
    connect(BotPrint, &QPushButton::clicked, this, &TSALF069::BotPrintClick);
    connect(BotExcel, &QPushButton::clicked, this, &TSALF069::BotExcelClick);
    connect(BotExtra, &QPushButton::clicked, this, &TSALF069::BotExtraClick);
    connect(BitTerminar, &QPushButton::clicked, this, &QWidget::close);
    // clicked, unlike toggled, is not emitted by setChecked, so the default chosen in FormActivate
    // does not reopen the list before WUtil has been set.
    connect(RadCodigo, &QRadioButton::clicked, this, &TSALF069::TipoOrdenacao);
    connect(RadDesign, &QRadioButton::clicked, this, &TSALF069::TipoOrdenacao);

    StatusPanel0 = addStatusPanel();

    for (QSpinBox *f : {Edit_Mes1, Edit_Mes2}) {
        onEnter(f, [this, f] {
            // Stops the entry handler before the first activation is complete and after a close,
            // when clearing the user's rows would be wrong.
            if (!m_activations)
                return;
            paintCaption(caption(f), focusColour());
            if (f == Edit_Mes1)
                Edit_Mes1Enter();
        });
        onExit(f, [this, f] {
            paintCaption(caption(f), windowColour());
            // Only leaving the second month checks the pair. Changing 1 to 3 into 5 to 8 passes
            // through 5 to 3, and a check on the first field would interrupt that.
            if (m_activations && f == Edit_Mes2)
                Edit_Mes2Exit();
        });
    }
    showResults(false);
    Chart1->setVisible(false);
}

TSALF069::~TSALF069() = default;

// Searches all labels of the form for the one whose buddy is this field; gives nullptr when there
// is none.
QLabel *TSALF069::caption(QWidget *field) const
{
    for (QLabel *l : body()->findChildren<QLabel *>())
        if (l->buddy() == field)
            return l;
    return nullptr;
}

void TSALF069::FormActivate()
{
    // Back from the form's own message or preview: the choices and results stay.
    if (m_ownDialog.isValid() && m_ownDialog.elapsed() < 1000) {
        m_ownDialog.invalidate();
        return;
    }
    m_ownDialog.invalidate();
    const RightsFlags rights = ReadAcessosUtil(kChapter, kProgramName, {QStringLiteral("ACEDER"), QStringLiteral("IMPRIMIR")});
    // Looser than the print right below: ACEDER has to be present but may hold anything except
    // "N", while IMPRIMIR must be exactly "S".
    BotBegin->setEnabled(rights.contains(QStringLiteral("ACEDER")) && rights.value(QStringLiteral("ACEDER")) != QLatin1String("N"));
    m_canPrint = rights.value(QStringLiteral("IMPRIMIR")) == QLatin1String("S");
    // Activation only takes printing away. It is given back by a finished run, since without
    // results there is nothing to print.
    if (!m_canPrint)
        BotPrint->setEnabled(false);
    // True for the first activation and again after closeEvent has set the counter to 0. Later
    // activations refresh the rights but leave months, order and lists alone.
    if (m_activations++ == 0) {
        Chart1->setVisible(false);
        RadCodigo->setChecked(true);
        Edit_Mes1->setValue(1);
        const QDateTime proc = session().DataProc;
        // The range runs from January to the month of the processing date; a date in March gives 1
        // to 3, and an invalid date gives 1 to 1.
        Edit_Mes2->setValue(proc.isValid() ? proc.date().month() : 1);
        m_func->open();
        m_calc->setParam(QStringLiteral("WUtil"), session().UtilActual);
        m_calc->open();
        const int keep = m_activations;
        // With the counter at 0 the entry handler returns at once. Otherwise this focus move would
        // run Edit_Mes1Enter and delete the user's rows.
        m_activations = 0;   // the focus move below is no entering of "Do Mês"
        Edit_Mes1->setFocus(Qt::OtherFocusReason);
        m_activations = keep;
    }
}

void TSALF069::closeEvent(QCloseEvent *e)
{
    // Mutes the month fields while the form closes and makes the next activation set up everything
    // again.
    m_activations = 0;
    SystemForm::closeEvent(e);
}

// The employee list and the results share the form in turn: showing one hides the other.
void TSALF069::showResults(bool on)
{
    DBGrid1->setVisible(on);
    Panel_Valores->setVisible(on);
    Chart1->setVisible(on);
    DBGrid2->setVisible(!on);
}

// Going back to the first month means a new selection, so the old results are dropped: printing
// off, labels cleared, the user's rows deleted and the employee list shown again.
void TSALF069::Edit_Mes1Enter()
{
    BotPrint->setEnabled(false);
    showResults(false);
    for (QLabel *l : LabelFamilia)
        l->clear();
    LabelTotalGeral->clear();
    for (QLabel *l : LabelHoras)
        l->clear();
    try {
        clearFamilyRows(m_company, session().UtilActual);
        m_calc->open();
    } catch (const Error &e) {
        Messages::error(e.message());
    }
}

// checkMonths returns the text of the refusal, and an empty text means the range is accepted.
// BotBeginClick relies on the result, so the check holds even if the field was never left.
bool TSALF069::Edit_Mes2Exit()
{
    const QString refused = checkMonths(Edit_Mes1->value(), Edit_Mes2->value());
    if (refused.isEmpty())
        return true;
    Messages::error(refused);
    m_ownDialog.start();
    // Queued so that it follows the focus change in progress. Arriving in the first month also
    // triggers Edit_Mes1Enter, which clears the results.
    QTimer::singleShot(0, Edit_Mes1, [this] { Edit_Mes1->setFocus(Qt::OtherFocusReason); });
    return false;
}

void TSALF069::BotBeginClick()
{
    m_totals = FamilyTotals();
    if (!Edit_Mes2Exit())
        return;
    const bool yes = Messages::confirm(QStringLiteral("Processamento !!! Confirma ?"));
    // Started for either answer, because closing the question activates the form again in both
    // cases.
    m_ownDialog.start();
    if (!yes)
        return;
    const Session &s = session();
    StatusPanel0->setText(QStringLiteral("Processamento em Curso"));
    BotBegin->setEnabled(false);
    BotPrint->setEnabled(false);
    Gauge1->setValue(0);
    Gauge1->setVisible(true);
    // Draws the status and the gauge before the run begins. Clicks are held back here and in the
    // progress callback, so nothing can be started on top of the run.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    FamilyResult run;
    try {
        run = runFamilyReport(m_company, s.UtilActual, {s.AnoTrabalho, Edit_Mes1->value(), Edit_Mes2->value()},
                              [this](int p) {
                                  Gauge1->setValue(p);
                                  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                              });
    } catch (const Error &e) {
        // An exception is turned into a stop text, so that both kinds of failure restore the
        // buttons and reach the same branch below.
        run.stop = e.message();
    }
    Gauge1->setVisible(false);
    BotBegin->setEnabled(true);
    StatusPanel0->clear();
    // Reads the list again on both outcomes, since the run changes the rows behind it.
    m_calc->open();
    if (!run.done) {
        // Nothing of a stopped run is shown: its rows are gone and its totals are 0.
        showResults(false);
        Messages::error(run.stop);
        m_ownDialog.start();
        return;
    }
    m_totals = run.totals;
    showResults(true);
    ShowChart();
    // Reopens the list in the order chosen by the radio buttons, now over the new rows.
    TipoOrdenacao();
    BotPrint->setEnabled(m_canPrint);
    // This is a notice and not a failure: the run is done, and its results and the print button
    // are already in place when the message appears.
    if (!run.noWeeklyHours.empty()) {
        Messages::error(noWeeklyHoursText(run.noWeeklyHours));
        m_ownDialog.start();
    }
}

// Fills the labels and the line from m_totals alone, so the totals must be assigned before the
// call.
void TSALF069::ShowChart()
{
    for (int i = 0; i < kFamilies; ++i)
        LabelFamilia[i]->setText(Format::money(m_totals.values[i]));
    LabelTotalGeral->setText(Format::money(m_totals.general()));
    LabelHoras[0]->setText(Format::money(m_totals.hoursFI));
    LabelHoras[1]->setText(Format::money(m_totals.hoursFJ));
    LabelHoras[2]->setText(Format::money(m_totals.hoursEX));
    std::vector<double> values;
    // The labels above follow the index of families(), while the points follow chartOrder(), the
    // order in which the axis codes were given.
    for (Family f : chartOrder())
        values.push_back(m_totals.chartValue(f));
    plot(m_series, values);
    // Colours each point red by its index; the line itself keeps the yellow pen set in the
    // constructor.
    for (int i = 0; i < kFamilies; ++i)
        m_series->setPointConfiguration(i, QXYSeries::PointConfiguration::Color, QColor(Qt::red));
    Chart1->update();
}

// Changes only the order of the rows, not the rows or the totals. The query text differs per
// order, so the dataset is closed, given the new text and its user parameter, and opened again.
void TSALF069::TipoOrdenacao()
{
    m_calc->close();
    m_calc->setSql(familyListSql(RadDesign->isChecked()));
    m_calc->setParam(QStringLiteral("WUtil"), session().UtilActual);
    m_calc->open();
}

void TSALF069::BotPrintClick()
{
    // The method can be called without the button, so the right and the state of the button are
    // tested here too.
    if (!m_canPrint || !BotPrint->isEnabled())
        return;
    const Session &s = session();
    try {
        writeFamilySaldos(m_company, s.UtilActual, m_totals);
        const report::PageModel pages =
            TSALFPR069::layout(m_company, {s.UtilActual, s.AnoTrabalho, Edit_Mes1->value(), Edit_Mes2->value(), m_totals,
                                           RadDet->isChecked(), s.EmpNomActual, s.TextoRodape});
        // Marked once before the preview, for an activation while it opens, and again after it,
        // because the time spent reading the pages would have outlasted the one-second limit.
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

// Shared end of both exports. A sink, when set, receives the data in place of the spreadsheet.
// Without one e.rows is dereferenced, so it must not be null.
void TSALF069::exportRows(const FamilyExport &e)
{
    if (exportSink) {
        exportSink(e);
        return;
    }
    spreadsheet::exportAndOpen(e.header, *e.rows, e.columns);
    m_ownDialog.start();
}

void TSALF069::BotExcelClick()
{
    try {
        exportRows(familyExport(m_company, session().UtilActual));
    } catch (const Error &e) {
        Messages::error(e.message());
    }
}

// Same route as BotExcelClick with the overtime rows; only the source of the export differs.
void TSALF069::BotExtraClick()
{
    try {
        exportRows(overtimeExport(m_company, session().UtilActual));
    } catch (const Error &e) {
        Messages::error(e.message());
    }
}

void registerFamilyReportCommand()
{
    // The database is fetched when the command is run, not at registration, so this can be called
    // before SALARIOS is available. Each run creates a new form under the given owner.
    addFormCommand(QStringLiteral("RELAT006"),
                   [](QWidget *o) -> QDialog * { return new TSALF069(*DTDATABASE().SALARIOS, o); });
}

} // namespace zz::reports
