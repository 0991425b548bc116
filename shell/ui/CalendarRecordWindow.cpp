/*
 * Creates or removes a whole year of the company calendar and shows its days in a grid. The
 * field's text becomes m_year, which selects the days read into m_days; generating and deleting
 * work directly on the database, so each is followed by a fresh load. Progress texts reach the
 * status panel through a callback while the work runs. Entering the grid or closing the window
 * also writes changes still pending in the dataset.
 */
#include "shell/ui/CalendarRecordWindow.h"

#include "data/Calendar.h"
#include "data/Session.h"
#include "data/ui/DatasetModel.h"
#include "platform/FocusMove.h"
#include "platform/Messages.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace zz {

namespace {
// Builds a read-only grid that selects one whole row at a time; the caller places it and binds the
// model.
QTableView *calendarGrid(QWidget *parent)
{
    auto *grid = new QTableView(parent);
    grid->setObjectName(QStringLiteral("DBGrid1"));
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->setDefaultSectionSize(20);
    grid->setMinimumSize(360, 300);
    return grid;
}
} // namespace

CalendarRecordWindow::CalendarRecordWindow(Database &company, QWidget *owner) : SystemForm(owner), m_company(company)
{
    setObjectName(QStringLiteral("CALF001"));
    setWindowTitle(QStringLiteral("Criação do Calendário"));
    // XANO is the query parameter that loadYear fills from m_year.
    declareCalendarDataset(m_days, &company, QStringLiteral("XANO"));

    auto *layout = new QVBoxLayout(body());
    auto *fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("Ano : "), body()), 0, 0);
    m_ui.year = new QLineEdit(body());
    m_ui.year->setObjectName(QStringLiteral("Edit_Ano"));
    m_ui.year->setMaxLength(4);
    m_ui.year->setMaximumWidth(80);
    fields->addWidget(m_ui.year, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("Dia : "), body()), 1, 0);
    m_ui.firstWeekday = new QComboBox(body());
    m_ui.firstWeekday->setObjectName(QStringLiteral("Edit_DiaSem"));
    // The weekday can be typed as well as picked. NoInsert keeps typed text out of the list, and
    // generateYear receives whatever the box shows.
    m_ui.firstWeekday->setEditable(true);
    m_ui.firstWeekday->setInsertPolicy(QComboBox::NoInsert);
    m_ui.firstWeekday->addItems(weekdayNames());
    m_ui.firstWeekday->setCurrentText(QStringLiteral("DOM"));
    fields->addWidget(m_ui.firstWeekday, 1, 1);
    fields->setColumnStretch(2, 1);
    layout->addLayout(fields);

    auto *nav = new QHBoxLayout;
    // The buttons differ only in name, arrow and hint. The hint is read as UTF-8 because of texts
    // such as "Último".
    const auto navButton = [this, nav](const char *name, Qt::ArrowType arrow, const char *hint) {
        auto *b = new QToolButton(body());
        b->setObjectName(QString::fromLatin1(name));
        b->setArrowType(arrow);
        b->setToolTip(QString::fromUtf8(hint));
        nav->addWidget(b);
        return b;
    };
    m_ui.first = navButton("NavFirst", Qt::UpArrow, "Primeiro");
    m_ui.prior = navButton("NavPrior", Qt::LeftArrow, "Anterior");
    m_ui.next = navButton("NavNext", Qt::RightArrow, "Seguinte");
    m_ui.last = navButton("NavLast", Qt::DownArrow, "Último");
    nav->addStretch(1);
    layout->addLayout(nav);
    // Each navigation button first checks that the dataset is open, as there is no row to move to
    // before a year is loaded.
    connect(m_ui.first, &QToolButton::clicked, this, [this] {
        if (m_days.isOpen())
            m_days.first();
    });
    connect(m_ui.prior, &QToolButton::clicked, this, [this] {
        if (m_days.isOpen())
            m_days.prior();
    });
    connect(m_ui.next, &QToolButton::clicked, this, [this] {
        if (m_days.isOpen())
            m_days.next();
    });
    connect(m_ui.last, &QToolButton::clicked, this, [this] {
        if (m_days.isOpen())
            m_days.last();
    });

    m_ui.grid = calendarGrid(body());
    layout->addWidget(m_ui.grid, 1);
    m_model = new DatasetModel(m_days, this);
    m_model->setColumns(
        {QStringLiteral("DATA"), QStringLiteral("DIASEM"), QStringLiteral("TIPODIA"), QStringLiteral("SEMANA")});
    m_model->bindView(m_ui.grid);

    auto *buttons = new QHBoxLayout;
    m_ui.generate = new QPushButton(QStringLiteral("&Iniciar"), body());
    m_ui.generate->setObjectName(QStringLiteral("BotInserir"));
    m_ui.generate->setToolTip(QStringLiteral("Iniciar Processamento"));
    m_ui.deleteYear = new QPushButton(QStringLiteral("Eliminar "), body());
    m_ui.deleteYear->setObjectName(QStringLiteral("BotDeleteTodas"));
    m_ui.deleteYear->setToolTip(QStringLiteral("Eliminar o Ano na Totalidade"));
    m_ui.close = new QPushButton(QStringLiteral("&Terminar"), body());
    m_ui.close->setObjectName(QStringLiteral("BotTerminar"));
    for (QPushButton *b : {m_ui.generate, m_ui.deleteYear, m_ui.close}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    connect(m_ui.generate, &QPushButton::clicked, this, &CalendarRecordWindow::generateYear);
    connect(m_ui.deleteYear, &QPushButton::clicked, this, &CalendarRecordWindow::deleteYear);
    markWayOut(m_ui.close);
    connect(m_ui.close, &QPushButton::clicked, this, [this] { close(); });

    m_ui.statusPanel = addStatusPanel();
    m_ui.statusPanel->setMinimumWidth(320);

    // Focus drives the loading: leaving the year's field reads the typed year, and entering the
    // grid writes what is pending and reads it again.
    onExit(m_ui.year, [this] { loadTypedYear(); });
    onEnter(m_ui.grid, [this] { enterGrid(); });
}

