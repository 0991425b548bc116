#include "shell/ui/CalendarRecordWindow.h"

#include "data/Calendar.h"
#include "data/ui/DatasetModel.h"
#include "data/Session.h"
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
    declareCalendarDataset(QueryCalend, &company, QStringLiteral("XANO"));

    auto *layout = new QVBoxLayout(body());
    auto *fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("Ano : "), body()), 0, 0);
    Edit_Ano = new QLineEdit(body());
    Edit_Ano->setObjectName(QStringLiteral("Edit_Ano"));
    Edit_Ano->setMaxLength(4);
    Edit_Ano->setMaximumWidth(80);
    fields->addWidget(Edit_Ano, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("Dia : "), body()), 1, 0);
    Edit_DiaSem = new QComboBox(body());
    Edit_DiaSem->setObjectName(QStringLiteral("Edit_DiaSem"));
    Edit_DiaSem->setEditable(true);
    Edit_DiaSem->setInsertPolicy(QComboBox::NoInsert);
    Edit_DiaSem->addItems(weekdayNames());
    Edit_DiaSem->setCurrentText(QStringLiteral("DOM"));
    fields->addWidget(Edit_DiaSem, 1, 1);
    fields->setColumnStretch(2, 1);
    layout->addLayout(fields);

    auto *nav = new QHBoxLayout;
    const auto navButton = [this, nav](const char *name, Qt::ArrowType arrow, const char *hint) {
        auto *b = new QToolButton(body());
        b->setObjectName(QString::fromLatin1(name));
        b->setArrowType(arrow);
        b->setToolTip(QString::fromUtf8(hint));
        nav->addWidget(b);
        return b;
    };
    NavFirst = navButton("NavFirst", Qt::UpArrow, "Primeiro");
    NavPrior = navButton("NavPrior", Qt::LeftArrow, "Anterior");
    NavNext = navButton("NavNext", Qt::RightArrow, "Seguinte");
    NavLast = navButton("NavLast", Qt::DownArrow, "Último");
    nav->addStretch(1);
    layout->addLayout(nav);
    connect(NavFirst, &QToolButton::clicked, this, [this] { if (QueryCalend.isOpen()) QueryCalend.first(); });
    connect(NavPrior, &QToolButton::clicked, this, [this] { if (QueryCalend.isOpen()) QueryCalend.prior(); });
    connect(NavNext, &QToolButton::clicked, this, [this] { if (QueryCalend.isOpen()) QueryCalend.next(); });
    connect(NavLast, &QToolButton::clicked, this, [this] { if (QueryCalend.isOpen()) QueryCalend.last(); });

    DBGrid1 = calendarGrid(body());
    layout->addWidget(DBGrid1, 1);
    m_model = new DatasetModel(QueryCalend, this);
    m_model->setColumns({QStringLiteral("DATA"), QStringLiteral("DIASEM"), QStringLiteral("TIPODIA"), QStringLiteral("SEMANA")});
    m_model->bindView(DBGrid1);

    auto *buttons = new QHBoxLayout;
    BotInserir = new QPushButton(QStringLiteral("&Iniciar"), body());
    BotInserir->setObjectName(QStringLiteral("BotInserir"));
    BotInserir->setToolTip(QStringLiteral("Iniciar Processamento"));
    BotDeleteTodas = new QPushButton(QStringLiteral("Eliminar "), body());
    BotDeleteTodas->setObjectName(QStringLiteral("BotDeleteTodas"));
    BotDeleteTodas->setToolTip(QStringLiteral("Eliminar o Ano na Totalidade"));
    BotTerminar = new QPushButton(QStringLiteral("&Terminar"), body());
    BotTerminar->setObjectName(QStringLiteral("BotTerminar"));
    for (QPushButton *b : {BotInserir, BotDeleteTodas, BotTerminar}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    connect(BotInserir, &QPushButton::clicked, this, &CalendarRecordWindow::BotInserirClick);
    connect(BotDeleteTodas, &QPushButton::clicked, this, &CalendarRecordWindow::BotDeleteTodasClick);
    connect(BotTerminar, &QPushButton::clicked, this, [this] { close(); });

    StatusPanel0 = addStatusPanel();
    StatusPanel0->setMinimumWidth(320);

    onExit(Edit_Ano, [this] { Edit_AnoExit(); });
    onEnter(DBGrid1, [this] { DBGrid1Enter(); });
}

CalendarRecordWindow::~CalendarRecordWindow()
{
    // The grid and the field bindings go before the dataset they show.
    DBGrid1->setModel(nullptr);
    delete m_model;
}

void CalendarRecordWindow::FormShow()
{
    m_year = session().AnoTrabalho;
    Edit_Ano->setText(m_year);
    loadYear();
    DBGrid1->setFocus();
}

void CalendarRecordWindow::loadYear()
{
    QueryCalend.setParam(QStringLiteral("XANO"), m_year);
    QueryCalend.open();
}

void CalendarRecordWindow::setStatus(const QString &text)
{
    StatusPanel0->setText(text);
    // The generation holds the user-interface thread: paint the text now, so the
    // status visibly follows the days as they are written.
    StatusPanel0->repaint();
}

void CalendarRecordWindow::Edit_AnoExit()
{
    m_year = Edit_Ano->text();
    loadYear();
}

void CalendarRecordWindow::BotInserirClick()
{
    m_year = Edit_Ano->text();
    try {
        generateCalendarYear(m_company, m_year, Edit_DiaSem->currentText(), [this](const QString &s) { setStatus(s); });
    } catch (const CalendarInputError &e) {
        Messages::error(e.message());
        if (e.field() == CalendarInputError::Weekday)
            Edit_DiaSem->setFocus();
        else
            Edit_Ano->setFocus();
        return;
    } catch (const Error &e) {
        // Nothing of the year was changed: the whole generation rolled back.
        setStatus(QString());
        Messages::error(e.message());
        loadYear();
        return;
    }
    setStatus(QString());
    loadYear();
    DBGrid1->setFocus();
}

void CalendarRecordWindow::BotDeleteTodasClick()
{
    if (!Messages::confirm(kMsgConfirmaEliminacaoCalendario))
        return;
    try {
        deleteCalendarYear(m_company, m_year, [this](const QString &s) { setStatus(s); });
    } catch (const Error &e) {
        Messages::error(e.message());
    }
    loadYear();
}

void CalendarRecordWindow::DBGrid1Enter()
{
    try {
        if (QueryCalend.isOpen() && QueryCalend.updatesPending())
            QueryCalend.applyUpdates();
    } catch (const UpdateAborted &) {
    } catch (const Error &e) {
        Messages::error(e.message());
    }
    loadYear();
}

bool CalendarRecordWindow::FormClose()
{
    try {
        if (QueryCalend.isOpen() && QueryCalend.updatesPending())
            QueryCalend.applyUpdates();
    } catch (const UpdateAborted &) {
    } catch (const Error &e) {
        Messages::error(e.message());
    }
    QueryCalend.close();
    return true;
}

} // namespace zz
