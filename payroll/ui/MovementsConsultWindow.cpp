/*
 * Narrows the employees by dates, number ranges and text patterns, then browses one employee's
 * movements and the day rows of one movement. Data runs down a chain: fieldLeft stores a checked
 * value in m_selection, loadEmployees fills the first grid, employeeChanged the second and
 * movementChanged the third. Row numbers tie the grids to m_employees and m_movements, so list and
 * grid have to be filled together. FieldWatch is switched off while FormShow fills the fields and
 * again on closing. printListing hands the same selection to the report.
 */
#include "payroll/ui/MovementsConsultWindow.h"
#include "data/ui/GridColumns.h"

#include "data/DataModules.h"
#include "data/Database.h"
#include "data/Session.h"
#include "data/UnitDtDatabase.h"
#include "payroll/store/PayrollLookupsStore.h"
#include "payroll/store/ReceiptRunStore.h"
#include "payroll/ui/reports/MovementsReport.h"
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
#include "shell/ui/LookupDialog.h"
#include "shell/ui/RangePanel.h"
#include "shell/ui/TypedInputs.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace zz {

using namespace payroll;

namespace {
const QString kDateFormat = QStringLiteral("dd/MM/yyyy");

// Builds an empty read-only grid. Whole rows are selected one at a time, so the current row alone
// names the record.
QTableWidget *makeGrid(QWidget *parent, const QString &name, const QStringList &headers)
{
    auto *g = new QTableWidget(0, static_cast<int>(headers.size()), parent);
    g->setObjectName(name);
    g->setHorizontalHeaderLabels(headers);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->hide();
    fitGridColumns(g);
    return g;
}

// Replaces the rows of a grid without emitting its signals, so currentCellChanged does not start a
// handler halfway through a refill. The caller therefore has to call the handler of the next level
// itself. Cells beyond the column count are dropped, and a short row leaves its last cells empty.
void fillGrid(QTableWidget *g, const QList<QStringList> &rows)
{
    const QSignalBlocker block(g);
    g->clearContents();
    g->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows.at(r).size() && c < g->columnCount(); ++c)
            g->setItem(r, c, new QTableWidgetItem(rows.at(r).at(c)));
}

QString plain(double v) { return Format::plain(v); }
} // namespace

