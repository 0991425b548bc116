/*
 * Runs an annual hours analysis for the current user and shows it as a list, two line charts,
 * thirteen totals and a photo. Activation checks the rights and the year's parameters, then
 * runAnalysis executes the job for the mode, reads the user's rows back from the database and
 * fills the screen. m_rows and the grid's model are filled together, so a grid row number is also
 * an index into m_rows. m_running holds off the tab and row signals while the two are being
 * rebuilt. Derived windows supply only the printed layout, through layoutReport.
 */
#include "reports/ui/AnnualAnalysisPanel.h"

#include "data/Database.h"
#include "data/Session.h"
#include "platform/Error.h"
#include "platform/FocusMove.h"
#include "platform/Format.h"
#include "platform/Messages.h"
#include "platform/report/Preview.h"
#include "reports/store/ReportWindowsStore.h"
#include "shell/core/PhotoFiles.h"
#include "shell/jobs/Rights.h"
#include "shell/ui/EmployeePhoto.h"
#include "shell/ui/LineChart.h"

#include <QBarCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QLocale>
#include <QPushButton>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <QValueAxis>

namespace zz::reports {

namespace {

// Entry 12 is the total and the others are the months, the same order as Totais and the run's
// totals. The accented text is UTF-8, hence fromUtf8 where the labels are made.
const std::array<const char *, 13> kAbsenceCaptions{
    "Janeiro : ", "Fevereiro : ", "Março : ",   "Abril : ",    "Maio : ",     "Junho : ",      "Julho : ",
    "Agosto : ",  "Setembro : ",  "Outubro : ", "Novembro : ", "Dezembro : ", "Total Horas : "};
const std::array<const char *, 13> kWorkedCaptions{
    "Janeiro : ", "Fevereiro : ", "Março : ",   "Abril : ",      "Maio : ",     "Junho : ",        "Julho : : ",
    "Agosto : ",  "Setembro : ",  "Outubro : ", "Novembro : : ", "Dezembro : ", "Total Horas : : "};

} // namespace

AnnualAnalysisPanel::AnnualAnalysisPanel(Database &company, Mode mode, QWidget *owner)
    : SystemForm(owner)
    , m_company(company)
    , m_mode(mode)
{
    resize(1000, 680);
    auto *outer = new QVBoxLayout(body());
    // In the hours-worked mode absenceTabs stays null, so code that uses it must test it first, as
    // kind and FormActivate do.
    if (mode == Mode::Absence) {
        m_ui.absenceTabs = new QTabBar(body());
        m_ui.absenceTabs->setObjectName(QStringLiteral("NBFaltas"));
        m_ui.absenceTabs->addTab(QStringLiteral("Hrs Totais s/ Pagamento"));
        m_ui.absenceTabs->addTab(QStringLiteral("Injustificadas"));
        m_ui.absenceTabs->addTab(QStringLiteral("Justificadas"));
        outer->addWidget(m_ui.absenceTabs);
        // A tab change starts a run only when the user makes it: before the first activation, and
        // while the code itself moves the tab, it is ignored.
        connect(m_ui.absenceTabs, &QTabBar::currentChanged, this, [this](int t) {
            if (!m_running && m_activations > 0)
                showAbsenceKind(t);
        });
    }
    m_ui.rowGrid = new QTableView(body());
    m_ui.rowGrid->setObjectName(QStringLiteral("DBGrid1"));
    m_ui.rowGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_ui.rowGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_ui.rowGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_ui.rowGrid->verticalHeader()->hide();
    m_model = new QStandardItemModel(this);
    // The three headings, the months and the total must keep the order in which readList appends
    // its items.
    QStringList heads{QStringLiteral("Est.Nº"), QStringLiteral("Func.Nº"), QStringLiteral("Funcionário")};
    heads << shortMonths() << QStringLiteral("Total Hrs");
    m_model->setHorizontalHeaderLabels(heads);
    m_ui.rowGrid->setModel(m_model);
    outer->addWidget(m_ui.rowGrid, 2);
    auto *nav = new QHBoxLayout;
    addRowMoves(nav, body(), m_ui.rowGrid, [this] { return static_cast<int>(m_rows.size()); });
    outer->addLayout(nav);
    // Clearing and refilling the model can move the current row while m_rows is out of step with
    // it, so such moves are ignored during a run.
    connect(m_ui.rowGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &cur) {
                if (!m_running)
                    showEmployee(cur.row());
            });