// The model is deleted by hand because its parent would do so only after the member m_days has
// been destroyed.
CalendarRecordWindow::~CalendarRecordWindow()
{
    // The grid and the field bindings go before the dataset they show.
    m_ui.grid->setModel(nullptr);
    delete m_model;
}

void CalendarRecordWindow::FormShow()
{
    // Starts from the session's working year. The field and m_year are set together so that the
    // text shown matches the days loaded.
    m_year = session().AnoTrabalho;
    m_ui.year->setText(m_year);
    loadYear();
    m_ui.grid->setFocus();
}

void CalendarRecordWindow::loadYear()
{
    // The parameter must be in place before the open; each call reads the days again for the
    // current m_year.
    m_days.setParam(QStringLiteral("XANO"), m_year);
    m_days.open();
}

void CalendarRecordWindow::setStatus(const QString &text)
{
    m_ui.statusPanel->setText(text);
    // The generation holds the user-interface thread: paint the text now, so the
    // status visibly follows the days as they are written.
    m_ui.statusPanel->repaint();
}

void CalendarRecordWindow::loadTypedYear()
{
    m_year = m_ui.year->text();
    loadYear();
}

void CalendarRecordWindow::generateYear()
{
    // The year is taken from the field again, so the generation uses the text now shown whether or
    // not leaving the field has loaded it.
    m_year = m_ui.year->text();
    try {
        generateCalendarYear(m_company, m_year, m_ui.firstWeekday->currentText(),
                             [this](const QString &s) { setStatus(s); });
    } catch (const CalendarInputError &e) {
        Messages::error(e.message());
        // The error names the input that was refused, and the focus goes there for correction.
        // This path returns without reading the days again.
        if (e.field() == CalendarInputError::Weekday)
            m_ui.firstWeekday->setFocus();
        else
            m_ui.year->setFocus();
        return;
    } catch (const Error &e) {
        // Nothing of the year was changed: the whole generation rolled back.
        setStatus(QString());
        Messages::error(e.message());
        loadYear();
        return;
    }
    setStatus(QString());
    // The generation wrote through m_company and not through m_days, so the new days appear only
    // after this read.
    loadYear();
    m_ui.grid->setFocus();
}

void CalendarRecordWindow::deleteYear()
{
    // The question comes before any work, and declining leaves both database and grid as they
    // were.
    if (!Messages::confirm(kMsgConfirmaEliminacaoCalendario))
        return;
    try {
        // The year deleted is m_year, as set by the last showing, loading or generation, and not
        // the field's text read afresh.
        deleteCalendarYear(m_company, m_year, [this](const QString &s) { setStatus(s); });
    } catch (const Error &e) {
        Messages::error(e.message());
    }
    // Runs after a failure too, so the grid shows what the database really holds.
    loadYear();
}

void CalendarRecordWindow::enterGrid()
{
    // An aborted update brings no message here, while any other error is shown. Either way the
    // year is read again afterwards, unlike in the maintenance window, where a refused change ends
    // the method.
    try {
        if (m_days.isOpen() && m_days.updatesPending())
            m_days.applyUpdates();
    } catch (const UpdateAborted &) {
    } catch (const Error &e) {
        Messages::error(e.message());
    }
    loadYear();
}

bool CalendarRecordWindow::FormClose()
{
    // Pending changes have to be applied before the dataset is closed. A failed write is reported
    // but does not keep the window open, since the method returns true in every case.
    try {
        if (m_days.isOpen() && m_days.updatesPending())
            m_days.applyUpdates();
    } catch (const UpdateAborted &) {
    } catch (const Error &e) {
        Messages::error(e.message());
    }
    m_days.close();
    return true;
}

} // namespace zz