// Builds and connects the controls; the employees are loaded later, by FormShow. Both references
// are kept, so the database and the report must outlive the window.
MovementsConsultWindow::MovementsConsultWindow(Database &company, MovementsReport &report, QWidget *owner)
    : SystemForm(owner)
    , m_company(company)
    , m_report(report)
{
    setObjectName(QStringLiteral("TSALF041"));
    setWindowTitle(QStringLiteral("Consulta de Movimentos"));
    // Must exist before the first addField call, which registers its edit here.
    m_watch = new FieldWatch(this);
    m_watch->onLeft([this](QWidget *f) { fieldLeft(static_cast<QLineEdit *>(f)); });
    m_preview = [this](const report::PageModel &m) { report::preview(m, this); };

    auto *outer = new QVBoxLayout(body());
    auto *top = new QHBoxLayout;
    outer->addLayout(top);
    auto *grid = new QGridLayout;
    top->addLayout(grid, 1);
    m_ui.dateFrom = addField(body(), grid, 0, 0, QStringLiteral("Data de : "), QStringLiteral("Edit_DataProc1"), 90);
    m_ui.dateTo = addField(body(), grid, 0, 2, QString(), QStringLiteral("Edit_DataProc2"), 90);
    m_ui.establishmentFrom =
        addField(body(), grid, 1, 0, QStringLiteral("Estab.de : "), QStringLiteral("Edit_Estabel1"), 90);
    m_ui.establishmentTo = addField(body(), grid, 1, 2, QString(), QStringLiteral("Edit_Estabel2"), 90);
    m_ui.employeeFrom = addField(body(), grid, 2, 0, QStringLiteral("Func de : "), QStringLiteral("Edit_Codigo1"), 90);
    m_ui.employeeTo = addField(body(), grid, 2, 2, QString(), QStringLiteral("Edit_Codigo2"), 90);
    m_ui.employeeType =
        addField(body(), grid, 0, 4, QStringLiteral("Tipo Func. : "), QStringLiteral("Edit_TipoFunc"), 40);
    m_ui.companySituation =
        addField(body(), grid, 1, 4, QStringLiteral("Atividade : "), QStringLiteral("Edit_SitEmpr"), 40);
    m_ui.maritalStatus =
        addField(body(), grid, 2, 4, QStringLiteral("Estado Civil : "), QStringLiteral("Edit_EstadoCivil"), 40);
    m_ui.sex = addField(body(), grid, 3, 4, QStringLiteral("Sexo : "), QStringLiteral("Edit_Sexo"), 40);
    m_ui.name = addField(body(), grid, 3, 0, QStringLiteral("Nome? : "), QStringLiteral("Edit_Nome"), 150);
    m_ui.category =
        addField(body(), grid, 4, 0, QStringLiteral("Cat. Profis.? : "), QStringLiteral("Edit_CatProf"), 150);
    m_ui.profession =
        addField(body(), grid, 4, 4, QStringLiteral("Profissão? : "), QStringLiteral("Edit_Profissao"), 150);
    for (QLineEdit *e : {m_ui.employeeType, m_ui.companySituation, m_ui.maritalStatus, m_ui.sex})
        setUpperCase(e);
    RangePanel::addEmployeeLookups(this, m_company, m_ui.employeeFrom, QStringLiteral("Procurar ..."));
    RangePanel::addEmployeeLookups(this, m_company, m_ui.employeeTo, QStringLiteral("Procurar ..."));

    auto *order = new QGroupBox(QStringLiteral("Tipo de Ordenação"), body());
    auto *orderLayout = new QVBoxLayout(order);
    m_ui.byNumber = new QRadioButton(QStringLiteral("Numérica"), order);
    m_ui.byNumber->setObjectName(QStringLiteral("OrdemNumerica"));
    m_ui.byName = new QRadioButton(QStringLiteral("Alfabética"), order);
    m_ui.byName->setObjectName(QStringLiteral("OrdemAlfabetica"));
    m_ui.byNumber->setChecked(true);
    orderLayout->addWidget(m_ui.byNumber);
    orderLayout->addWidget(m_ui.byName);
    top->addWidget(order);
    m_ui.detail = new QCheckBox(QStringLiteral("Análise Detalhada?"), body());
    m_ui.detail->setObjectName(QStringLiteral("CheckDetalhe"));
    top->addWidget(m_ui.detail);
    m_ui.photo = new QLabel(body());
    m_ui.photo->setObjectName(QStringLiteral("Foto"));
    m_ui.photo->setFixedSize(120, 150);
    m_ui.photo->setFrameShape(QFrame::Box);
    top->addWidget(m_ui.photo);

    m_ui.employees =
        makeGrid(body(), QStringLiteral("DbGrid1"),
                 {QStringLiteral("Act?"), QStringLiteral("T"), QStringLiteral("Est.Nº"), QStringLiteral("Func. Nº"),
                  QStringLiteral("Nome do Funcionário"), QStringLiteral("Est.Civ."), QStringLiteral("Sexo"),
                  QStringLiteral("Profissão"), QStringLiteral("Categoria Profissional")});
    outer->addWidget(m_ui.employees, 2);
    auto *nav = new QHBoxLayout;
    const std::pair<const char *, const char *> moves[] = {
        {"|<", "Primeiro Registo"}, {"<", "Registo Anterior"}, {">", "Próximo Registo"}, {">|", "Último Registo"}};
    for (int i = 0; i < 4; ++i) {
        auto *b = new QToolButton(body());
        b->setText(QString::fromUtf8(moves[i].first));
        b->setToolTip(QString::fromUtf8(moves[i].second));
        // Keeps the focus where it was, so moving through the list does not count as leaving a
        // field.
        b->setFocusPolicy(Qt::NoFocus);
        nav->addWidget(b);
        connect(b, &QToolButton::clicked, this, [this, i] {
            const int n = m_ui.employees->rowCount();
            if (n == 0)
                return;
            const int cur = m_ui.employees->currentRow();
            // The two middle moves stop at the ends: with 5 rows, Next from row 4 gives min(4, 5)
            // = 4 and Previous from row 0 gives max(0, -1) = 0. With no current row cur is -1, and
            // both land on row 0.
            const int to = i == 0 ? 0 : i == 1 ? std::max(0, cur - 1) : i == 2 ? std::min(n - 1, cur + 1) : n - 1;
            m_ui.employees->setCurrentCell(to, 0);
        });
    }
    nav->addStretch(1);
    outer->addLayout(nav);
    auto *lower = new QHBoxLayout;
    m_ui.movements =
        makeGrid(body(), QStringLiteral("DbGrid2"),
                 {QStringLiteral("DATAPROC"), QStringLiteral("TRSNRO"), QStringLiteral("DESCRED"),
                  QStringLiteral("CALCULO"), QStringLiteral("T"), QStringLiteral("C"), QStringLiteral("I"),
                  QStringLiteral("S"), QStringLiteral("Horas"), QStringLiteral("Dias"), QStringLiteral("( % )"),
                  QStringLiteral("Qtd."), QStringLiteral("VALOR"), QStringLiteral("P"), QStringLiteral("M")});
    m_ui.dayRows =
        makeGrid(body(), QStringLiteral("DbGrid3"),
                 {QStringLiteral("Dia"), QStringLiteral("Nº Horas"), QStringLiteral("Dias"), QStringLiteral("Quant.")});
    lower->addWidget(m_ui.movements, 3);
    lower->addWidget(m_ui.dayRows, 1);
    outer->addLayout(lower, 2);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_ui.print = new QPushButton(QStringLiteral("&Imprimir"), body());
    m_ui.print->setObjectName(QStringLiteral("BitPrint"));
    m_ui.close = new QPushButton(QStringLiteral("&Terminar"), body());
    m_ui.close->setObjectName(QStringLiteral("BitTerminar"));
    buttons->addWidget(m_ui.print);
    buttons->addWidget(m_ui.close);
    outer->addLayout(buttons);

    // The signal also comes when just the column changes; comparing the rows avoids reading the
    // same movements again.
    connect(m_ui.employees, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous, int) {
        if (row != previous)
            employeeChanged();
    });
    connect(m_ui.movements, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous, int) {
        if (row != previous)
            movementChanged();
    });
    // Choosing one radio button raises toggled on both, on for one and off for the other, so
    // testing the flag gives a single load. The watch is inactive while FormShow resets the
    // choice, and FormShow loads the list itself.
    connect(m_ui.byNumber, &QRadioButton::toggled, this, [this](bool on) {
        if (on && m_watch->active())
            loadEmployees();
    });
    connect(m_ui.byName, &QRadioButton::toggled, this, [this](bool on) {
        if (on && m_watch->active())
            loadEmployees();
    });
    connect(m_ui.print, &QPushButton::clicked, this, &MovementsConsultWindow::printListing);
    markWayOut(m_ui.close);
    connect(m_ui.close, &QPushButton::clicked, this, &MovementsConsultWindow::closeWindow);
    resize(1000, 680);
}

