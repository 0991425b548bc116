/*
 * Shows a year's hours per employee, absences or hours worked depending on the mode, as a grid,
 * two monthly line charts, a column of totals and the employee's photo. An activation checks the
 * rights and the year's parameters and then calls ProcessaMapa, which runs the calculation, reads
 * the user's rows into the grid and m_rows, and fills the totals. Choosing a grid row refreshes
 * the employee page. m_running holds back the signal handlers while code changes tabs and rows,
 * and m_ownDialog keeps the form's own message from starting another run.
 */
#include "reports/AnnualAnalysisForm.h"

#include "data/Database.h"
#include "data/Session.h"
#include "platform/Error.h"
#include "platform/Format.h"
#include "platform/Messages.h"
#include "platform/report/Preview.h"
#include "shell/ui/EmployeePhoto.h"
#include "shell/jobs/Rights.h"
#include "reports/LineChart.h"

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
#include <QValueAxis>
#include <QVBoxLayout>

namespace zz::reports {

namespace {

// January to December and then the total, the same order as the 13 totals; the constructor and
// showTotals pair them by index.
const std::array<const char *, 13> kAbsenceCaptions{"Janeiro : ", "Fevereiro : ", "Março : ", "Abril : ", "Maio : ",
                                                     "Junho : ", "Julho : ", "Agosto : ", "Setembro : ", "Outubro : ",
                                                     "Novembro : ", "Dezembro : ", "Total Horas : "};
const std::array<const char *, 13> kWorkedCaptions{"Janeiro : ", "Fevereiro : ", "Março : ", "Abril : ", "Maio : ",
                                                   "Junho : ", "Julho : : ", "Agosto : ", "Setembro : ", "Outubro : ",
                                                   "Novembro : : ", "Dezembro : ", "Total Horas : : "};

} // namespace

const QStringList &shortMonths()
{
    static const QStringList m{QStringLiteral("Jan"), QStringLiteral("Fev"), QStringLiteral("Mar"), QStringLiteral("Abr"),
                               QStringLiteral("Mai"), QStringLiteral("Jun"), QStringLiteral("Jul"), QStringLiteral("Ago"),
                               QStringLiteral("Set"), QStringLiteral("Out"), QStringLiteral("Nov"), QStringLiteral("Dez")};
    return m;
}

AnnualAnalysisForm::AnnualAnalysisForm(Database &company, Mode mode, QWidget *owner)
    : SystemForm(owner), m_company(company), m_mode(mode)
{
    resize(1000, 680);
    auto *outer = new QVBoxLayout(body());
    // Only the absence mode has these tabs, so other code must test the pointer before use. Their
    // order fixes what kind() returns.
    if (mode == Mode::Absence) {
        NBFaltas = new QTabBar(body());
        NBFaltas->setObjectName(QStringLiteral("NBFaltas"));
        NBFaltas->addTab(QStringLiteral("Hrs Totais s/ Pagamento"));
        NBFaltas->addTab(QStringLiteral("Injustificadas"));
        NBFaltas->addTab(QStringLiteral("Justificadas"));
        outer->addWidget(NBFaltas);
        connect(NBFaltas, &QTabBar::currentChanged, this, [this](int t) {
            // m_running is set while FormActivate picks the first tab, which could otherwise run
            // the calculation twice; the count keeps tab changes quiet until the form has been
            // activated.
            if (!m_running && m_activations > 0)
                NbFaltasClick(t);
        });
    }
    DBGrid1 = new QTableView(body());
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->hide();
    m_model = new QStandardItemModel(this);
    QStringList heads{QStringLiteral("Est.Nº"), QStringLiteral("Func.Nº"), QStringLiteral("Funcionário")};
    heads << shortMonths() << QStringLiteral("Total Hrs");
    m_model->setHorizontalHeaderLabels(heads);
    DBGrid1->setModel(m_model);
    outer->addWidget(DBGrid1, 2);
    auto *nav = new QHBoxLayout;
    addRowMoves(nav, body(), DBGrid1, [this] { return static_cast<int>(m_rows.size()); });
    outer->addLayout(nav);
    // Connected after setModel, which gives the view a new selection model. During a run the grid
    // and m_rows can be out of step, so row changes are ignored.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &cur) {
                if (!m_running)
                    showEmployee(cur.row());
            });

    auto *lower = new QHBoxLayout;
    outer->addLayout(lower, 3);
    NB = new QTabWidget(body());
    NB->setObjectName(QStringLiteral("NB"));
    Chart2 = lineChart(NB, shortMonths(), &m_companySeries, QStringLiteral("Evolução Mensal"), QStringLiteral("Horas"));
    Chart2->setObjectName(QStringLiteral("Chart2"));
    NB->addTab(Chart2, QStringLiteral("Total Empresa"));
    auto *emp = new QWidget(NB);
    auto *el = new QVBoxLayout(emp);
    auto *who = new QGridLayout;
    who->addWidget(new QLabel(QStringLiteral("Funcionário : "), emp), 0, 0);
    LabelNome = new QLabel(emp);
    LabelNome->setObjectName(QStringLiteral("LabelNome"));
    who->addWidget(LabelNome, 0, 1);
    who->addWidget(new QLabel(QStringLiteral("Categoria Profissional"), emp), 1, 0);
    LabelCategoria = new QLabel(emp);
    LabelCategoria->setObjectName(QStringLiteral("LabelCategoria"));
    who->addWidget(LabelCategoria, 1, 1);
    who->setColumnStretch(1, 1);
    el->addLayout(who);
    Chart1 = lineChart(emp, shortMonths(), &m_employeeSeries, QStringLiteral("Evolução Mensal"), QStringLiteral("Horas"));
    Chart1->setObjectName(QStringLiteral("Chart1"));
    el->addWidget(Chart1, 1);
    NB->addTab(emp, QStringLiteral("Funcionário"));
    lower->addWidget(NB, 3);

    auto *totals = new QGroupBox(QStringLiteral("Análise em Horas"), body());
    auto *tl = new QGridLayout(totals);
    const auto &captions = mode == Mode::Absence ? kAbsenceCaptions : kWorkedCaptions;
    for (int i = 0; i < 13; ++i) {
        tl->addWidget(new QLabel(QString::fromUtf8(captions[i]), totals), i, 0);
        Totais[i] = new QLabel(totals);
        Totais[i]->setObjectName(QStringLiteral("Total%1").arg(i + 1));
        Totais[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        tl->addWidget(Totais[i], i, 1);
    }
    lower->addWidget(totals, 1);

    Foto = new QLabel(body());
    Foto->setObjectName(QStringLiteral("Foto"));
    Foto->setFixedSize(150, 180);
    Foto->setFrameShape(QFrame::Panel);
    Foto->setAlignment(Qt::AlignCenter);
    lower->addWidget(Foto);

    const PrintButtons buttons = addPrintButtons(body(), outer);
    BitPreview = buttons.preview;
    BitTerminar = buttons.close;
    connect(BitPreview, &QPushButton::clicked, this, &AnnualAnalysisForm::BitPreviewClick);
    connect(BitTerminar, &QPushButton::clicked, this, &QWidget::close);

    StatusPanel0 = addStatusPanel();
}

