/*
 * Collects the date, working days, employee ranges and kinds of pay for a run over the payroll
 * movements, lists the active employees in range and starts the processing, annulling or deleting.
 * Showing the form loads the year's parameters and fills the fields; after that, leaving a field
 * checks it and refreshes what depends on it. The accepted date, the clock parameters and the last
 * run's report are kept as members that these steps share. The field watch is active only between
 * the end of the filling and the closing, and is off during a processing or annulling run.
 */
#include "payroll/ui/AutomaticMovementsWindow.h"
#include "data/ui/GridColumns.h"

#include "data/DataModules.h"
#include "data/Database.h"
#include "data/Session.h"
#include "data/UnitDtDatabase.h"
#include "payroll/store/PayrollLookupsStore.h"
#include "payroll/store/ReceiptRunStore.h"
#include "platform/DateText.h"
#include "platform/Error.h"
#include "platform/FocusMove.h"
#include "platform/Format.h"
#include "platform/Messages.h"
#include "shell/core/CommandRegistry.h"
#include "shell/jobs/Rights.h"
#include "shell/ui/EmployeePhoto.h"
#include "shell/ui/FieldWatch.h"
#include "shell/ui/LookupDialog.h"
#include "shell/ui/RangePanel.h"
#include "shell/ui/TypedInputs.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace zz {

using namespace payroll;

namespace {
// The date field is filled in this form and its text is later read back with DateText::toDate, so
// the two have to agree.
const QString kDateFormat = QStringLiteral("dd/MM/yyyy");

} // namespace

