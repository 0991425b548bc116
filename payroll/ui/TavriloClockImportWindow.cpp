/*
 * Shows a time clock's rows beside the payroll work rows for a date and an employee range, and
 * runs the import that turns the first into payroll movements. FormShow fills the fields from the
 * session, the year parameters and the clock parameters, then loads both grids. Leaving a field
 * checks it through fieldLeft, and an employee field may reload rows. importClock gathers the same
 * fields into a request, runs it on the window's own thread while reporting progress, and reloads
 * both grids. m_handlers is the shared switch: while it is false, focus changes neither highlight
 * captions nor run checks.
 */
#include "payroll/ui/TavriloClockImportWindow.h"

#include "data/DataModules.h"
#include "data/Database.h"
#include "data/Session.h"
#include "data/UnitDtDatabase.h"
#include "payroll/core/AutomaticMovementsRules.h"
#include "payroll/store/ClockParametersStore.h"
#include "payroll/store/ReceiptRunStore.h"
#include "platform/DateText.h"
#include "platform/Error.h"
#include "platform/FocusMove.h"
#include "platform/Format.h"
#include "platform/Log.h"
#include "platform/Messages.h"
#include "shell/core/CommandRegistry.h"
#include "shell/jobs/Rights.h"
#include "shell/store/RangeStore.h"
#include "shell/ui/LookupDialog.h"
#include "shell/ui/RangePanel.h"
#include "shell/ui/TypedInputs.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace zz {

namespace payroll {

// Read-only rows for the two grids, each value made as it is shown.
class ClockRowsModel : public QAbstractTableModel
{
public:
    using Cell = std::function<QVariant(int row, int column)>;
    // The headers fix the number of columns for the model's whole life, so the cell function given
    // to reset must answer for every one of them.
    ClockRowsModel(const QStringList &headers, QObject *parent) : QAbstractTableModel(parent), m_headers(headers) {}
    // Row count and cell function are replaced together between the begin and end calls, so a view
    // never asks the new function for a row of the old count. The function has to own or share its
    // data, because it is called long after the loader has returned.
    void reset(int rows, Cell cell)
    {
        beginResetModel();
        m_rows = rows;
        m_cell = std::move(cell);
        endResetModel();
    }
    // A table's rows have no children, so a valid parent gets zero here and in columnCount, as
    // Qt's model contract expects.
    int rowCount(const QModelIndex &parent = QModelIndex()) const override { return parent.isValid() ? 0 : m_rows; }
    int columnCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(m_headers.size());
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        // m_cell is empty until the first reset, and calling an empty std::function would throw.
        if (!index.isValid() || !m_cell)
            return QVariant();
        if (role == Qt::DisplayRole)
            return m_cell(index.row(), index.column());
        // The first column keeps the view's default alignment; the others are right-aligned as
        // figures.
        if (role == Qt::TextAlignmentRole && index.column() > 0)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant();
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (o == Qt::Horizontal && role == Qt::DisplayRole)
            return m_headers.value(section);
        return QAbstractTableModel::headerData(section, o, role);
    }

private:
    QStringList m_headers;
    int m_rows = 0;
    Cell m_cell;
};

} // namespace payroll

using namespace payroll;

namespace {
const QString kDateFormat = QStringLiteral("dd/MM/yyyy");
const QString kEmployeeHint = QStringLiteral("«INSERT» Busca Numérica, «CTRL+INSERT» Busca Alfabética");

// The palette is copied, changed in one role and set back, so the widget's other colours stay as
// they were.
void paint(QWidget *w, QPalette::ColorRole role, const QColor &colour)
{
    QPalette p = w->palette();
    p.setColor(role, colour);
    w->setPalette(p);
}

QTableView *grid(QWidget *parent, const QString &name, QAbstractItemModel *model)
{
    auto *v = new QTableView(parent);
    v->setObjectName(name);
    v->setModel(model);
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->setSelectionBehavior(QAbstractItemView::SelectRows);
    v->verticalHeader()->setVisible(false);
    v->verticalHeader()->setDefaultSectionSize(20);
    v->horizontalHeader()->setStretchLastSection(true);
    return v;
}

} // namespace

