/*
 * Lets the user change the day type of single days, with the flow driven by focus. Starting a
 * change puts the grid's current day into edit and moves to the field; leaving the field with a
 * valid type moves back to the grid, and entering the grid writes the change and reloads the year.
 * The date in m_date carries the position across that reload. Grid, field and binder all work on
 * the one dataset m_days, so its state decides what each step does.
 */
#include "shell/ui/CalendarMaintenanceWindow.h"

#include "data/Calendar.h"
#include "data/Session.h"
#include "data/ui/DatasetModel.h"
#include "data/ui/FieldBinder.h"
#include "platform/FocusMove.h"
#include "platform/Messages.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace zz {

CalendarMaintenanceWindow::CalendarMaintenanceWindow(Database &company, QWidget *owner)
    : SystemForm(owner)
    , m_company(company)
{
    setObjectName(QStringLiteral("CALF002"));
    setWindowTitle(QStringLiteral("Manutenção ao Calendário"));
    // WANO is the query parameter that loadYear fills with the working year.
    declareCalendarDataset(m_days, &company, QStringLiteral("WANO"));

    auto *layout = new QVBoxLayout(body());
    m_ui.grid = new QTableView(body());
    m_ui.grid->setObjectName(QStringLiteral("DBGrid1"));
    // The grid only shows and selects days; the edit field below is the way to change one.
    m_ui.grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_ui.grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_ui.grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_ui.grid->verticalHeader()->setDefaultSectionSize(20);
    m_ui.grid->setMinimumSize(360, 300);
    layout->addWidget(m_ui.grid, 1);
    m_model = new DatasetModel(m_days, this);
    m_model->setColumns(
        {QStringLiteral("DATA"), QStringLiteral("DIASEM"), QStringLiteral("TIPODIA"), QStringLiteral("SEMANA")});
    m_model->bindView(m_ui.grid);

    auto *fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("Tipo de Dia : "), body()), 0, 0);
    m_ui.dayType = new QLineEdit(body());
    m_ui.dayType->setObjectName(QStringLiteral("Edit_TipoDia"));
    m_ui.dayType->setMaxLength(2);
    m_ui.dayType->setMaximumWidth(60);
    setUpperCase(m_ui.dayType);
    fields->addWidget(m_ui.dayType, 0, 1);
    int row = 0;
    for (const char *legend :
         {"[TB] - Dia Normal de Trabalho", "[FS] - Fim de Semana", "[FR] - Feriado", "[FE] - Férias"})
        fields->addWidget(new QLabel(QString::fromUtf8(legend), body()), row++, 2);
    fields->setColumnStretch(3, 1);
    layout->addLayout(fields);
    m_binder = new FieldBinder(m_days, this);
    m_binder->bind(m_ui.dayType, QStringLiteral("TIPODIA"));

    auto *buttons = new QHBoxLayout;
    m_ui.change = new QPushButton(QStringLiteral("&Alterar"), body());
    m_ui.change->setObjectName(QStringLiteral("BotAlterar"));
    m_ui.close = new QPushButton(QStringLiteral("&Terminar"), body());
    m_ui.close->setObjectName(QStringLiteral("BotTerminar"));
    for (QPushButton *b : {m_ui.change, m_ui.close}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    connect(m_ui.change, &QPushButton::clicked, this, &CalendarMaintenanceWindow::changeCurrentDay);
    markWayOut(m_ui.close);
    connect(m_ui.close, &QPushButton::clicked, this, [this] { close(); });

    onEnter(m_ui.dayType, [this] { enterDayType(); });
    onExit(m_ui.dayType, [this] { leaveDayType(); });
    onEnter(m_ui.grid, [this] { enterGrid(); });
    onExit(m_ui.grid, [this] { leaveGrid(); });
    setFixedColour(QColor(128, 170, 213));
}

// Qt deletes child objects in the base class destructor, after the member m_days is gone. Left to
// their parent, the binder and the model would outlive the dataset they refer to.
CalendarMaintenanceWindow::~CalendarMaintenanceWindow()
{
    // The grid and the field bindings go before the dataset they show.
    delete m_binder;
    m_ui.grid->setModel(nullptr);
    delete m_model;
}