    auto *lower = new QHBoxLayout;
    outer->addLayout(lower, 3);
    m_ui.pages = new QTabWidget(body());
    m_ui.pages->setObjectName(QStringLiteral("NB"));
    m_ui.companyChart = lineChart(m_ui.pages, shortMonths(), &m_companySeries, QStringLiteral("Evolução Mensal"),
                                  QStringLiteral("Horas"));
    m_ui.companyChart->setObjectName(QStringLiteral("Chart2"));
    m_ui.pages->addTab(m_ui.companyChart, QStringLiteral("Total Empresa"));
    auto *emp = new QWidget(m_ui.pages);
    auto *el = new QVBoxLayout(emp);
    auto *who = new QGridLayout;
    who->addWidget(new QLabel(QStringLiteral("Funcionário : "), emp), 0, 0);
    m_ui.employeeName = new QLabel(emp);
    m_ui.employeeName->setObjectName(QStringLiteral("LabelNome"));
    who->addWidget(m_ui.employeeName, 0, 1);
    who->addWidget(new QLabel(QStringLiteral("Categoria Profissional"), emp), 1, 0);
    m_ui.category = new QLabel(emp);
    m_ui.category->setObjectName(QStringLiteral("LabelCategoria"));
    who->addWidget(m_ui.category, 1, 1);
    who->setColumnStretch(1, 1);
    el->addLayout(who);
    m_ui.employeeChart =
        lineChart(emp, shortMonths(), &m_employeeSeries, QStringLiteral("Evolução Mensal"), QStringLiteral("Horas"));
    m_ui.employeeChart->setObjectName(QStringLiteral("Chart1"));
    el->addWidget(m_ui.employeeChart, 1);
    m_ui.pages->addTab(emp, QStringLiteral("Funcionário"));
    lower->addWidget(m_ui.pages, 3);