TavriloClockImportWindow::TavriloClockImportWindow(Database &company, QWidget *owner)
    : SystemForm(owner)
    , m_company(company)
{
    // Build order matters here: the field grid has to be the first item of the outer layout before
    // addField is called, and m_range has to exist before its captions are watched.
    setObjectName(QStringLiteral("TSALF045"));
    setWindowTitle(QStringLiteral("Importação do Relógio de Ponto"));
    resize(1000, 600);
    auto *outer = new QVBoxLayout(body());
    auto *fields = new QGridLayout;
    outer->addLayout(fields);
    m_ui.processingDate = new DateInput(body());
    addField(0, 0, QStringLiteral("Data Process. : "), m_ui.processingDate, QStringLiteral("Edit_DataProc"));
    m_ui.systemDate = new QPushButton(QStringLiteral("&D"), body());
    m_ui.systemDate->setObjectName(QStringLiteral("BotData"));
    m_ui.systemDate->setToolTip(QStringLiteral("Data do Sistema"));
    // Without focus of its own, a click on this button leaves the focus where it is, so it does
    // not set off the Exit check of the field being edited.
    m_ui.systemDate->setFocusPolicy(Qt::NoFocus);
    fields->addWidget(m_ui.systemDate, 0, 2);
    m_ui.workingDays = new QLineEdit(body());
    addField(1, 0, QStringLiteral("Nº de Dias Úteis : "), m_ui.workingDays, QStringLiteral("Edit_DiasUteis"));
    // The employee range is the one every selection window shares, with its look-ups; its
    // checks stay the window's own.
    RangePanel::Layout range;
    range.employeeFrom = {2, 0};
    range.employeeTo = {2, 3};
    range.namedCaptions = true;
    m_range = new RangePanel(this, fields, nullptr, m_company, range);
    m_ui.employeeFrom = m_range->controls().employeeFrom;
    m_ui.employeeTo = m_range->controls().employeeTo;
    // These two edits come from RangePanel and skip addField, so they are given the colours and
    // the Enter and Exit handlers here, with the panel's own captions.
    for (QLineEdit *e : {m_ui.employeeFrom, m_ui.employeeTo})
        watchField(e, m_range->caption(e));

    auto *grids = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Relógio de Ponto"), body()));
    m_source = new ClockRowsModel({QStringLiteral("Data"), QStringLiteral("Func.Nº"), QStringLiteral("E1"),
                                   QStringLiteral("E2"), QStringLiteral("E3"), QStringLiteral("Trs.Nº"),
                                   QStringLiteral("Min.Just.")},
                                  this);
    m_ui.clockRows = grid(body(), QStringLiteral("DBGridRelogio"), m_source);
    left->addWidget(m_ui.clockRows, 1);
    auto *leftMoves = new QHBoxLayout;
    // The row count is asked for through a lambda at the time of use, since each reset can change
    // it.
    addRowMoves(leftMoves, body(), m_ui.clockRows, [this] { return m_source->rowCount(); });
    left->addLayout(leftMoves);
    auto *right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("Processamento em Salários"), body()));
    m_work = new ClockRowsModel({QStringLiteral("Func.Nº"), QStringLiteral("Trs.Nº"), QStringLiteral("Hrs.Extras"),
                                 QStringLiteral("(%)"), QStringLiteral("Hrs.Hor.Normal"),
                                 QStringLiteral("Hrs S/ Justif."), QStringLiteral("Hrs.Hor.Noturno")},
                                this);
    m_ui.workRows = grid(body(), QStringLiteral("DBGridSalarios"), m_work);
    right->addWidget(m_ui.workRows, 1);
    auto *rightMoves = new QHBoxLayout;
    addRowMoves(rightMoves, body(), m_ui.workRows, [this] { return m_work->rowCount(); });
    right->addLayout(rightMoves);
    grids->addLayout(left, 1);
    grids->addLayout(right, 1);
    outer->addLayout(grids, 1);

    auto *bottom = new QHBoxLayout;
    auto *phase1 = new QLabel(QStringLiteral("Fase de Preparação"), body());
    phase1->setObjectName(QStringLiteral("LegendaFase1"));
    paint(phase1, QPalette::WindowText, Qt::red);
    auto *phase2 = new QLabel(QStringLiteral("Fase de Atualização Salários"), body());
    phase2->setObjectName(QStringLiteral("LegendaFase2"));
    paint(phase2, QPalette::WindowText, Qt::blue);
    m_ui.progress = new QProgressBar(body());
    m_ui.progress->setObjectName(QStringLiteral("Gauge"));
    m_ui.progress->setRange(0, 100);
    m_ui.progress->setValue(0);
    bottom->addWidget(phase1);
    bottom->addWidget(phase2);
    bottom->addWidget(m_ui.progress, 1);
    m_ui.process = new QPushButton(QStringLiteral("&Processar"), body());
    m_ui.process->setObjectName(QStringLiteral("BotProcessa"));
    // Stays hidden until FormShow has confirmed both the right to insert and the kind of clock.
    m_ui.process->setVisible(false);
    bottom->addWidget(m_ui.process);
    m_ui.close = new QPushButton(QStringLiteral("&Terminar"), body());
    m_ui.close->setObjectName(QStringLiteral("BitTerminar"));
    bottom->addWidget(m_ui.close);
    outer->addLayout(bottom);

    m_ui.status = addStatusPanel();

    connect(m_ui.systemDate, &QPushButton::clicked, this, &TavriloClockImportWindow::useSystemDate);
    connect(m_ui.process, &QPushButton::clicked, this, &TavriloClockImportWindow::importClock);
    markWayOut(m_ui.close);
    connect(m_ui.close, &QPushButton::clicked, this, &TavriloClockImportWindow::closeWindow);
}

