#include "shell/ui/CalendarMaintenanceWindow.h"

#include "data/Calendar.h"
#include "data/ui/DatasetModel.h"
#include "data/ui/FieldBinder.h"
#include "data/Session.h"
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

CalendarMaintenanceWindow::CalendarMaintenanceWindow(Database &company, QWidget *owner) : SystemForm(owner), m_company(company)
{
    setObjectName(QStringLiteral("CALF002"));
    setWindowTitle(QStringLiteral("Manutenção ao Calendário"));
    declareCalendarDataset(QueryCalend, &company, QStringLiteral("WANO"));

    auto *layout = new QVBoxLayout(body());
    DBGrid1 = new QTableView(body());
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->verticalHeader()->setDefaultSectionSize(20);
    DBGrid1->setMinimumSize(360, 300);
    layout->addWidget(DBGrid1, 1);
    m_model = new DatasetModel(QueryCalend, this);
    m_model->setColumns({QStringLiteral("DATA"), QStringLiteral("DIASEM"), QStringLiteral("TIPODIA"), QStringLiteral("SEMANA")});
    m_model->bindView(DBGrid1);

    auto *fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("Tipo de Dia : "), body()), 0, 0);
    Edit_TipoDia = new QLineEdit(body());
    Edit_TipoDia->setObjectName(QStringLiteral("Edit_TipoDia"));
    Edit_TipoDia->setMaxLength(2);
    Edit_TipoDia->setMaximumWidth(60);
    setUpperCase(Edit_TipoDia);
    fields->addWidget(Edit_TipoDia, 0, 1);
    int row = 0;
    for (const char *legend : {"[TB] - Dia Normal de Trabalho", "[FS] - Fim de Semana", "[FR] - Feriado", "[FE] - Férias"})
        fields->addWidget(new QLabel(QString::fromUtf8(legend), body()), row++, 2);
    fields->setColumnStretch(3, 1);
    layout->addLayout(fields);
    m_binder = new FieldBinder(QueryCalend, this);
    m_binder->bind(Edit_TipoDia, QStringLiteral("TIPODIA"));

    auto *buttons = new QHBoxLayout;
    BotAlterar = new QPushButton(QStringLiteral("&Alterar"), body());
    BotAlterar->setObjectName(QStringLiteral("BotAlterar"));
    BotTerminar = new QPushButton(QStringLiteral("&Terminar"), body());
    BotTerminar->setObjectName(QStringLiteral("BotTerminar"));
    for (QPushButton *b : {BotAlterar, BotTerminar}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    connect(BotAlterar, &QPushButton::clicked, this, &CalendarMaintenanceWindow::BotAlterarClick);
    connect(BotTerminar, &QPushButton::clicked, this, [this] { close(); });

    onEnter(Edit_TipoDia, [this] { Edit_TipoDiaEnter(); });
    onExit(Edit_TipoDia, [this] { Edit_TipoDiaExit(); });
    onEnter(DBGrid1, [this] { DBGrid1Enter(); });
    onExit(DBGrid1, [this] { DBGrid1Exit(); });
    setFixedColour(QColor(128, 170, 213));
}

CalendarMaintenanceWindow::~CalendarMaintenanceWindow()
{
    // The grid and the field bindings go before the dataset they show.
    delete m_binder;
    DBGrid1->setModel(nullptr);
    delete m_model;
}

void CalendarMaintenanceWindow::FormShow()
{
    loadYear();
    // The form's own focusing of the grid arrives with the window's activation and
    // applies nothing.
    DBGrid1->setFocus();
}

void CalendarMaintenanceWindow::loadYear()
{
    QueryCalend.setParam(QStringLiteral("WANO"), session().AnoTrabalho);
    QueryCalend.open();
    // A year without days has nothing to change: typing a day type would make a
    // dateless row.
    Edit_TipoDia->setReadOnly(QueryCalend.isEmpty());
}

void CalendarMaintenanceWindow::setFixedColour(const QColor &c)
{
    m_fixedColour = c;
    DBGrid1->setStyleSheet(QStringLiteral("QHeaderView::section { background-color: %1; }").arg(c.name()));
}

void CalendarMaintenanceWindow::BotAlterarClick()
{
    if (!QueryCalend.isOpen() || QueryCalend.isEmpty() || QueryCalend.value(QStringLiteral("ANO")).toString().isEmpty())
        return;
    QueryCalend.edit();
    m_date = QueryCalend.value(QStringLiteral("DATA")).toDateTime();
    Edit_TipoDia->setFocus(Qt::TabFocusReason);
}

void CalendarMaintenanceWindow::Edit_TipoDiaEnter()
{
    if (QueryCalend.isOpen() && !QueryCalend.isEmpty() && QueryCalend.state() == Dataset::State::Browse)
        QueryCalend.edit();
}

void CalendarMaintenanceWindow::Edit_TipoDiaExit()
{
    if (isClosing() || Edit_TipoDia->isReadOnly())
        return;
    if (!isValidDayType(Edit_TipoDia->text())) {
        Messages::error(kMsgDigiteTipoDia);
        Edit_TipoDia->setFocus(Qt::OtherFocusReason);
        return;
    }
    DBGrid1->setFocus(Qt::OtherFocusReason);
}

void CalendarMaintenanceWindow::DBGrid1Enter()
{
    setFixedColour(focusColour());
    if (!QueryCalend.isOpen())
        return;
    if (QueryCalend.state() == Dataset::State::Insert) {
        QueryCalend.cancel();
    } else if (QueryCalend.state() == Dataset::State::Edit) {
        // Only a valid day type is ever written; the field's own check says why.
        if (!isValidDayType(QueryCalend.value(QStringLiteral("TIPODIA")).toString()))
            return;
        QueryCalend.post();
    }
    if (QueryCalend.updatesPending()) {
        // A refused change stays pending (the dialog or the message has told the user why).
        try {
            QueryCalend.applyUpdates();
        } catch (const UpdateAborted &) {
            return;
        } catch (const Error &e) {
            Messages::error(e.message());
            return;
        }
    }
    loadYear();
    if (m_date.isValid())
        QueryCalend.locate(QStringLiteral("DATA"), m_date);
}

void CalendarMaintenanceWindow::DBGrid1Exit()
{
    setFixedColour(QColor(128, 170, 213));
    if (QueryCalend.isOpen() && !QueryCalend.isEmpty())
        m_date = QueryCalend.value(QStringLiteral("DATA")).toDateTime();
}

bool CalendarMaintenanceWindow::FormClose()
{
    QueryCalend.close();
    return true;
}

} // namespace zz
