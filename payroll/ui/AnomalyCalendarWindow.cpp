/*
 * Shows one month's calendar beside the grid of days already recorded for a movement, and writes
 * or deletes a day as soon as the clerk acts. The number is typed first; activating a day then
 * checks it, checks the kind of day, writes it and reads the grid again. The days live in the
 * database, not in the window, which keeps only their sums. Those are computed on closing, so the
 * caller reads them after the window has ended.
 */
#include "payroll/ui/AnomalyCalendarWindow.h"

#include "data/Database.h"
#include "platform/Error.h"
#include "platform/FocusMove.h"
#include "platform/Format.h"
#include "platform/Messages.h"
#include "platform/Months.h"
#include "platform/NumberText.h"
#include "shell/ui/EmployeePhoto.h"

#include <QCalendarWidget>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zz {

using namespace payroll;

namespace {
// The cells cannot be edited and one whole row is selected at a time, which lets removeDay take
// the current row as the day to delete.
QTableWidget *makeGrid(QWidget *parent, const QString &name, const QStringList &headers)
{
    auto *g = new QTableWidget(0, static_cast<int>(headers.size()), parent);
    g->setObjectName(name);
    g->setHorizontalHeaderLabels(headers);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->hide();
    return g;
}
} // namespace

AnomalyCalendarWindow::AnomalyCalendarWindow(Database &company, const MovementKey &key, const TransInfo &trans,
                                             const EmployeeInfo &employee, double hoursPerDay,
                                             const QString &workingYear, const QString &pathFoto, QWidget *owner)
    : SystemForm(owner)
    , m_company(company)
    , m_key(key)
    , m_trans(trans)
    , m_employee(employee)
    , m_hoursPerDay(hoursPerDay)
    , m_year(workingYear)
    , m_photoFolder(pathFoto)
{
    setObjectName(QStringLiteral("TSALF040CALEND"));
    setWindowTitle(QStringLiteral("Registo de Anomalias"));
    auto *outer = new QHBoxLayout(body());
    auto *left = new QVBoxLayout;
    outer->addLayout(left, 1);
    m_ui.monthTitle = new QLabel(body());
    m_ui.monthTitle->setObjectName(QStringLiteral("PanelMes"));
    m_ui.monthTitle->setAlignment(Qt::AlignCenter);
    left->addWidget(m_ui.monthTitle);
    m_ui.calendar = new QCalendarWidget(body());
    m_ui.calendar->setObjectName(QStringLiteral("Calendar"));
    m_ui.calendar->setFirstDayOfWeek(Qt::Sunday);
    m_ui.calendar->setNavigationBarVisible(false);
    m_ui.calendar->setToolTip(QStringLiteral("Click 2 Vezes para seleccionar o Dia"));
    // Only the movement's month is offered.
    const QDate first(key.date.year(), key.date.month(), 1);
    // The last day is the first of the next month less one day: for February 2024, 1 March less a
    // day is the 29th. storeDay passes on only the day's number and takes the month from the key,
    // so a day of another month must not be selectable.
    m_ui.calendar->setDateRange(first, first.addMonths(1).addDays(-1));
    m_ui.calendar->setSelectedDate(first);
    left->addWidget(m_ui.calendar);
    auto *input = new QHBoxLayout;
    m_ui.inputCaption = new QLabel(body());
    m_ui.inputCaption->setObjectName(QStringLiteral("LabelInput"));
    m_ui.hours = new QLineEdit(body());
    m_ui.hours->setObjectName(QStringLiteral("Edit_Horas"));
    m_ui.hours->setMaxLength(6);
    input->addWidget(m_ui.inputCaption);
    input->addWidget(m_ui.hours);
    left->addLayout(input);

    auto *right = new QVBoxLayout;
    outer->addLayout(right, 1);
    right->addWidget(new QLabel(QStringLiteral("Tipo de Movimento a detalhar"), body()));
    m_ui.dayTypes = makeGrid(
        body(), QStringLiteral("GridTipo"),
        {QStringLiteral("CODIGO"), QStringLiteral("DESIGNACAO"), QStringLiteral("CALCULO"), QStringLiteral("--")});
    m_ui.dayTypes->setFocusPolicy(Qt::NoFocus);
    m_ui.dayTypes->setMaximumHeight(60);
    right->addWidget(m_ui.dayTypes);
    m_ui.days = makeGrid(body(), QStringLiteral("GridDias"),
                         {QStringLiteral("Dia"), QStringLiteral("Nº Horas"), QStringLiteral("Dias")});
    right->addWidget(m_ui.days, 1);
    auto *buttons = new QHBoxLayout;
    m_ui.photo = new QLabel(body());
    m_ui.photo->setObjectName(QStringLiteral("Foto"));
    m_ui.photo->setFixedSize(90, 110);
    buttons->addWidget(m_ui.photo);
    buttons->addStretch(1);
    m_ui.remove = new QPushButton(QStringLiteral("Eliminar Movimento"), body());
    m_ui.remove->setObjectName(QStringLiteral("BotDelete"));
    m_ui.close = new QPushButton(QStringLiteral("&Terminar"), body());
    m_ui.close->setObjectName(QStringLiteral("BitTerminar"));
    for (QPushButton *b : {m_ui.remove, m_ui.close}) {
        // A button without focus leaves the keyboard in the hours field when it is clicked.
        b->setFocusPolicy(Qt::NoFocus);
        buttons->addWidget(b);
    }
    right->addLayout(buttons);

    // Qt sends this signal for a double click and also for Enter on the selected day.
    connect(m_ui.calendar, &QCalendarWidget::activated, this, &AnomalyCalendarWindow::storeDay);
    connect(m_ui.remove, &QPushButton::clicked, this, &AnomalyCalendarWindow::removeDay);
    markWayOut(m_ui.close);
    connect(m_ui.close, &QPushButton::clicked, this, &AnomalyCalendarWindow::closeWindow);
    resize(760, 420);
}