TavriloClockImportWindow::~TavriloClockImportWindow() = default;

void TavriloClockImportWindow::addField(int row, int column, const QString &caption, QLineEdit *edit,
                                        const QString &name)
{
    // Finds the field grid by position, as item 0 of the body's layout; anything inserted above it
    // would make these static casts wrong. The caption goes in the given column and the edit in
    // the next one.
    auto *fields = static_cast<QGridLayout *>(static_cast<QVBoxLayout *>(body()->layout())->itemAt(0)->layout());
    auto *label = new QLabel(caption, body());
    // mid(5) drops the "Edit_" prefix, so "Edit_DataProc" gives the caption the name
    // "Label_DataProc". A name passed in must start with a prefix of that length.
    label->setObjectName(QStringLiteral("Label_") + name.mid(5));
    // A label paints no background by default, so the Window colour set by watchField would not
    // show without this.
    label->setAutoFillBackground(true);
    label->setBuddy(edit);
    edit->setObjectName(name);
    fields->addWidget(label, row, column);
    fields->addWidget(edit, row, column + 1);
    watchField(edit, label);
}

// m_captions ties the edit to its caption, so both handlers can find the label to colour. The edit
// must be registered here before it can receive a highlight.
void TavriloClockImportWindow::watchField(QLineEdit *edit, QLabel *label)
{
    paint(label, QPalette::Window, windowColour());
    m_captions.insert(edit, label);
    onEnter(edit, [this, edit] {
        if (!m_handlers)
            return;
        paint(m_captions.value(edit), QPalette::Window, focusColour());
        setStatus(edit == m_ui.employeeFrom || edit == m_ui.employeeTo ? kEmployeeHint : QString());
    });
    // The caption gets its normal colour back even when m_handlers is false, so a field left
    // during an import or while closing does not stay highlighted; only the check is skipped.
    onExit(edit, [this, edit] {
        paint(m_captions.value(edit), QPalette::Window, windowColour());
        if (m_handlers)
            fieldLeft(edit);
    });
}

// Gives 0 for empty or non-numeric text, so a range with both fields blank is sent to the queries
// as 0 to 0.
int TavriloClockImportWindow::number(const QLineEdit *e) const { return e->text().trimmed().toInt(); }