    auto *totals = new QGroupBox(QStringLiteral("Análise em Horas"), body());
    auto *tl = new QGridLayout(totals);
    const auto &captions = mode == Mode::Absence ? kAbsenceCaptions : kWorkedCaptions;
    // Label i shows total i, and the object names count from 1: index 0 is Total1 and index 12,
    // the year's total, is Total13.
    for (int i = 0; i < 13; ++i) {
        tl->addWidget(new QLabel(QString::fromUtf8(captions[i]), totals), i, 0);
        Totais[i] = new QLabel(totals);
        Totais[i]->setObjectName(QStringLiteral("Total%1").arg(i + 1));
        Totais[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        tl->addWidget(Totais[i], i, 1);
    }
    lower->addWidget(totals, 1);

    m_ui.photo = new QLabel(body());
    m_ui.photo->setObjectName(QStringLiteral("Foto"));
    m_ui.photo->setFixedSize(150, 180);
    m_ui.photo->setFrameShape(QFrame::Panel);
    m_ui.photo->setAlignment(Qt::AlignCenter);
    lower->addWidget(m_ui.photo);

    const PrintButtons buttons = addPrintButtons(body(), outer);
    m_ui.preview = buttons.preview;
    m_ui.close = buttons.close;
    connect(m_ui.preview, &QPushButton::clicked, this, &AnnualAnalysisPanel::print);
    markWayOut(m_ui.close);
    connect(m_ui.close, &QPushButton::clicked, this, &QWidget::close);

    m_ui.status = addStatusPanel();
}

AnnualAnalysisPanel::~AnnualAnalysisPanel() = default;

// Derives the kind from the current tab on each call, so there is no second copy of the choice to
// keep in step. Without tabs, or with none current, it is All.
AbsenceKind AnnualAnalysisPanel::kind() const
{
    if (!m_ui.absenceTabs)
        return AbsenceKind::All;
    switch (m_ui.absenceTabs->currentIndex()) {
    case 1:
        return AbsenceKind::Unjustified;
    case 2:
        return AbsenceKind::Justified;
    default:
        return AbsenceKind::All;
    }
}

void AnnualAnalysisPanel::FormActivate()
{
    // Back from the run's own message: no second run.
    if (m_ownDialog.isValid() && m_ownDialog.elapsed() < 1000) {
        // The mark serves once: an activation within a second of the message is swallowed, and the
        // next one runs the analysis again.
        m_ownDialog.invalidate();
        return;
    }
    m_ownDialog.invalidate();
    // Both modes ask for the same right, so a user who may print one analysis may print the other.
    const RightsFlags rights = ReadAcessosUtil(
        QStringLiteral("Relatorios"), QStringLiteral("Analise Faltas p/Funcionario"), {QStringLiteral("IMPRIMIR")});
    m_ui.preview->setVisible(rights.value(QStringLiteral("IMPRIMIR")) == QLatin1String("S"));
    if (!yearParametersRow(m_company, session().AnoTrabalho).isValid()) {
        parGerMissing(this);
        return;
    }
    // Only the first activation since the window was opened puts the tabs back to their start;
    // later ones keep the user's tab but still run the analysis. m_running is set around the
    // change because the tab's signal would otherwise start a run of its own, just before the one
    // below.
    if (m_activations++ == 0) {
        m_running = true;
        if (m_ui.absenceTabs)
            m_ui.absenceTabs->setCurrentIndex(0);
        // The absence analysis opens on the company's page, index 0, and the hours worked on the
        // employee's, index 1.
        m_ui.pages->setCurrentIndex(m_mode == Mode::Absence ? 0 : 1);
        m_running = false;
    }
    runAnalysis();
}

void AnnualAnalysisPanel::closeEvent(QCloseEvent *e)
{
    // Makes the next opening count as a first activation again, with its tabs reset.
    m_activations = 0;
    SystemForm::closeEvent(e);
}

// The argument is not needed: the tab bar already holds the new index when it signals the change,
// and kind reads it from there.
void AnnualAnalysisPanel::showAbsenceKind(int) { runAnalysis(); }

void AnnualAnalysisPanel::runAnalysis()
{
    // Stays set until the rows are read. Each way out must clear it, or the tabs and the list
    // would stop responding.
    m_running = true;
    m_ui.status->setText(QStringLiteral("Processamento em Curso ... Aguarde por favor"));
    m_model->removeRows(0, m_model->rowCount());
    m_rows.clear();
    // Paints the emptied list and the status text before the work blocks the window; user input
    // waits.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    const Session &s = session();
    // Drops the previous run's result first, so that after a failure lastRun and the printed
    // totals do not show old figures.
    m_run = AnnualResult();
    try {
        m_run = m_mode == Mode::Absence ? runAnnualAbsence(m_company, s.UtilActual, s.AnoTrabalho, kind())
                                        : runHoursWorked(m_company, s.UtilActual, s.AnoTrabalho);
    } catch (const Error &e) {
        m_running = false;
        m_ui.status->clear();
        Messages::error(e.message());
        m_ownDialog.start();
        return;
    }
    // The run leaves its rows in the database, so the list is read only after it has succeeded.
    readList();
    m_running = false;
    showTotals();
    if (!m_rows.empty())
        m_ui.rowGrid->selectRow(0);
    // Called directly because an empty list has no row to select; -1 then blanks the employee's
    // page.
    showEmployee(m_rows.empty() ? -1 : 0);
    m_ui.status->clear();
    // These messages come with a finished run, so they are shown after the results are on screen
    // and do not discard them.
    if (!m_run.messages.isEmpty()) {
        Messages::error(m_run.messages.join(QLatin1Char('\n')));
        m_ownDialog.start();
    }
}

void AnnualAnalysisPanel::readList()
{
    // Columns 0 to 4 identify the employee and 5 to 17 hold the hours: i = 0 reads column 5,
    // January, and i = 12 reads column 17, the total.
    QSqlQuery q = m_company.query(annualListSql(m_mode == Mode::HoursWorked), {session().UtilActual});
    while (q.next()) {
        AnnualRow r;
        r.estabel = q.value(0).toInt();
        r.funcNro = q.value(1).toInt();
        r.nome = q.value(2).toString();
        r.sigla = q.value(3).toString();
        r.categoria = q.value(4).toString();
        for (int i = 0; i < 13; ++i)
            r.hours[i] = q.value(5 + i).toDouble();
        QList<QStandardItem *> items{new QStandardItem(QString::number(r.estabel)),
                                     new QStandardItem(QString::number(r.funcNro)), new QStandardItem(r.sigla)};
        for (double h : r.hours) {
            auto *it = new QStandardItem(hoursText(h));
            it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            items << it;
        }
        m_model->appendRow(items);
        // Must stay paired with the appendRow above, since showEmployee uses the grid's row as the
        // index here.
        m_rows.push_back(std::move(r));
    }
}

// Formats the totals once for both the labels and the printed report, so the two agree. Absence
// uses the plain format, hours worked two decimals.
QStringList AnnualAnalysisPanel::totalTexts() const
{
    QStringList out;
    for (double t : m_run.totals)
        out << (m_mode == Mode::Absence ? Format::plain(t) : Format::number(t, 2));
    return out;
}

void AnnualAnalysisPanel::showTotals()
{
    const QStringList texts = totalTexts();
    for (int i = 0; i < 13; ++i)
        Totais[i]->setText(texts[i]);
    // Only the first twelve values are plotted; the thirteenth is their year's total and is not a
    // month on the axis.
    plot(m_companySeries, std::vector<double>(m_run.totals.begin(), m_run.totals.begin() + 12));
}

void AnnualAnalysisPanel::showEmployee(int row)
{
    // Cleared before anything else, so the photo of the employee shown before does not remain when
    // there is no row.
    m_ui.photo->clear();
    // An invalid index has row -1, as when the list is emptied. The chart then gets twelve zeros
    // and the labels are blanked.
    if (row < 0 || row >= static_cast<int>(m_rows.size())) {
        plot(m_employeeSeries, std::vector<double>(12, 0.0));
        m_ui.employeeName->clear();
        m_ui.category->clear();
        return;
    }
    const AnnualRow &r = m_rows[row];
    plot(m_employeeSeries, std::vector<double>(r.hours.begin(), r.hours.begin() + 12));
    m_ui.employeeName->setText(r.nome);
    m_ui.category->setText(r.categoria);
    // Establishment and number are both needed to find the employee.
    const QString photo = employeePhotoName(m_company, r.estabel, r.funcNro).toString();
    showEmployeePhoto(m_ui.photo, session().PathFoto, photo);
}

void AnnualAnalysisPanel::print()
{
    // The layout is the derived window's, built from the last run rather than from a new one.
    report::layoutAndPreview([&] { return layoutReport(); }, previewSink, this);
}

} // namespace zz::reports