AnnualAnalysisForm::~AnnualAnalysisForm() = default;

AbsenceKind AnnualAnalysisForm::kind() const
{
    if (!NBFaltas)
        return AbsenceKind::All;
    // Follows the order in which the constructor adds the tabs: 0 is all, 1 unjustified, 2
    // justified.
    switch (NBFaltas->currentIndex()) {
    case 1:
        return AbsenceKind::Unjustified;
    case 2:
        return AbsenceKind::Justified;
    default:
        return AbsenceKind::All;
    }
}

void AnnualAnalysisForm::FormActivate()
{
    // Back from the run's own message: no second run.
    if (m_ownDialog.isValid() && m_ownDialog.elapsed() < 1000) {
        // The timer starts when the message call returns, so an activation 50 ms later counts as
        // coming back from it. Clearing it here lets the next activation run as usual.
        m_ownDialog.invalidate();
        return;
    }
    m_ownDialog.invalidate();
    const RightsFlags rights = ReadAcessosUtil(QStringLiteral("Relatorios"), QStringLiteral("Analise Faltas p/Funcionario"),
                                               {QStringLiteral("IMPRIMIR")});
    BitPreview->setVisible(rights.value(QStringLiteral("IMPRIMIR")) == QLatin1String("S"));
    // Without the parameter row for the working year nothing is calculated. The activation is not
    // counted either, so a later one still sets the opening tabs.
    if (!m_company.scalar(QStringLiteral("SELECT REGISTO FROM PARGER WHERE ANO = ? AND REGISTO = 1"), {session().AnoTrabalho})
             .isValid()) {
        parGerMissing(this);
        return;
    }
    // Only the first activation after opening resets the tabs: absences open on the company page,
    // hours worked on the employee page. Later ones keep the user's choice but still recalculate.
    if (m_activations++ == 0) {
        m_running = true;
        if (NBFaltas)
            NBFaltas->setCurrentIndex(0);
        NB->setCurrentIndex(m_mode == Mode::Absence ? 0 : 1);
        m_running = false;
    }
    ProcessaMapa();
}