AutomaticMovementsWindow::AutomaticMovementsWindow(Database &company, QWidget *owner)
    : SystemForm(owner)
    , m_company(company)
{
    setObjectName(QStringLiteral("TSALF040A"));
    setWindowTitle(QStringLiteral("Processamento de Movimentos"));
    // The watch has to exist before the first addField and before the range panel, since both are
    // given it.
    m_watch = new FieldWatch(this);
    m_watch->onEntered([this](QWidget *f) { fieldEntered(f); });
    m_watch->onLeft([this](QWidget *f) { fieldLeft(f); });

    auto *outer = new QVBoxLayout(body());
    auto *top = new QHBoxLayout;
    // This row must stay the first item of the outer layout, and the grid the first item of the
    // row: addField finds the grid by those positions.
    outer->addLayout(top);
    auto *grid = new QGridLayout;
    top->addLayout(grid, 1);
    m_ui.photo = new QLabel(body());
    m_ui.photo->setObjectName(QStringLiteral("ML1"));
    m_ui.photo->setFixedSize(120, 150);
    m_ui.photo->setFrameShape(QFrame::Box);
    top->addWidget(m_ui.photo);

    m_ui.processingDate = new DateInput(body());
    addField(0, 0, QStringLiteral("Data Process. : "), m_ui.processingDate, QStringLiteral("Edit_DataProc"));
    m_ui.systemDate = new QPushButton(QStringLiteral("&D"), body());
    m_ui.systemDate->setObjectName(QStringLiteral("BotData"));
    m_ui.systemDate->setToolTip(QStringLiteral("Data do Sistema"));
    m_ui.systemDate->setFocusPolicy(Qt::NoFocus);
    grid->addWidget(m_ui.systemDate, 0, 2);
    m_ui.workingDays = new QLineEdit(body());
    addField(1, 0, QStringLiteral("Nº de Dias Úteis : "), m_ui.workingDays, QStringLiteral("Edit_DiasUteis"));
    // The ranges take grid rows 2 and 3, below the two fields placed with addField.
    RangePanel::Layout range;
    range.establishmentFrom = {2, 0};
    range.establishmentTo = {2, 3};
    range.employeeFrom = {3, 0};
    range.employeeTo = {3, 3};
    range.employeeLookupTitle = QStringLiteral("Localizar");
    range.namedCaptions = true;
    m_range = new RangePanel(this, grid, m_watch, m_company, range);
    // The panel makes these four edits; the pointers are copied so that the rest of the window
    // reaches them like its own controls.
    m_ui.establishmentFrom = m_range->controls().establishmentFrom;
    m_ui.establishmentTo = m_range->controls().establishmentTo;
    m_ui.employeeFrom = m_range->controls().employeeFrom;
    m_ui.employeeTo = m_range->controls().employeeTo;
    // An establishment left empty sends the clerk back to the date.
    m_range->setEmptyTarget(m_ui.establishmentFrom, m_ui.processingDate);
    m_range->setEmptyTarget(m_ui.establishmentTo, m_ui.processingDate);

    auto *boxes = new QHBoxLayout;
    m_ui.salaries = new QCheckBox(QStringLiteral("Ordenados?"), body());
    m_ui.salaries->setObjectName(QStringLiteral("ChkOrdenados"));
    m_ui.salaries->setChecked(true);
    m_ui.holidayPay = new QCheckBox(QStringLiteral("Subsídio Férias?"), body());
    m_ui.holidayPay->setObjectName(QStringLiteral("ChkFerias"));
    m_ui.christmasPay = new QCheckBox(QStringLiteral("Subsídio Natal?"), body());
    m_ui.christmasPay->setObjectName(QStringLiteral("ChkNatal"));
    boxes->addWidget(m_ui.salaries);
    boxes->addWidget(m_ui.holidayPay);
    boxes->addWidget(m_ui.christmasPay);
    boxes->addStretch(1);
    outer->addLayout(boxes);

    m_ui.employees = new QTableWidget(0, 5, body());
    m_ui.employees->setObjectName(QStringLiteral("DBGrid1"));
    m_ui.employees->setHorizontalHeaderLabels({QStringLiteral("TF"), QStringLiteral("Act"), QStringLiteral("Estabel."),
                                               QStringLiteral("Func.Nº"), QStringLiteral("Nome")});
    m_ui.employees->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_ui.employees->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_ui.employees->setSelectionMode(QAbstractItemView::SingleSelection);
    m_ui.employees->horizontalHeader()->setStretchLastSection(true);
    m_ui.employees->verticalHeader()->setVisible(false);
    fitGridColumns(m_ui.employees);
    auto *employees = new QVBoxLayout;
    employees->addWidget(m_ui.employees, 1);
    auto *nav = new QHBoxLayout;
    // The count is given as a function, not a number, because loadEmployees changes it at each
    // refresh.
    addRowMoves(nav, body(), m_ui.employees, [this] { return m_ui.employees->rowCount(); });
    employees->addLayout(nav);
    auto *grids = new QHBoxLayout;
    grids->addLayout(employees, 3);
    outer->addLayout(grids, 1);

    m_ui.justificationsPanel = new QGroupBox(QStringLiteral("Justificações Relógio"), body());
    m_ui.justificationsPanel->setObjectName(QStringLiteral("PanelJustificacoes"));
    auto *jl = new QVBoxLayout(m_ui.justificationsPanel);
    m_ui.justifications = new QTableWidget(0, 6, m_ui.justificationsPanel);
    m_ui.justifications->setObjectName(QStringLiteral("DBGrid2"));
    m_ui.justifications->setHorizontalHeaderLabels({QStringLiteral("Func.Nº"), QStringLiteral("Sigla"),
                                                    QStringLiteral("Just."), QStringLiteral("Dia"),
                                                    QStringLiteral("Horas"), QStringLiteral("H.Noct.")});
    m_ui.justifications->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_ui.justifications->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_ui.justifications->verticalHeader()->setVisible(false);
    jl->addWidget(m_ui.justifications);
    m_ui.clockWindowPanel = new QGroupBox(QStringLiteral("Data Recolha Rel.Ponto"), m_ui.justificationsPanel);
    m_ui.clockWindowPanel->setObjectName(QStringLiteral("PanelRelPonto"));
    auto *rl = new QHBoxLayout(m_ui.clockWindowPanel);
    rl->addWidget(new QLabel(QStringLiteral("De : "), m_ui.clockWindowPanel));
    m_ui.clockWindowFrom = new QLabel(m_ui.clockWindowPanel);
    m_ui.clockWindowFrom->setObjectName(QStringLiteral("LabelRelPontoDe"));
    rl->addWidget(m_ui.clockWindowFrom);
    rl->addWidget(new QLabel(QStringLiteral("a : "), m_ui.clockWindowPanel));
    m_ui.clockWindowTo = new QLabel(m_ui.clockWindowPanel);
    m_ui.clockWindowTo->setObjectName(QStringLiteral("LabelRelPontoA"));
    rl->addWidget(m_ui.clockWindowTo);
    rl->addStretch(1);
    m_ui.clockWindowPanel->setVisible(false);
    jl->addWidget(m_ui.clockWindowPanel);
    // The panel and the clock dates inside it start hidden; showClockWindow decides for each date
    // whether they appear.
    m_ui.justificationsPanel->setVisible(false);
    grids->addWidget(m_ui.justificationsPanel, 2);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_ui.process = new QPushButton(QStringLiteral("&Processar"), body());
    m_ui.process->setObjectName(QStringLiteral("BotProcessa"));
    m_ui.process->setToolTip(QStringLiteral("Processar Trans. Fixas"));
    m_ui.annul = new QPushButton(QStringLiteral("Anular"), body());
    m_ui.annul->setObjectName(QStringLiteral("BotAnular"));
    m_ui.annul->setToolTip(QStringLiteral("Anular Processamento"));
    m_ui.remove = new QPushButton(QStringLiteral("Eliminar"), body());
    m_ui.remove->setObjectName(QStringLiteral("BotEliminar"));
    m_ui.remove->setToolTip(QStringLiteral("Eliminar todos os Movimentos"));
    for (QPushButton *b : {m_ui.process, m_ui.annul, m_ui.remove}) {
        // The three buttons stay hidden until FormShow has read the user's rights.
        b->setVisible(false);
        buttons->addWidget(b);
    }
    m_ui.close = new QPushButton(QStringLiteral("&Terminar"), body());
    m_ui.close->setObjectName(QStringLiteral("BitTerminar"));
    buttons->addWidget(m_ui.close);
    outer->addLayout(buttons);

    m_ui.status = addStatusPanel();

    connect(m_ui.systemDate, &QPushButton::clicked, this, &AutomaticMovementsWindow::useSystemDate);
    connect(m_ui.process, &QPushButton::clicked, this, &AutomaticMovementsWindow::processMovements);
    connect(m_ui.annul, &QPushButton::clicked, this, &AutomaticMovementsWindow::annulProcessed);
    connect(m_ui.remove, &QPushButton::clicked, this, &AutomaticMovementsWindow::deleteProcessed);
    markWayOut(m_ui.close);
    connect(m_ui.close, &QPushButton::clicked, this, &AutomaticMovementsWindow::closeWindow);
    // The selection also changes when the list is refilled. While a run is busy the flag is off,
    // so those changes do not load photos; processMovements and annulProcessed show the photo
    // again at their end.
    connect(m_ui.employees, &QTableWidget::currentCellChanged, this, [this] {
        if (m_photoFollows)
            showPhoto();
    });
}