MovementsConsultWindow::~MovementsConsultWindow() = default;

// Creates one edit, registers it with the watch and places it in the grid, so that leaving it ends
// up in fieldLeft. The object name decides the class of the edit: renaming a date field would turn
// it into a plain one.
QLineEdit *MovementsConsultWindow::addField(QWidget *parent, QGridLayout *grid, int row, int column,
                                            const QString &caption, const QString &name, int width)
{
    // The two processing dates take the shared date input.
    QLineEdit *edit = name.startsWith(QLatin1String("Edit_DataProc")) ? new DateInput(parent) : new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setMaximumWidth(width);
    // An empty caption adds no label, yet the edit still goes one column to the right: dateTo,
    // given column 2, lands in column 3, on the row of dateFrom in column 1.
    if (!caption.isEmpty()) {
        auto *label = new QLabel(caption, parent);
        label->setBuddy(edit);
        grid->addWidget(label, row, column);
    }
    grid->addWidget(edit, row, column + 1);
    m_watch->add(edit);
    return edit;
}

// Resets the selection and the fields, then loads the list once. The watch stays inactive until
// the end, so setting the order starts no extra load. An Error is shown, after which the watch and
// the focus are still set.
void MovementsConsultWindow::FormShow()
{
    m_watch->setActive(false);
    const Session &s = session();
    const RightsFlags rights = ReadAcessosUtil(QStringLiteral("Processamentos"),
                                               QStringLiteral("Consulta de Movimentos"), {QStringLiteral("IMPRIMIR")});
    m_ui.print->setVisible(rights.value(QStringLiteral("IMPRIMIR")) == QLatin1String("S"));

    m_selection = MovementSelection{};
    m_selection.date1 = s.DataProc.date();
    m_selection.date2 = s.DataProc.date();
    m_ui.dateFrom->setText(m_selection.date1.toString(kDateFormat));
    m_ui.dateTo->setText(m_selection.date2.toString(kDateFormat));
    m_ui.establishmentFrom->setText(QString::number(m_selection.estabel1));
    m_ui.establishmentTo->setText(QString::number(m_selection.estabel2));
    m_ui.employeeFrom->setText(QString::number(m_selection.codigo1));
    m_ui.employeeTo->setText(QString::number(m_selection.codigo2));
    for (QLineEdit *e : {m_ui.employeeType, m_ui.companySituation, m_ui.maritalStatus, m_ui.sex, m_ui.name,
                         m_ui.category, m_ui.profession})
        e->setText(QStringLiteral("%"));
    m_ui.byNumber->setChecked(true);
    m_ui.detail->setChecked(false);

    // The year's parameters only give the photo folder; without them the session's.
    m_photoFolder = s.PathFoto;
    try {
        const QVariant path = yearPhotoFolder(m_company, s.AnoTrabalho);
        if (path.isValid() && !path.isNull())
            m_photoFolder = path.toString();
        loadEmployees();
    } catch (const Error &e) {
        Messages::error(e.message());
    }
    m_watch->setActive(true);
    m_ui.dateFrom->setFocus(Qt::OtherFocusReason);
}