void CalendarMaintenanceWindow::FormShow()
{
    loadYear();
    // The form's own focusing of the grid arrives with the window's activation and
    // applies nothing.
    m_ui.grid->setFocus();
}

void CalendarMaintenanceWindow::loadYear()
{
    // The parameter has to be set before the open that runs the query.
    m_days.setParam(QStringLiteral("WANO"), session().AnoTrabalho);
    m_days.open();
    // A year without days has nothing to change: typing a day type would make a
    // dateless row.
    m_ui.dayType->setReadOnly(m_days.isEmpty());
}

void CalendarMaintenanceWindow::setFixedColour(const QColor &c)
{
    m_fixedColour = c;
    m_ui.grid->setStyleSheet(QStringLiteral("QHeaderView::section { background-color: %1; }").arg(c.name()));
}

void CalendarMaintenanceWindow::changeCurrentDay()
{
    // Without a current day that has a year there is nothing to edit, and the focus stays where it
    // is.
    if (!m_days.isOpen() || m_days.isEmpty() || m_days.value(QStringLiteral("ANO")).toString().isEmpty())
        return;
    m_days.edit();
    // The date is noted here as well as in leaveGrid, so the day is known even when the grid did
    // not have the focus.
    m_date = m_days.value(QStringLiteral("DATA")).toDateTime();
    m_ui.dayType->setFocus(Qt::TabFocusReason);
}

void CalendarMaintenanceWindow::enterDayType()
{
    // Only a browsing dataset goes into edit. After changeCurrentDay it is already in Edit, and an
    // edit under way is left as it is.
    if (m_days.isOpen() && !m_days.isEmpty() && m_days.state() == Dataset::State::Browse)
        m_days.edit();
}

void CalendarMaintenanceWindow::leaveDayType()
{
    // A closing window or a year without days must not be held back by the check, which would
    // otherwise keep the focus in a field the user cannot fill.
    if (isClosing() || m_ui.dayType->isReadOnly())
        return;
    if (!isValidDayType(m_ui.dayType->text())) {
        Messages::error(kMsgDigiteTipoDia);
        m_ui.dayType->setFocus(Qt::OtherFocusReason);
        return;
    }
    // This focus change is what saves: it leads to enterGrid, which posts and applies the day.
    m_ui.grid->setFocus(Qt::OtherFocusReason);
}

void CalendarMaintenanceWindow::enterGrid()
{
    setFixedColour(focusColour());
    if (!m_days.isOpen())
        return;
    // A row being inserted is dropped, since this window only changes existing days.
    if (m_days.state() == Dataset::State::Insert) {
        m_days.cancel();
    } else if (m_days.state() == Dataset::State::Edit) {
        // Only a valid day type is ever written; the field's own check says why.
        if (!isValidDayType(m_days.value(QStringLiteral("TIPODIA")).toString()))
            return;
        m_days.post();
    }
    // Posting only records the change in the dataset; this step sends it to the database. It also
    // picks up a change that an earlier attempt left pending.
    if (m_days.updatesPending()) {
        // A refused change stays pending (the dialog or the message has told the user why).
        try {
            m_days.applyUpdates();
        } catch (const UpdateAborted &) {
            // Returning before loadYear keeps the refused change in the dataset for another
            // attempt.
            return;
        } catch (const Error &e) {
            Messages::error(e.message());
            return;
        }
    }
    loadYear();
    // Reloading loses the current row. After 25/12 is changed from TB to FR, m_date still holds
    // 25/12 and the grid returns to it. On the first showing no date is set yet, so there is no
    // row to look for.
    if (m_date.isValid())
        m_days.locate(QStringLiteral("DATA"), m_date);
}

void CalendarMaintenanceWindow::leaveGrid()
{
    setFixedColour(QColor(128, 170, 213));
    if (m_days.isOpen() && !m_days.isEmpty())
        m_date = m_days.value(QStringLiteral("DATA")).toDateTime();
}

bool CalendarMaintenanceWindow::FormClose()
{
    m_days.close();
    return true;
}

} // namespace zz