// Handlers stay off while the fields are filled and come on only when everything has loaded. The
// early returns therefore leave the checks off and the process button hidden.
void TavriloClockImportWindow::FormShow()
{
    m_handlers = false;
    const RightsFlags rights = ReadAcessosUtil(QStringLiteral("Relogio de Ponto"),
                                               QStringLiteral("Importacao do Relogio"), {QStringLiteral("INSERIR")});
    const bool insert = rights.value(QStringLiteral("INSERIR")) == QLatin1String("S");
    m_ui.process->setVisible(false);
    m_ui.workingDays->setText(QStringLiteral("22"));
    std::optional<ClockParameters> params;
    try {
        const range::Bounds emp = m_range->employeeBounds(RangePanel::EmployeeOrder::ByEstablishment, 1, 1);
        // When no employees are found, both fields are left blank rather than showing a zero.
        m_ui.employeeFrom->setText(emp.found ? QString::number(emp.first) : QString());
        m_ui.employeeTo->setText(emp.found ? QString::number(emp.last) : QString());
        const std::optional<YearParameters> p = readYearParameters(m_company, session().AnoTrabalho);
        if (!p) {
            parGerMissing(this);
            return;
        }
        m_openMonth = p->ultMes;
        m_workingDays = p->diasUteis;
        params = readClockParameters(m_company);
    } catch (const Error &e) {
        Messages::error(e.message());
        // The rejection is queued, so the dialog closes from the event loop after FormShow has
        // returned, not in the middle of being shown.
        QTimer::singleShot(0, this, &QDialog::reject);
        return;
    }
    const QDate working = session().DataProc.date();
    m_ui.processingDate->setText(working.toString(kDateFormat));
    if (!params) {
        Messages::error(kMsgErroParRelPonto);
        return;
    }
    // The array holds one entry per month starting at 0, so March (month 3) reads index 2. An
    // invalid date has month 0 and would index before the array, hence the test; the field then
    // keeps its 22.
    if (working.isValid())
        m_ui.workingDays->setText(QString::number(m_workingDays[static_cast<std::size_t>(working.month() - 1)]));
    // Two conditions must both hold: the user's INSERIR right is "S" and the clock parameters name
    // the database supplier. With either missing, the window can still be used to look at the
    // rows.
    m_ui.process->setVisible(insert && params->fornRelPonto == kSupplierDatabase);
    // Both loaders read the date and range from the edits, so they have to come after the fields
    // are filled.
    loadClockRows();
    loadWorkRows();
    // Switched on before the focus is set, so that entering the date field highlights its caption.
    m_handlers = true;
    m_ui.processingDate->setFocus(Qt::OtherFocusReason);
}

void TavriloClockImportWindow::closeEvent(QCloseEvent *e)
{
    // Turned off before the base class closes the window, so that focus lost on the way out does
    // not start a field check and its message.
    m_handlers = false;
    SystemForm::closeEvent(e);
}

void TavriloClockImportWindow::loadClockRows()
{
    const QDate date = DateText::toDate(m_ui.processingDate->text()).value_or(QDate());
    // The rows are held by a shared pointer because the cell function, which lives in the model,
    // keeps using them after this method ends. They are freed when the next reset replaces that
    // function.
    auto rows = std::make_shared<std::vector<ClockSourceRow>>();
    // An invalid date skips the query and leaves the grid empty without a message. If reading
    // fails partway, the error is shown and the rows already collected are still displayed.
    if (date.isValid()) {
        try {
            ClockSource source(clockDataSourceName());
            ClockSourceQuery q;
            q.company = session().EmpNroActual;
            q.codigoFrom = number(m_ui.employeeFrom);
            q.codigoTo = number(m_ui.employeeTo);
            std::tie(q.from, q.to) = collectionWindow(m_company, session().AnoTrabalho, date);
            readClockSource(source, q, [&rows](const ClockSourceRow &r) { rows->push_back(r); });
        } catch (const Error &e) {
            Messages::error(e.message());
        }
    }
    // Columns 2 to 4 share one branch: E1 is column 2 and reads extra[0], E3 is column 4 and reads
    // extra[2].
    m_source->reset(static_cast<int>(rows->size()), [rows](int row, int column) -> QVariant {
        const ClockSourceRow &r = (*rows)[static_cast<std::size_t>(row)];
        switch (column) {
        case 0:
            return Format::date(r.dia);
        case 1:
            return r.codigo;
        case 2:
        case 3:
        case 4:
            return r.extra[static_cast<std::size_t>(column - 2)];
        case 5:
            return r.justificacao;
        default:
            return r.justificadoNormal;
        }
    });
}