void MovementsConsultWindow::closeEvent(QCloseEvent *e)
{
    // Off before the base class closes the window, so that losing the focus then does not check a
    // field or reload the list.
    m_watch->setActive(false);
    SystemForm::closeEvent(e);
}

// Checks the text of the field being left, stores it in m_selection and reloads the list. A
// refused value brings the focus back, and the list stays as it was. The pattern fields are not
// stored here, as loadEmployees reads them from the edits.
void MovementsConsultWindow::fieldLeft(QLineEdit *field)
{
    const QString text = field->text().trimmed();
    if (field == m_ui.dateFrom || field == m_ui.dateTo) {
        // Text that cannot be read becomes an invalid QDate, which the next test refuses before it
        // can reach m_selection.
        const QDate d = DateText::toDate(field->text()).value_or(QDate());
        if (!d.isValid()) {
            Messages::error(DateText::notADate(field->text()));
            return m_watch->refocus(field);
        }
        if (field == m_ui.dateFrom) {
            m_selection.date1 = d;
        } else {
            m_selection.date2 = d;
            // The two dates are compared when the end date is left, and a refusal sends the user
            // to the start date.
            const QString refused = checkMovementDates(m_selection.date1, d);
            if (!refused.isEmpty()) {
                Messages::error(refused);
                return m_watch->refocus(m_ui.dateFrom);
            }
        }
        return loadEmployees();
    }
    const bool estab = field == m_ui.establishmentFrom || field == m_ui.establishmentTo;
    if (estab || field == m_ui.employeeFrom || field == m_ui.employeeTo) {
        // An empty number is not reported; the focus just returns to the field.
        if (text.isEmpty())
            return m_watch->refocus(field);
        bool ok = false;
        const int n = text.toInt(&ok);
        if (!ok) {
            Messages::error(QStringLiteral("'%1' não é um número inteiro válido").arg(text));
            return m_watch->refocus(field);
        }
        // Picks the member that belongs to the edit, so one path converts and checks the four
        // limits. The last case is employeeTo, the one left over after the test above.
        int &target = field == m_ui.establishmentFrom ? m_selection.estabel1
                      : field == m_ui.establishmentTo ? m_selection.estabel2
                      : field == m_ui.employeeFrom    ? m_selection.codigo1
                                                      : m_selection.codigo2;
        target = n;
        const QString refused = estab ? checkEstablishmentLimits(m_selection.estabel1, m_selection.estabel2)
                                      : checkEmployeeLimits(m_selection.codigo1, m_selection.codigo2);
        if (!refused.isEmpty()) {
            Messages::error(refused);
            return m_watch->refocus(estab ? m_ui.establishmentFrom : m_ui.employeeFrom);
        }
        return loadEmployees();
    }
    // A pattern field.
    if (text.isEmpty())
        field->setText(QStringLiteral("%"));
    loadEmployees();
}