AutomaticMovementsWindow::~AutomaticMovementsWindow() = default;

// Places a caption and its edit in neighbouring columns and puts the edit under the field watch.
// It can be called only after the constructor has built the outer layout, the top row and the
// grid.
void AutomaticMovementsWindow::addField(int row, int column, const QString &caption, QLineEdit *edit,
                                        const QString &name)
{
    // The casts are unchecked and rely on the layouts' order: item 0 of the body's layout is the
    // top row, and item 0 of that row is the grid.
    auto *top = static_cast<QHBoxLayout *>(static_cast<QVBoxLayout *>(body()->layout())->itemAt(0)->layout());
    auto *grid = static_cast<QGridLayout *>(top->itemAt(0)->layout());
    auto *label = new QLabel(caption, body());
    // The name is expected to begin with the five characters of Edit_, which are cut:
    // Edit_DataProc gives Label_DataProc.
    label->setObjectName(QStringLiteral("Label_") + name.mid(5));
    label->setAutoFillBackground(true);
    label->setBuddy(edit);
    edit->setObjectName(name);
    grid->addWidget(label, row, column);
    grid->addWidget(edit, row, column + 1);
    m_watch->add(edit, label);
}

// Prepares the form in a fixed order: rights, ranges, year parameters, date, clock window,
// employee list, and the field watch last. When the parameters are missing or cannot be read, it
// reports this and closes without reaching the later steps.
void AutomaticMovementsWindow::FormShow()
{
    const Session &s = session();
    const RightsFlags rights =
        ReadAcessosUtil(QStringLiteral("Processamentos"), QStringLiteral("Processamento de Movimentos"),
                        {QStringLiteral("INSERIR"), QStringLiteral("ELIMINAR")});
    // A flag that is not exactly S leaves its button hidden. INSERIR governs the processing,
    // ELIMINAR both the annulling and the deleting.
    const bool insert = rights.value(QStringLiteral("INSERIR")) == QLatin1String("S");
    const bool remove = rights.value(QStringLiteral("ELIMINAR")) == QLatin1String("S");
    m_ui.process->setVisible(insert);
    m_ui.annul->setVisible(remove);
    m_ui.remove->setVisible(remove);
    m_ui.photo->clear();
    try {
        const RangePanel::FirstToLast bounds = m_range->firstToLast(RangePanel::EmployeeOrder::ByEstablishment);
        const range::Bounds &estab = bounds.establishments;
        // With nothing found the limits are left empty, and an empty limit is later read as 0.
        m_ui.establishmentFrom->setText(estab.found ? QString::number(estab.first) : QString());
        m_ui.establishmentTo->setText(estab.found ? QString::number(estab.last) : QString());
        // This is only a starting value: the month's own number replaces it below when the working
        // date is valid.
        m_ui.workingDays->setText(QStringLiteral("22"));
        const range::Bounds &emp = bounds.employees;
        m_ui.employeeFrom->setText(emp.found ? QString::number(emp.first) : QString());
        // The upper limit is one past the last employee: when the last number is 57, the field
        // shows 58.
        m_ui.employeeTo->setText(emp.found ? QString::number(emp.last + 1) : QString());
        const std::optional<YearParameters> p = readYearParameters(m_company, s.AnoTrabalho);
        if (!p) {
            Messages::error(QStringLiteral("Parâmetros Gerais Inexistentes"));
            // The form is still being shown at this point, so the rejection waits for the event
            // loop instead of running inside this call.
            QTimer::singleShot(0, this, &QDialog::reject);
            return;
        }
        // These values are read once and kept: fieldLeft and annulProcessed test dates against the
        // open month, and the working days are looked up again for each accepted date.
        m_openMonth = p->ultMes;
        m_workingDays = p->diasUteis;
        m_photoFolder = yearPhotoFolder(m_company, s.AnoTrabalho).toString().trimmed();
    } catch (const Error &e) {
        Messages::error(e.message());
        QTimer::singleShot(0, this, &QDialog::reject);
        return;
    }
    const QDate working = s.DataProc.date();
    m_date = working;
    m_ui.processingDate->setText(working.toString(kDateFormat));
    // The list starts with January at index 0, so March takes index 2. An invalid date has month
    // 0, which would give index -1, hence the test.
    if (working.isValid())
        m_ui.workingDays->setText(QString::number(m_workingDays[static_cast<std::size_t>(working.month() - 1)]));
    // The clock window has to be known before the employees are loaded, because loadEmployees ends
    // by reading the justifications of that window.
    showClockWindow(working);
    loadEmployees();
    // Activated only now, so that filling the fields above is not taken for the clerk's own moves
    // between them.
    m_watch->setActive(true);
    m_ui.processingDate->setFocus(Qt::OtherFocusReason);
}