void TavriloClockImportWindow::loadWorkRows()
{
    auto rows = std::make_shared<QList<QVariantList>>(
        clockWorkRows(m_company, session().EmpNroActual, number(m_ui.employeeFrom), number(m_ui.employeeTo)));
    // Grid columns: employee, transaction, overtime, percentage, justified, to justify, night.
    static const int source[] = {1, 2, 4, 5, 6, 7, 8};
    // The table turns a grid column into a position in the row's value list: column 2, overtime,
    // reads value 4, so values 0 and 3 are not shown. The first two columns are whole numbers and
    // the rest get two decimals. A new grid column needs an entry in the table as well as a
    // header.
    m_work->reset(static_cast<int>(rows->size()), [rows](int row, int column) -> QVariant {
        const QVariant v = rows->at(row).value(source[column]);
        return column < 2 ? QVariant(v.toInt()) : QVariant(Format::number(v.toDouble(), 2));
    });
}

void TavriloClockImportWindow::refuse(QLineEdit *field, const QString &message)
{
    Messages::error(message);
    // Called while focus is still moving away, so taking it back at once could be undone by the
    // move in progress. The zero timer waits for the event loop, and having the field as context
    // cancels the call if the field is destroyed first.
    QTimer::singleShot(0, field, [field] {
        field->setFocus(Qt::OtherFocusReason);
        field->selectAll();
    });
}

// Runs one branch according to which field was left. A refused value is reported and focus is sent
// back by refuse; an accepted one updates whatever depends on it.
void TavriloClockImportWindow::fieldLeft(QLineEdit *field)
{
    const QString text = field->text().trimmed();
    if (field == m_ui.processingDate) {
        const QDate d = DateText::toDate(field->text()).value_or(QDate());
        const QString refused = checkProcessingDate(d, session().AnoTrabalho, m_openMonth);
        if (!refused.isEmpty())
            return refuse(field, refused);
        // The index is valid only for a real date, so checkProcessingDate must have refused an
        // invalid one, whose month is 0, before this line.
        m_ui.workingDays->setText(QString::number(m_workingDays[static_cast<std::size_t>(d.month() - 1)]));
        return;
    }
    if (field == m_ui.workingDays) {
        bool ok = false;
        const int n = text.toInt(&ok);
        // Text that is not a number is checked as 0, so it goes through the same rule as a typed
        // zero.
        const QString refused = checkClockWorkingDays(ok ? n : 0);
        if (!refused.isEmpty())
            refuse(field, refused);
        return;
    }
    const QString badCode = QStringLiteral("Código de Funcionário Inválido !!!");
    bool ok = false;
    const int n = text.toInt(&ok);
    if (field == m_ui.employeeFrom) {
        // An empty field is not an error here: focus steps back to the preceding field, and no
        // rows are loaded. The end of the range below does the same, stepping back to its start.
        if (text.isEmpty()) {
            m_ui.workingDays->setFocus(Qt::OtherFocusReason);
            return;
        }
        if (!ok || n <= 0)
            return refuse(field, badCode);
        loadClockRows();
        return;
    }
    if (field == m_ui.employeeTo) {
        if (text.isEmpty()) {
            m_ui.employeeFrom->setFocus(Qt::OtherFocusReason);
            return;
        }
        // The end may equal the start but not be lower: 100 to 100 passes, 100 to 50 is refused.
        // Focus then goes to the start of the range, so both ends can be entered again.
        if (!ok || n < number(m_ui.employeeFrom))
            return refuse(m_ui.employeeFrom, badCode);
        loadClockRows();
        loadWorkRows();
    }
}

void TavriloClockImportWindow::setStatus(const QString &text) { m_ui.status->setText(text); }

void TavriloClockImportWindow::useSystemDate()
{
    m_ui.processingDate->setText(session().DataProc.date().toString(kDateFormat));
}

