#include "payroll/ui/AnomalyCalendarWindow.h"

#include "data/Database.h"
#include "platform/Error.h"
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
    , m_pathFoto(pathFoto)
{
    setObjectName(QStringLiteral("TSALF040CALEND"));
    setWindowTitle(QStringLiteral("Registo de Anomalias"));
    auto *outer = new QHBoxLayout(body());
    auto *left = new QVBoxLayout;
    outer->addLayout(left, 1);
    PanelMes = new QLabel(body());
    PanelMes->setObjectName(QStringLiteral("PanelMes"));
    PanelMes->setAlignment(Qt::AlignCenter);
    left->addWidget(PanelMes);
    Calendar = new QCalendarWidget(body());
    Calendar->setObjectName(QStringLiteral("Calendar"));
    Calendar->setFirstDayOfWeek(Qt::Sunday);
    Calendar->setNavigationBarVisible(false);
    Calendar->setToolTip(QStringLiteral("Click 2 Vezes para seleccionar o Dia"));
    // Only the movement's month is offered.
    const QDate first(key.date.year(), key.date.month(), 1);
    Calendar->setDateRange(first, first.addMonths(1).addDays(-1));
    Calendar->setSelectedDate(first);
    left->addWidget(Calendar);
    auto *input = new QHBoxLayout;
    LabelInput = new QLabel(body());
    LabelInput->setObjectName(QStringLiteral("LabelInput"));
    Edit_Horas = new QLineEdit(body());
    Edit_Horas->setObjectName(QStringLiteral("Edit_Horas"));
    Edit_Horas->setMaxLength(6);
    input->addWidget(LabelInput);
    input->addWidget(Edit_Horas);
    left->addLayout(input);

    auto *right = new QVBoxLayout;
    outer->addLayout(right, 1);
    right->addWidget(new QLabel(QStringLiteral("Tipo de Movimento a detalhar"), body()));
    GridTipo = makeGrid(
        body(), QStringLiteral("GridTipo"),
        {QStringLiteral("CODIGO"), QStringLiteral("DESIGNACAO"), QStringLiteral("CALCULO"), QStringLiteral("--")});
    GridTipo->setFocusPolicy(Qt::NoFocus);
    GridTipo->setMaximumHeight(60);
    right->addWidget(GridTipo);
    GridDias = makeGrid(body(), QStringLiteral("GridDias"),
                        {QStringLiteral("Dia"), QStringLiteral("Nº Horas"), QStringLiteral("Dias")});
    right->addWidget(GridDias, 1);
    auto *buttons = new QHBoxLayout;
    Foto = new QLabel(body());
    Foto->setObjectName(QStringLiteral("Foto"));
    Foto->setFixedSize(90, 110);
    buttons->addWidget(Foto);
    buttons->addStretch(1);
    BotDelete = new QPushButton(QStringLiteral("Eliminar Movimento"), body());
    BotDelete->setObjectName(QStringLiteral("BotDelete"));
    BitTerminar = new QPushButton(QStringLiteral("&Terminar"), body());
    BitTerminar->setObjectName(QStringLiteral("BitTerminar"));
    for (QPushButton *b : {BotDelete, BitTerminar}) {
        b->setFocusPolicy(Qt::NoFocus);
        buttons->addWidget(b);
    }
    right->addLayout(buttons);

    connect(Calendar, &QCalendarWidget::activated, this, &AnomalyCalendarWindow::CalendarDblClick);
    connect(BotDelete, &QPushButton::clicked, this, &AnomalyCalendarWindow::BotDeleteClick);
    connect(BitTerminar, &QPushButton::clicked, this, &AnomalyCalendarWindow::BitTerminarClick);
    resize(760, 420);
}

AnomalyCalendarWindow::~AnomalyCalendarWindow() = default;

void AnomalyCalendarWindow::FormShow()
{
    PanelMes->setText(Format::monthName(m_key.date.month()));
    GridTipo->setRowCount(1);
    const QStringList tipo{QString::number(m_trans.codigo), m_trans.designacao, QString::number(m_trans.calculo),
                           m_trans.agrupaTrans};
    for (int c = 0; c < tipo.size(); ++c)
        GridTipo->setItem(0, c, new QTableWidgetItem(tipo[c]));
    const CalcCode *code = calcCode(m_trans.calculo);
    LabelInput->setText(code ? code->dayCaption : QStringLiteral("Nº Horas : "));
    try {
        // Code 14 is a whole month of working days: they are written on every opening.
        if (m_trans.calculo == 14)
            fillWorkingDays(m_company, m_key, m_trans.descred, m_hoursPerDay, m_year);
    } catch (const Error &e) {
        Messages::error(e.message());
    }
    reloadDays();
    showEmployeePhoto(Foto, m_pathFoto, m_employee.nomeFoto);
    Edit_Horas->setFocus(Qt::OtherFocusReason);
}

void AnomalyCalendarWindow::reloadDays()
{
    const QList<DayRow> rows = dayRows(m_company, m_key);
    GridDias->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        GridDias->setItem(r, 0, new QTableWidgetItem(QString::number(rows[r].dia)));
        GridDias->setItem(r, 1, new QTableWidgetItem(Format::plain(rows[r].horas)));
        GridDias->setItem(r, 2, new QTableWidgetItem(Format::plain(rows[r].dias)));
    }
}

void AnomalyCalendarWindow::CalendarDblClick(const QDate &day)
{
    const QString typed = Edit_Horas->text().trimmed();
    const std::optional<double> n = typed.isEmpty() ? std::optional<double>(0) : NumberText::toNumber(typed);
    if (!n) {
        Messages::error(QStringLiteral("'%1' não é um número válido").arg(typed));
        return;
    }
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
        if (*type != QLatin1String("TB")
            && !Messages::confirm(QStringLiteral("Não seleccionou um dia Útil !!! Confirma o Movimento?")))
            return;
        if (*n == 0) {
            Messages::beep();
            Edit_Horas->setFocus(Qt::OtherFocusReason);
            return;
        }
        writeDay(m_company, m_key, day.day(), m_trans.descred, m_trans.calculo, *n);
    } catch (const Error &e) {
        Messages::error(e.message());
        return;
    }
    reloadDays();
}

void AnomalyCalendarWindow::BotDeleteClick()
{
    const int r = GridDias->currentRow();
    if (r < 0 || !GridDias->item(r, 0))
        return;
    try {
        deleteDay(m_company, m_key, GridDias->item(r, 0)->text().toInt());
    } catch (const Error &e) {
        Messages::error(e.message());
    }
    reloadDays();
}

void AnomalyCalendarWindow::BitTerminarClick() { close(); }

void AnomalyCalendarWindow::computeSums()
{
    try {
        m_sums = daySums(m_company, m_key);
    } catch (const Error &e) {
        m_sums = DaySums{};
        Messages::error(e.message());
    }
}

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