void AnnualAnalysisForm::closeEvent(QCloseEvent *e)
{
    // The next time the form is shown counts as a first activation again and resets the tabs.
    m_activations = 0;
    SystemForm::closeEvent(e);
}

void AnnualAnalysisForm::NbFaltasClick(int) { ProcessaMapa(); }

void AnnualAnalysisForm::ProcessaMapa()
{
    m_running = true;
    StatusPanel0->setText(QStringLiteral("Processamento em Curso ... Aguarde por favor"));
    m_model->removeRows(0, m_model->rowCount());
    m_rows.clear();
    // Lets the status text and the emptied grid be painted before the calculation; user input is
    // held back, so no click can start a second run at this point.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    const Session &s = session();
    m_run = AnnualResult();
    try {
        m_run = m_mode == Mode::Absence ? runAnnualAbsence(m_company, s.UtilActual, s.AnoTrabalho, kind())
                                        : runHoursWorked(m_company, s.UtilActual, s.AnoTrabalho);
    } catch (const Error &e) {
        // The flag must be released before returning, or later row and tab changes would stay
        // ignored.
        m_running = false;
        StatusPanel0->clear();
        Messages::error(e.message());
        m_ownDialog.start();
        return;
    }
    // Must come after the run, whose rows it reads, and before the flag is dropped, so that
    // filling the grid doesn't call showEmployee.
    readList();
    m_running = false;
    showTotals();
    if (!m_rows.empty())
        DBGrid1->selectRow(0);
    // Called directly so that an empty list, passed as -1, also blanks the employee page.
    showEmployee(m_rows.empty() ? -1 : 0);
    StatusPanel0->clear();
    if (!m_run.messages.isEmpty()) {
        Messages::error(m_run.messages.join(QLatin1Char('\n')));
        m_ownDialog.start();
    }
}

// Fills the grid and m_rows together, one entry in each per result row, so a grid row number is
// also the index into m_rows. Sorting the model would break that link.
void AnnualAnalysisForm::readList()
{
    QSqlQuery q = m_company.query(annualListSql(m_mode == Mode::HoursWorked), {session().UtilActual});
    while (q.next()) {
        AnnualRow r;
        r.estabel = q.value(0).toInt();
        r.funcNro = q.value(1).toInt();
        r.nome = q.value(2).toString();
        r.sigla = q.value(3).toString();
        r.categoria = q.value(4).toString();
        // Query columns 5 to 16 are January to December and 17 is the total: i = 0 reads column 5,
        // i = 12 reads column 17.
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
        m_rows.push_back(std::move(r));
    }
}

QStringList AnnualAnalysisForm::totalTexts() const
{
    QStringList out;
    for (double t : m_run.totals)
        out << (m_mode == Mode::Absence ? Format::plain(t) : Format::number(t, 2));
    return out;
}

void AnnualAnalysisForm::showTotals()
{
    const QStringList texts = totalTexts();
    for (int i = 0; i < 13; ++i)
        Totais[i]->setText(texts[i]);
    // The range stops before element 12, the year's total, which has no month on the axis.
    plot(m_companySeries, std::vector<double>(m_run.totals.begin(), m_run.totals.begin() + 12));
}

void AnnualAnalysisForm::showEmployee(int row)
{
    // Cleared before anything else, so the previous photo doesn't stay when no employee is chosen.
    Foto->clear();
    // A row of -1 comes from an empty list or from a view without a current row; twelve zeros then
    // draw a flat line.
    if (row < 0 || row >= static_cast<int>(m_rows.size())) {
        plot(m_employeeSeries, std::vector<double>(12, 0.0));
        LabelNome->clear();
        LabelCategoria->clear();
        return;
    }
    const AnnualRow &r = m_rows[row];
    plot(m_employeeSeries, std::vector<double>(r.hours.begin(), r.hours.begin() + 12));
    LabelNome->setText(r.nome);
    LabelCategoria->setText(r.categoria);
    const QString photo = m_company
                              .scalar(QStringLiteral("SELECT NOMEFOTO FROM FUNC WHERE ESTABEL = ? AND CODIGO = ?"),
                                      {r.estabel, r.funcNro})
                              .toString();
    showEmployeePhoto(Foto, session().PathFoto, photo);
}

void AnnualAnalysisForm::BitPreviewClick()
{
    // The layout is handed over as a function, so it runs inside layoutAndPreview rather than
    // before it.
    report::layoutAndPreview([&] { return layoutReport(); }, previewSink, this);
}

} // namespace zz::reports