void AutomaticMovementsWindow::closeEvent(QCloseEvent *e)
{
    // The watch goes off first, so that the focus leaving a field as the window closes does not
    // start a check or its message.
    m_watch->setActive(false);
    SystemForm::closeEvent(e);
}

// Range fields show their hint in the status bar; entering another field clears it.
void AutomaticMovementsWindow::fieldEntered(QWidget *field)
{
    if (m_range->holds(field))
        setStatus(m_range->hint(field));
    else
        setStatus(QString());
}

// Checks the field just left and refreshes what hangs on it. A refused date returns before m_date,
// the working days and the employee list are touched.
void AutomaticMovementsWindow::fieldLeft(QWidget *widget)
{
    // The cast is unchecked, so a field put under the watch must be a QLineEdit.
    auto *field = static_cast<QLineEdit *>(widget);
    if (field == m_ui.processingDate) {
        // Unreadable text becomes an invalid date and is left to the check. The month is used as
        // an index further down, so an invalid date must not get past this point.
        const QDate d = DateText::toDate(field->text()).value_or(QDate());
        const QString refused = checkProcessingDate(d, session().AnoTrabalho, m_openMonth);
        if (!refused.isEmpty())
            return m_watch->refuse(field, refused);
        // A false result has two causes: no client clock, or a clock without a valid window. Only
        // the second refuses the date, and relCliente tells them apart.
        if (!showClockWindow(d) && m_clock.relCliente > 0)
            return m_watch->refuse(field, kMsgJanelaRelogio);
        m_date = d;
        // A newly accepted date brings its month's working days and overwrites a number typed
        // before.
        m_ui.workingDays->setText(QString::number(m_workingDays[static_cast<std::size_t>(d.month() - 1)]));
        loadEmployees();
        return;
    }
    if (field == m_ui.workingDays) {
        // An empty or unreadable number is checked as 0.
        const QString refused = checkWorkingDays(wholeNumber(field).value_or(0));
        if (!refused.isEmpty())
            m_watch->refuse(field, refused);
        return;
    }
    // The list is read again only when the panel's check returns true.
    if (m_range->holds(field) && m_range->check(field))
        loadEmployees();
}