// Takes the patterns and the order from the controls, reads the employees and refills the whole
// chain of grids. The dates and number limits are not read from their fields; they are already in
// m_selection, put there by fieldLeft or FormShow.
void MovementsConsultWindow::loadEmployees()
{
    // fieldLeft repairs just the field being left, while a change of order or a direct call gets
    // here without it, so blank patterns are filled here as well.
    for (QLineEdit *e : {m_ui.employeeType, m_ui.companySituation, m_ui.maritalStatus, m_ui.sex, m_ui.name,
                         m_ui.category, m_ui.profession}) {
        if (e->text().trimmed().isEmpty())
            e->setText(QStringLiteral("%"));
    }
    m_selection.tipoFunc = m_ui.employeeType->text();
    m_selection.sitEmpr = m_ui.companySituation->text();
    m_selection.estadoCivil = m_ui.maritalStatus->text();
    m_selection.sexo = m_ui.sex->text();
    m_selection.nome = m_ui.name->text();
    m_selection.catProf = m_ui.category->text();
    m_selection.profissao = m_ui.profession->text();
    m_selection.byName = m_ui.byName->isChecked();
    m_selection = normalised(m_selection);

    // Row r of the grid shows m_employees[r], and employeeChanged relies on it. Sorting the table
    // widget by itself would break the link; the order has to come with the list.
    m_employees = consultEmployees(m_company, m_selection);
    QList<QStringList> rows;
    rows.reserve(m_employees.size());
    for (const ConsultEmployee &e : m_employees)
        rows << QStringList{e.actual,
                            e.tipoFunc,
                            QString::number(e.estabel),
                            QString::number(e.codigo),
                            e.sigla,
                            e.estadoCivil,
                            e.sexo,
                            e.profiss,
                            e.catProf};
    fillGrid(m_ui.employees, rows);
    // The signal is blocked so that the call below is the single load, whether or not the current
    // row changes.
    if (!m_employees.isEmpty()) {
        const QSignalBlocker block(m_ui.employees);
        m_ui.employees->setCurrentCell(0, 0);
    }
    // Needed for an empty list too, to clear the photo, movements and day rows of the previous
    // selection.
    employeeChanged();
}

// Shows the photo and the movements of the current employee, then passes on to the day rows.
// currentRow() is -1 for an empty grid, and the range test turns that into no photo and an empty
// list.
void MovementsConsultWindow::employeeChanged()
{
    const int row = m_ui.employees->currentRow();
    m_movements.clear();
    if (row < 0 || row >= m_employees.size()) {
        m_ui.photo->clear();
    } else {
        const ConsultEmployee &e = m_employees.at(row);
        showEmployeePhoto(m_ui.photo, m_photoFolder, e.nomeFoto);
        m_movements = movementsInRange(m_company, m_selection.date1, m_selection.date2, e.estabel, e.codigo);
    }
    QList<QStringList> rows;
    // The values follow the header order given to makeGrid, so a new column has to be added at the
    // same place in both.
    for (const MovementRow &m : m_movements)
        rows << QStringList{Format::date(m.key.date),
                            QString::number(m.key.trsnro),
                            m.descred,
                            QString::number(m.calculo),
                            m.tipo,
                            m.caixa,
                            m.irs,
                            m.sindicato,
                            plain(m.horas),
                            plain(m.dias),
                            plain(m.perc),
                            plain(m.qtd),
                            Format::money(m.valor),
                            m.processado,
                            m.tipMov};
    fillGrid(m_ui.movements, rows);
    if (!m_movements.isEmpty()) {
        const QSignalBlocker block(m_ui.movements);
        m_ui.movements->setCurrentCell(0, 0);
    }
    movementChanged();
}

// Lists the day rows of the current movement. Without a valid row the list stays empty, and
// filling the grid with it wipes the rows shown before.
void MovementsConsultWindow::movementChanged()
{
    const int row = m_ui.movements->currentRow();
    QList<QStringList> rows;
    if (row >= 0 && row < m_movements.size()) {
        for (const DayRow &d : dayRows(m_company, m_movements.at(row).key))
            rows << QStringList{QString::number(d.dia), plain(d.horas), plain(d.dias), plain(d.qtd)};
    }
    fillGrid(m_ui.dayRows, rows);
}

void MovementsConsultWindow::printListing()
{
    // A copy, so the detail choice reaches the report without changing m_selection.
    MovementSelection s = m_selection;
    s.detail = m_ui.detail->isChecked();
    try {
        const report::PageModel model = m_report.layout(m_company, s);
        m_preview(model);
        // Reads the selected employee's movements again once the preview call returns, which puts
        // the movement grid back on its first row. Inside the try, so an Error from this read is
        // shown too.
        employeeChanged();
    } catch (const Error &e) {
        Messages::error(e.message());
    }
}

void MovementsConsultWindow::closeWindow() { close(); }

namespace payroll {

void registerMovementConsultCommands()
{
    CommandRegistry::instance().add(QStringLiteral("PROC003"), [](QWidget *owner) {
        // This shared cell carries the report from the first lambda, which creates it, to the
        // second, which dereferences it, so the first has to run before the second. The shared_ptr
        // frees the cell and not the report itself.
        auto report = std::make_shared<MovementsReport *>(nullptr);
        runCommandForms(owner, {[report]() -> QObject * { return *report = new MovementsReport; }},
                        [report](QWidget *o) -> QDialog * {
                            try {
                                return new MovementsConsultWindow(*DTDATABASE().SALARIOS, **report, o);
                            } catch (const Error &e) {
                                Messages::error(e.message());
                                return nullptr;
                            }
                        });
    });
}

} // namespace payroll

} // namespace zz
