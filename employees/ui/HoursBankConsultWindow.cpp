/*
 * Lists the employees of an establishment and employee range and shows, for the row under the
 * cursor, the photo, the movements of a period and the debit and credit totals. Leaving a field
 * drives the window: fieldExit checks the text, stores it in m_selection, and the upper ends of
 * the ranges reopen the employee query. Moving the cursor in that query then reloads the details
 * through showCurrentEmployee, but only once m_attached is set. The map is laid out from the same
 * m_selection, so it covers the last accepted limits and not text still being typed.
 */
#include "employees/ui/HoursBankConsultWindow.h"
#include "employees/store/EmployeeLookupsStore.h"

#include "data/DataModules.h"
#include "data/Database.h"
#include "data/Session.h"
#include "data/UnitDtDatabase.h"
#include "data/ui/DatasetModel.h"
#include "employees/ui/HoursRangePanel.h"
#include "employees/ui/reports/HoursBankConsultReport.h"
#include "platform/DateText.h"
#include "platform/Error.h"
#include "platform/FocusMove.h"
#include "platform/Format.h"
#include "platform/Messages.h"
#include "platform/report/Preview.h"
#include "shell/core/CommandRegistry.h"
#include "shell/jobs/Rights.h"
#include "shell/ui/EmployeePhoto.h"
#include "shell/ui/FieldWatch.h"
#include "shell/ui/TypedInputs.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