void AutomaticMovementsWindow::setStatus(const QString &text) { m_ui.status->setText(text); }

// Fills the list from the range fields, selects its first row and then reloads the justifications,
// which depend on the same employee limits and on m_clock. A limit that is empty or not a number
// counts as 0.
void AutomaticMovementsWindow::loadEmployees()
{
    QSqlQuery q = activeEmployeesInRanges(
        m_company, wholeNumber(m_ui.establishmentFrom).value_or(0), wholeNumber(m_ui.establishmentTo).value_or(0),
        wholeNumber(m_ui.employeeFrom).value_or(0), wholeNumber(m_ui.employeeTo).value_or(0));
    m_ui.employees->setRowCount(0);
    while (q.next()) {
        const int row = m_ui.employees->rowCount();
        m_ui.employees->insertRow(row);
        // The query's first five columns are the visible ones, in the order of the headers. The
        // sixth, at index 5, is the photo's file name; it is kept as hidden data of the row's
        // first cell, where showPhoto looks for it.
        for (int c = 0; c < 5; ++c) {
            auto *item = new QTableWidgetItem(q.value(c).toString().trimmed());
            if (c == 0)
                item->setData(Qt::UserRole, q.value(5).toString().trimmed());
            m_ui.employees->setItem(row, c, item);
        }
    }
    // Selecting the first row brings up its photo through the selection signal, whereas an empty
    // list has no row to do so and the photo is cleared here.
    if (m_ui.employees->rowCount() > 0)
        m_ui.employees->setCurrentCell(0, 0);
    else
        m_ui.photo->clear();
    loadJustifications();
}

// Reads the clock parameters for the date into m_clock, shows or hides the clock panels, and
// returns true only for a client clock with a valid window. A read that fails is reported and then
// treated like one that found nothing.
bool AutomaticMovementsWindow::showClockWindow(const QDate &date)
{
    // Reset first, so that a date without parameters does not keep the window of the date before.
    m_clock = ClientClockParameters{};
    try {
        if (const std::optional<ClientClockParameters> p = readClockParameters(m_company, session().AnoTrabalho, date))
            m_clock = *p;
    } catch (const Error &e) {
        Messages::error(e.message());
    }
    // The justifications panel needs only a client clock, while the two dates inside it also need
    // a valid window. With a clock but no valid window, the grid therefore appears without dates.
    m_ui.justificationsPanel->setVisible(m_clock.relCliente > 0);
    const bool valid = m_clock.relCliente > 0 && m_clock.windowValid();
    m_ui.clockWindowPanel->setVisible(valid);
    if (valid) {
        m_ui.clockWindowFrom->setText(m_clock.windowFirst.toString(kDateFormat));
        m_ui.clockWindowTo->setText(m_clock.windowLast.toString(kDateFormat));
    }
    return valid;
}