void TavriloClockImportWindow::closeWindow() { close(); }

void TavriloClockImportWindow::importClock()
{
    const Session &s = session();
    const QDate date = DateText::toDate(m_ui.processingDate->text()).value_or(QDate());
    const QDate working = s.DataProc.date();
    // Only a notice: with a date in March and a working date in April the message appears and the
    // run still goes on.
    if (date.isValid() && (date.year() != working.year() || date.month() != working.month()))
        Messages::error(kMsgDataDiferente);
    DatabaseClockRequest r;
    r.company = s.EmpNroActual;
    r.codigoFrom = number(m_ui.employeeFrom);
    r.codigoTo = number(m_ui.employeeTo);
    r.date = date;
    r.workingYear = s.AnoTrabalho;
    r.openMonth = m_openMonth;
    // shownPhase lives inside the lambda and starts at 1, as the status already shows the reading
    // text. The text therefore changes once, on the first report of phase 2, while the gauge is
    // coloured and moved on every report.
    r.progress = [this, shownPhase = 1](int phase, int percent) mutable {
        if (phase != shownPhase && phase == 2)
            setStatus(QStringLiteral("Actualização Programa de Salários ... Aguarde por Favor"));
        shownPhase = phase;
        paint(m_ui.progress, QPalette::Highlight, phase == 1 ? QColor(Qt::red) : QColor(Qt::blue));
        m_ui.progress->setValue(percent);
        // The import occupies the window's thread, so the gauge is redrawn only if events are
        // processed here. User input is held back, so no click or key can start another action
        // halfway through.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    // Handlers go off before the button is disabled, because disabling a focused button makes Qt
    // move the focus to another widget, which could otherwise trigger a field check in mid-run.
    m_handlers = false;
    m_ui.process->setEnabled(false);
    m_ui.progress->setValue(0);
    setStatus(QStringLiteral("Leitura do Relógio de Ponto em Curso ... Aguarde por Favor"));
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    try {
        ClockSource source(clockDataSourceName());
        m_result = importDatabaseClock(m_company, source, r);
    } catch (const Error &e) {
        // Drops the result of an earlier run, so that lastResult and the summary below cannot
        // present it as this one's.
        m_result.reset();
        Messages::error(e.message());
    }
    m_ui.process->setEnabled(true);
    setStatus(QString());
    if (m_result) {
        // With 120 rows read, 95 created and 5 left, the text reads "120 registos do relógio
        // lidos, 95 movimentos criados, 5 já existentes deixados como estavam". The last part is
        // left out when the count is zero.
        QString done = QStringLiteral("%1 registos do relógio lidos, %2 movimentos criados")
                           .arg(m_result->sourceRows)
                           .arg(m_result->created);
        if (m_result->leftExisting > 0)
            done += QStringLiteral(", %1 já existentes deixados como estavam").arg(m_result->leftExisting);
        qCInfo(lcPayroll).noquote() << "database clock import:" << done;
        Messages::show(done);
    }
    // Refused rows do not make the run fail: they are listed after the summary, in a message of
    // their own.
    if (m_result && !m_result->refused.isEmpty()) {
        const QStringList lines = refusedRowTexts(m_result->refused);
        Messages::error(QStringLiteral("%1 registo(s) não importado(s):\n").arg(lines.size()) + noticeLines(lines));
    }
    // Reloaded after a failure too, so the grids show what the tables hold now and not what they
    // held before the run.
    loadClockRows();
    loadWorkRows();
    m_handlers = true;
    m_ui.processingDate->setFocus(Qt::OtherFocusReason);
}

namespace payroll {

void registerDatabaseClockCommands()
{
    addFormCommand(QStringLiteral("PROC002"), [](QWidget *o) -> QDialog * {
        // The window works on the clock's data source: without it, it says why and does not open.
        {
            // This object exists only to try the data source, and its scope ends before the window
            // is built. If its constructor throws, the return below is not reached. The window
            // opens its own source each time it reads.
            ClockSource source(clockDataSourceName());
        }
        return new TavriloClockImportWindow(*DTDATABASE().SALARIOS, o);
    });
}

} // namespace payroll

} // namespace zz