namespace zz::employees {

namespace {

// Looked up at each call instead of being kept, so the code follows whatever database the module
// holds at that moment. The pointer must be set before the first use.
Database &company() { return *DTDATABASE().SALARIOS; }

const QString kDateFormat = QStringLiteral("dd/MM/yyyy");

// Builds a read-only grid that selects one whole row at a time. The order of cols is the column
// order; each pair gives the field name and its heading, and the heading is stored in the dataset
// itself. The model belongs to the view and works on ds by reference, so ds must live as long as
// the grid is in use.
QTableView *grid(QWidget *parent, Dataset &ds, const QString &name,
                 const std::vector<std::pair<const char *, const char *>> &cols)
{
    auto *v = new QTableView(parent);
    v->setObjectName(name);
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->setSelectionBehavior(QAbstractItemView::SelectRows);
    v->setSelectionMode(QAbstractItemView::SingleSelection);
    v->verticalHeader()->hide();
    auto *model = new DatasetModel(ds, v);
    QStringList names;
    for (const auto &[f, label] : cols) {
        names << QString::fromLatin1(f);
        ds.setDisplayLabel(QString::fromLatin1(f), QString::fromUtf8(label));
    }
    model->setColumns(names);
    model->bindView(v);
    return v;
}

} // namespace

HoursBankConsultWindow::HoursBankConsultWindow(HoursBankConsultReport *report, QWidget *owner)
    : SystemForm(owner)
    , m_report(report)
{
    setObjectName(QStringLiteral("TSALF039"));
    setWindowTitle(QStringLiteral("Consulta de Funcionários"));
    previewer = [this](const report::PageModel &m) { return report::preview(m, this); };
    // Created before the fields, because the range panel and the date fields register with it as
    // they are built.
    m_watch = new FieldWatch(this);
    m_watch->onEntered([this](QWidget *f) { statusBar()->showMessage(m_rangePanel->hint(f)); });
    // The result of fieldExit is not needed here, since it has already moved the focus itself on a
    // refusal. The cast requires that only line edits are added to this watch.
    m_watch->onLeft([this](QWidget *f) { fieldExit(static_cast<QLineEdit *>(f)); });

    auto *outer = new QHBoxLayout(body());
    auto *left = new QVBoxLayout;
    outer->addLayout(left, 3);
    auto *sel = new QGridLayout;
    left->addLayout(sel);
    // Takes the control by reference, so the new input lands directly in m_ui. The caption goes to
    // the watch together with its field.
    const auto field = [this, sel](QLineEdit *&e, const char *name, const char *captionText, int row, int col) {
        auto *l = new QLabel(QString::fromUtf8(captionText), body());
        l->setAutoFillBackground(true);
        e = new DateInput(body());
        e->setObjectName(QString::fromLatin1(name));
        sel->addWidget(l, row, col);
        sel->addWidget(e, row, col + 1);
        m_watch->add(e, l);
    };
    m_rangePanel = addHoursRange(this, sel, m_watch, []() -> Database & { return company(); });
    // The panel's own fields are copied into m_ui so that fieldExit can recognise them by
    // comparing pointers.
    m_ui.establishmentFrom = m_rangePanel->controls().establishmentFrom;
    m_ui.establishmentTo = m_rangePanel->controls().establishmentTo;
    m_ui.employeeFrom = m_rangePanel->controls().employeeFrom;
    m_ui.employeeTo = m_rangePanel->controls().employeeTo;
    field(m_ui.dateFrom, "Edit_Data1", "Da Data : ", 2, 0);
    field(m_ui.dateTo, "Edit_Data2", "À Data : ", 2, 2);

    m_ui.employeeGrid = grid(body(), m_employees, QStringLiteral("GridFunc"),
                             {{"ESTABEL", "Est.Nº"}, {"CODIGO", "Func. Nº"}, {"NOME", "Nome"}});
    left->addWidget(m_ui.employeeGrid, 1);
    // Until m_attached is set, cursor moves are ignored, so opening the employees at start does
    // not load a photo and movements as well.
    connect(&m_employees, &Dataset::currentChanged, this, [this] {
        if (m_attached)
            showCurrentEmployee();
    });
    m_ui.movementGrid = grid(body(), m_movements, QStringLiteral("GridMov"),
                             {{"DATA", "Data"},
                              {"DESIGNACAO", "Movimento"},
                              {"TIPO", "Tipo"},
                              {"NHORAS", "Horas"},
                              {"NHORAS_SALDO", "Saldo"}});
    left->addWidget(m_ui.movementGrid, 1);
    auto *sums = new QHBoxLayout;
    left->addLayout(sums);
    sums->addWidget(new QLabel(QStringLiteral("Débitos : "), body()));
    m_ui.debits = new QLabel(body());
    m_ui.debits->setObjectName(QStringLiteral("LabelDebitos"));
    sums->addWidget(m_ui.debits);
    sums->addWidget(new QLabel(QStringLiteral("Créditos : "), body()));
    m_ui.credits = new QLabel(body());
    m_ui.credits->setObjectName(QStringLiteral("LabelCreditos"));
    sums->addWidget(m_ui.credits);
    sums->addStretch(1);
    auto *buttons = new QHBoxLayout;
    left->addLayout(buttons);
    m_ui.print = new QPushButton(QStringLiteral("&Mapa"), body());
    m_ui.print->setObjectName(QStringLiteral("BotPrint"));
    m_ui.print->setToolTip(QStringLiteral("Mapa de Movimentos"));
    // Without a focus policy, a click leaves the focus in the current field, so its exit check
    // does not run because of the click.
    m_ui.print->setFocusPolicy(Qt::NoFocus);
    m_ui.close = new QPushButton(QStringLiteral("&Terminar"), body());
    m_ui.close->setObjectName(QStringLiteral("BitTerminar"));
    m_ui.close->setFocusPolicy(Qt::NoFocus);
    buttons->addWidget(m_ui.print);
    buttons->addStretch(1);
    buttons->addWidget(m_ui.close);
    connect(m_ui.print, &QPushButton::clicked, this, &HoursBankConsultWindow::previewMap);
    markWayOut(m_ui.close);
    connect(m_ui.close, &QPushButton::clicked, this, &QDialog::close);

    m_ui.photo = new QLabel(body());
    m_ui.photo->setObjectName(QStringLiteral("Foto"));
    m_ui.photo->setFixedSize(120, 140);
    m_ui.photo->setFrameStyle(QFrame::Box);
    outer->addWidget(m_ui.photo, 0, Qt::AlignTop);
}

HoursBankConsultWindow::~HoursBankConsultWindow() = default;

// Prepares the queries, the starting limits and the photo folder, then fills in the fields. An
// error is shown and the window stays open, with the fields holding whatever m_selection contains
// by then.
void HoursBankConsultWindow::FormShow()
{
    m_ui.photo->clear();
    m_attached = false;
    const Session &s = session();
    try {
        m_employees.setDatabase(&company());
        m_movements.setDatabase(&company());
        m_employees.setSql(employeesInRangeSql());
        m_movements.setSql(hoursPeriodSql());
        // Both ends start at the processing date, so the first period is a single day: with
        // 15/03/2024 as that date, both fields begin at 15/03/2024.
        m_selection.data1 = m_selection.data2 = s.DataProc.date();
        startHoursRange(*m_rangePanel, m_selection);
        reopenEmployees();
        // The consult needs no parameters row; the photos take the folder of the year's row.
        m_photoFolder = yearPhotoFolder(company(), s.AnoTrabalho).toString();
    } catch (const Error &e) {
        Messages::error(e.message());
    }
    showHoursRange(*m_rangePanel, m_selection);
    m_ui.dateFrom->setText(m_selection.data1.toString(kDateFormat));
    m_ui.dateTo->setText(m_selection.data2.toString(kDateFormat));
    // Turned on only after the fields are filled, and before the first one gets the focus, so that
    // entering it is already watched.
    m_watch->setActive(true);
    m_ui.establishmentFrom->setFocus(Qt::OtherFocusReason);
}

void HoursBankConsultWindow::FormActivate()
{
    const RightsFlags r = ReadAcessosUtil(QStringLiteral("Banco de Horas"), QStringLiteral("Consulta de Movimentos"),
                                          {QStringLiteral("IMPRIMIR")});
    // Only the value "S" shows the button. previewMap tests the hidden state again, so calling it
    // directly does not get round the right.
    m_ui.print->setVisible(r.value(QStringLiteral("IMPRIMIR")) == QLatin1String("S"));
}

// The watch and m_attached are switched off before the datasets close. Otherwise the focus and
// cursor changes of closing could run the field checks or reload an employee's details.
void HoursBankConsultWindow::closeEvent(QCloseEvent *e)
{
    m_watch->setActive(false);
    m_attached = false;
    m_employees.close();
    m_movements.close();
    SystemForm::closeEvent(e);
}

// Passes the four range limits to the query and opens it again; errors go to the caller. The
// details are refreshed directly at the end, without relying on the open to report a cursor
// change.
void HoursBankConsultWindow::reopenEmployees()
{
    m_employees.setParam(QStringLiteral("WEstabel1"), m_selection.estabel1);
    m_employees.setParam(QStringLiteral("WEstabel2"), m_selection.estabel2);
    m_employees.setParam(QStringLiteral("WCodigo1"), m_selection.codigo1);
    m_employees.setParam(QStringLiteral("WCodigo2"), m_selection.codigo2);
    m_employees.open();
    if (m_attached)
        showCurrentEmployee();
}

void HoursBankConsultWindow::showCurrentEmployee()
{
    // Old figures go first, so that an empty list or a failed read leaves blanks and not the
    // previous employee's totals.
    m_ui.debits->clear();
    m_ui.credits->clear();
    m_movements.close();
    if (!m_employees.isOpen() || m_employees.isEmpty()) {
        m_ui.photo->clear();
        return;
    }
    const int estabel = m_employees.value(QStringLiteral("ESTABEL")).toInt();
    const int codigo = m_employees.value(QStringLiteral("CODIGO")).toInt();
    try {
        showEmployeePhoto(m_ui.photo, m_photoFolder, m_employees.value(QStringLiteral("NOMEFOTO")).toString());
        m_movements.setParam(QStringLiteral("WEstabel"), estabel);
        m_movements.setParam(QStringLiteral("WCodigo"), codigo);
        // The parameters are date-times, so each date is sent at midnight: 31/03/2024 goes in as
        // 31/03/2024 00:00.
        m_movements.setParam(QStringLiteral("WData1"), QDateTime(m_selection.data1, QTime(0, 0)));
        m_movements.setParam(QStringLiteral("WData2"), QDateTime(m_selection.data2, QTime(0, 0)));
        m_movements.open();
        m_movements.last();
        // Asked by establishment and employee only, without the two dates, so these totals need
        // not equal the sum of the rows in the grid.
        const HoursTotals t = hoursTotals(company(), estabel, codigo);
        m_ui.debits->setText(Format::plain(t.debit));
        m_ui.credits->setText(Format::plain(t.credit));
    } catch (const Error &e) {
        Messages::error(e.message());
    }
}

// Stores a value in m_selection only after it has passed its check, so a refused field leaves the
// last good limit in force. The start date is only stored; the query is reopened on leaving the
// end date or the upper end of a range.
bool HoursBankConsultWindow::fieldExit(QLineEdit *field)
{
    if (field == m_ui.dateFrom || field == m_ui.dateTo) {
        if (DateText::isBlank(field->text())) {
            m_watch->refocus(field);
            return false;
        }
        // Unreadable text becomes a null date, which the validity test below turns into a refusal.
        const QDate d = DateText::toDate(field->text()).value_or(QDate());
        if (!d.isValid()) {
            m_watch->refuse(field, DateText::notADate(field->text()));
            return false;
        }
        if (field == m_ui.dateFrom) {
            m_selection.data1 = d;
            return true;
        }
        // The order is checked here, on leaving the end date, and the focus goes back to the start
        // date. From 10/03/2024 to 05/03/2024 is refused and the earlier end date is kept; two
        // equal dates pass as a one-day period.
        if (d < m_selection.data1) {
            m_watch->refuse(m_ui.dateFrom, QStringLiteral("Limite de Datas Inválido !!!"));
            return false;
        }
        m_selection.data2 = d;
        reopenEmployees();
        return true;
    }
    if (!checkHoursRange(*m_rangePanel, field, m_selection))
        return false;
    if (field == m_ui.establishmentTo || field == m_ui.employeeTo) {
        try {
            // Leaving the upper establishment turns the details on, and they stay on until the
            // window closes or is shown again. It is set before the reopen so that the first
            // employee's details appear at once.
            m_attached = m_attached || field == m_ui.establishmentTo;
            reopenEmployees();
        } catch (const Error &e) {
            Messages::error(e.message());
            return false;
        }
    }
    return true;
}

void HoursBankConsultWindow::previewMap()
{
    if (m_ui.print->isHidden())
        return;
    try {
        const report::PageModel m =
            layoutHoursMap(company(), m_selection, session().TextoRodape, session().EmpNomActual);
        // The preview can be replaced from outside. Calling an empty std::function would throw
        // bad_function_call, so it is tested first.
        if (previewer)
            previewer(m);
    } catch (const Error &e) {
        Messages::error(e.message());
    }
}

void registerHoursConsultCommand()
{
    CommandRegistry::instance().add(QStringLiteral("FUNC009"), [](QWidget *owner) {
        HoursBankConsultReport *report = nullptr;
        // The report has to be created before the window, because the second function reads the
        // pointer that the first one fills in. Both capture the local variable by reference, so
        // they must run before this command returns.
        runCommandForms(owner, {[&report]() -> QObject * { return report = new HoursBankConsultReport; }},
                        [&report](QWidget *o) -> QDialog * { return new HoursBankConsultWindow(report, o); });
    });
}

} // namespace zz::employees