void AutomaticMovementsWindow::loadJustifications()
{
    // Emptied before the tests, so that each early return leaves no rows of an earlier selection.
    m_ui.justifications->setRowCount(0);
    if (m_clock.relCliente <= 0 || !m_clock.windowValid())
        return;
    QList<JustificationRow> rows;
    try {
        // Only the employee numbers and the clock's dates limit this read; the establishment
        // fields play no part in it.
        rows = readJustifications(m_company, wholeNumber(m_ui.employeeFrom).value_or(0),
                                  wholeNumber(m_ui.employeeTo).value_or(0), m_clock.windowFirst, m_clock.windowLast);
    } catch (const Error &e) {
        Messages::error(e.message());
        return;
    }
    m_ui.justifications->setRowCount(static_cast<int>(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        const JustificationRow &j = rows.at(i);
        // The cells follow the order of the six headers set in the constructor.
        const QStringList cells{QString::number(j.funcionario),
                                j.sigla,
                                j.justificacao,
                                j.dia.toString(kDateFormat),
                                Format::number(j.horas, 2),
                                QString::number(j.horasNocturnas)};
        for (int c = 0; c < cells.size(); ++c)
            m_ui.justifications->setItem(i, c, new QTableWidgetItem(cells.at(c)));
    }
}

void AutomaticMovementsWindow::showPhoto()
{
    const int row = m_ui.employees->currentRow();
    // There may be no current row, or one whose first cell has not been set yet; in both cases
    // there is no photo name to read.
    if (row < 0 || !m_ui.employees->item(row, 0)) {
        m_ui.photo->clear();
        return;
    }
    showEmployeePhoto(m_ui.photo, m_photoFolder, m_ui.employees->item(row, 0)->data(Qt::UserRole).toString());
}

// Reads the fields as they stand at the moment of the call, without checking them: a bad date
// becomes an invalid one and a bad number 0. The request carries two dates, the typed one and the
// session's working date.
AutoRequest AutomaticMovementsWindow::request() const
{
    const Session &s = session();
    AutoRequest r;
    r.date = DateText::toDate(m_ui.processingDate->text()).value_or(QDate());
    r.workingDays = wholeNumber(m_ui.workingDays).value_or(0);
    r.estabelFrom = wholeNumber(m_ui.establishmentFrom).value_or(0);
    r.estabelTo = wholeNumber(m_ui.establishmentTo).value_or(0);
    r.codigoFrom = wholeNumber(m_ui.employeeFrom).value_or(0);
    r.codigoTo = wholeNumber(m_ui.employeeTo).value_or(0);
    r.ordenados = m_ui.salaries->isChecked();
    r.ferias = m_ui.holidayPay->isChecked();
    r.natal = m_ui.christmasPay->isChecked();
    r.workingYear = s.AnoTrabalho;
    r.workingDate = s.DataProc.date();
    return r;
}

// Locks the form's inputs during a run and frees them after it. Each busy(true) needs its
// busy(false) on every way out, errors included, or the form stays locked and its watch off.
void AutomaticMovementsWindow::busy(bool on)
{
    // The watch is switched off before the controls, because disabling the control that has the
    // focus moves it, which would otherwise count as leaving the field.
    m_watch->setActive(!on);
    m_photoFollows = !on;
    for (QWidget *w : std::initializer_list<QWidget *>{
             m_ui.processingDate, m_ui.workingDays, m_ui.establishmentFrom, m_ui.establishmentTo, m_ui.employeeFrom,
             m_ui.employeeTo, m_ui.salaries, m_ui.holidayPay, m_ui.christmasPay, m_ui.systemDate, m_ui.process,
             m_ui.annul, m_ui.remove, m_ui.close})
        w->setEnabled(!on);
    // Lets the disabled state be painted before the long run starts. Clicks and keys are held back
    // meanwhile, so they cannot start something else.
    if (on)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// The date comes from the session, not from the computer's clock. Only the field's text changes
// here: m_date, the working days and the list are not touched.
void AutomaticMovementsWindow::useSystemDate()
{
    m_ui.processingDate->setText(session().DataProc.date().toString(kDateFormat));
}

void AutomaticMovementsWindow::closeWindow() { close(); }

// Takes the request from the fields, refreshes the list to match it and runs the processing with
// the form locked. The report's messages are shown first, and the summary only when the run was
// not stopped.
void AutomaticMovementsWindow::processMovements()
{
    AutoRequest r = request();
    m_date = r.date;
    loadEmployees();
    // The run reports its progress through this function. It runs on the window's own thread, so
    // events are processed here to paint the text, again without user input.
    r.step = [this](const QString &step) {
        setStatus(step);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    busy(true);
    try {
        m_report = runAutomaticMovements(m_company, r);
    } catch (const Error &e) {
        // Cleared so that a failed run does not leave the report of an earlier one behind.
        m_report.reset();
        // The form is freed before the message is shown, and the return skips the normal
        // busy(false) below.
        busy(false);
        Messages::error(e.message());
        return;
    }
    busy(false);
    for (const QString &m : m_report->messages)
        Messages::error(m);
    // A stopped run leaves the step that failed in the status bar.
    if (m_report->stopped)
        return;
    setStatus(QString());
    Messages::show(autoReportSummary(*m_report, AutoRun::Process));
    // The photo did not follow the list while the form was busy, so it is brought up to date here.
    showPhoto();
    m_ui.processingDate->setFocus(Qt::OtherFocusReason);
}

// Annuls the processing of the date and ranges in the fields. The run and its summary stay inside
// the try, so success and failure meet at the same busy(false).
void AutomaticMovementsWindow::annulProcessed()
{
    // Answering no does not cancel the annulment: the answer is only passed on as deleteAutomatic,
    // and the run goes ahead either way.
    const bool deleteAutomatic = Messages::confirm(kMsgConfirmaAnular);
    const AutoRequest r = request();
    // The date as its field takes it: one that reached the field without leaving it (a drop) is
    // judged here, so the receipts of a month already closed are never annulled.
    const QString refused = checkProcessingDate(r.date, session().AnoTrabalho, m_openMonth);
    if (!refused.isEmpty())
        return m_watch->refuse(m_ui.processingDate, refused);
    // From here the typed date is the accepted one, which deleteProcessed will use too.
    m_date = r.date;
    loadEmployees();
    busy(true);
    try {
        m_report = annulMovements(m_company, r, deleteAutomatic);
        Messages::show(autoReportSummary(*m_report, AutoRun::Annul));
    } catch (const Error &e) {
        m_report.reset();
        Messages::error(e.message());
    }
    busy(false);
    showPhoto();
}

// Deletes the manual movements of the date in m_date. Unlike the question in annulProcessed, a no
// here stops everything.
void AutomaticMovementsWindow::deleteProcessed()
{
    if (!Messages::confirm(kMsgConfirmaEliminar))
        return;
    // m_date is the date last taken over by the form, not necessarily the text now in the field,
    // and it can be invalid when the session had no valid date.
    if (!m_date.isValid())
        return;
    try {
        // Only the date is passed, so the establishment and employee limits on the screen do not
        // narrow this deletion.
        m_report = deleteManualMovements(m_company, m_date);
        Messages::show(autoReportSummary(*m_report, AutoRun::DeleteManual));
    } catch (const Error &e) {
        m_report.reset();
        Messages::error(e.message());
    }
}

namespace payroll {

// Registers the command that opens this window, and has to run before PROC007 can be found in the
// registry. The connection is looked up when the command runs, not at registration; the window
// keeps a reference to it, so it must outlive the window.
void registerAutomaticMovementCommands()
{
    CommandRegistry::instance().add(QStringLiteral("PROC007"), [](QWidget *owner) {
        runCommandForms(owner, {}, [](QWidget *o) -> QDialog * {
            try {
                // The session's payroll connection (TDTDATABASE).
                return new AutomaticMovementsWindow(*DTDATABASE().SALARIOS, o);
            } catch (const Error &e) {
                // An error while the window is being built is reported here, and a null pointer is
                // returned in its place.
                Messages::error(e.message());
                return nullptr;
            }
        });
    });
}

} // namespace payroll

} // namespace zz