AnomalyCalendarWindow::~AnomalyCalendarWindow() = default;

// Fills the window from the movement given to the constructor. The days of code 14 are written
// before the grid is read, so that they appear in it.
void AnomalyCalendarWindow::FormShow()
{
    m_ui.monthTitle->setText(Format::monthName(m_key.date.month()));
    m_ui.dayTypes->setRowCount(1);
    const QStringList tipo{QString::number(m_trans.codigo), m_trans.designacao, QString::number(m_trans.calculo),
                           m_trans.agrupaTrans};
    for (int c = 0; c < tipo.size(); ++c)
        m_ui.dayTypes->setItem(0, c, new QTableWidgetItem(tipo[c]));
    // A calculation without an entry gives a null pointer, and the caption falls back to hours.
    const CalcCode *code = calcCode(m_trans.calculo);
    m_ui.inputCaption->setText(code ? code->dayCaption : QStringLiteral("Nº Horas : "));
    try {
        // Code 14 is a whole month of working days: they are written on every opening.
        if (m_trans.calculo == 14)
            fillWorkingDays(m_company, m_key, m_trans.descred, m_hoursPerDay, m_year);
    } catch (const Error &e) {
        // A failed fill is reported and the window still opens, with whatever days are stored.
        Messages::error(e.message());
    }
    reloadDays();
    showEmployeePhoto(m_ui.photo, m_photoFolder, m_employee.nomeFoto);
    m_ui.hours->setFocus(Qt::OtherFocusReason);
}

// Rebuilds the grid from the database. Column 0 must stay the plain day number, because removeDay
// converts it back to know which day to delete.
void AnomalyCalendarWindow::reloadDays()
{
    const QList<DayRow> rows = dayRows(m_company, m_key);
    m_ui.days->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        m_ui.days->setItem(r, 0, new QTableWidgetItem(QString::number(rows[r].dia)));
        m_ui.days->setItem(r, 1, new QTableWidgetItem(Format::plain(rows[r].horas)));
        m_ui.days->setItem(r, 2, new QTableWidgetItem(Format::plain(rows[r].dias)));
    }
}

// Checks from the cheapest to the one that needs an answer: the number, its limit, the day in the
// calendar table, then the confirmation. Each refusal returns before anything is written.
void AnomalyCalendarWindow::storeDay(const QDate &day)
{
    const QString typed = m_ui.hours->text().trimmed();
    // An empty field counts as 0 and goes on to the zero test further down; text that is not a
    // number gives no value and is refused here.
    const std::optional<double> n = typed.isEmpty() ? std::optional<double>(0) : NumberText::toNumber(typed);
    if (!n) {
        Messages::error(QStringLiteral("'%1' não é um número válido").arg(typed));
        return;
    }
    // The check answers with the message to show; an empty one means the number is accepted.
    const QString limit = checkDayNumber(m_trans.calculo, *n, m_hoursPerDay);
    if (!limit.isEmpty()) {
        Messages::error(limit);
        return;
    }
    try {
        const std::optional<QString> type = calendarDayType(m_company, day, m_year);
        if (!type) {
            Messages::error(QStringLiteral("Data Inexistente na Tabela de Calendário ..."));
            return;
        }
        // A day of type TB goes straight on, while another type needs the clerk's confirmation.
        if (*type != QLatin1String("TB")
            && !Messages::confirm(QStringLiteral("Não seleccionou um dia Útil !!! Confirma o Movimento?")))
            return;
        // Zero is not written: the clerk is sent back to the hours field with a beep. It is not a
        // way to clear a day, which is done with removeDay.
        if (*n == 0) {
            Messages::beep();
            m_ui.hours->setFocus(Qt::OtherFocusReason);
            return;
        }
        writeDay(m_company, m_key, day.day(), m_trans.descred, m_trans.calculo, *n);
    } catch (const Error &e) {
        Messages::error(e.message());
        return;
    }
    reloadDays();
}

void AnomalyCalendarWindow::removeDay()
{
    const int r = m_ui.days->currentRow();
    // Without a selected row the current row is -1, and there is nothing to delete.
    if (r < 0 || !m_ui.days->item(r, 0))
        return;
    try {
        deleteDay(m_company, m_key, m_ui.days->item(r, 0)->text().toInt());
    } catch (const Error &e) {
        Messages::error(e.message());
    }
    // The grid is read again after a failure too, so it shows what is really stored.
    reloadDays();
}

void AnomalyCalendarWindow::closeWindow() { close(); }

// Replaces the sums with those of the stored days. On failure they go back to their defaults, so
// the caller does not receive figures left from an earlier computation.
void AnomalyCalendarWindow::computeSums()
{
    try {
        m_sums = daySums(m_company, m_key);
    } catch (const Error &e) {
        m_sums = DaySums{};
        Messages::error(e.message());
    }
}

// Closing by close() or the window frame arrives here, while accept and reject go through done.
// Both compute the sums before the base class ends the dialog; if one closing passes through both,
// the second result simply replaces the first.
void AnomalyCalendarWindow::closeEvent(QCloseEvent *e)
{
    computeSums();
    SystemForm::closeEvent(e);
}

void AnomalyCalendarWindow::done(int r)
{
    computeSums();
    SystemForm::done(r);
}

} // namespace zz
