/*
 * Shows closed payroll receipts for a span of months, establishments and employees in a read-only
 * grid, with the photo of the employee on the current row, and previews a printed listing of the
 * same span. Leaving a field copies its value into m_selection, and leaving an upper bound also
 * runs the query again. The query result lives in m_receipts, which the grid model reads by
 * reference, so each change to that list is followed by a model reset. Printing works from
 * m_selection rather than from the grid rows, then rebuilds the browse and returns to the row that
 * was current.
 */
#include "payroll/ui/ReceiptsListingWindow.h"

#include "data/DataModules.h"
#include "data/Database.h"
#include "data/Session.h"
#include "data/UnitDtDatabase.h"
#include "payroll/store/PayrollLookupsStore.h"
#include "payroll/store/ReceiptRunStore.h"
#include "payroll/ui/reports/ReceiptsListingReport.h"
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

#include <QAbstractTableModel>
#include <QAction>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>
#include <optional>

namespace zz {

using namespace payroll;

namespace {

// The browse: a read-only view of the receipts the window holds.
class ReceiptBrowseModel : public QAbstractTableModel
{
public:
    // Keeps a reference to the caller's list, not a copy, so the list object must stay in place
    // while the model is in use; replacing its contents is fine as long as reset() follows.
    ReceiptBrowseModel(const QList<ReceiptListLine> &rows, QObject *parent) : QAbstractTableModel(parent), m_rows(rows)
    {
    }

    // Tells the view to drop what it knows and read the list again. The reset also invalidates the
    // view's current index, which is why callers choose a row afterwards.
    void reset()
    {
        beginResetModel();
        endResetModel();
    }
    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        // A valid parent is a cell, and cells of a flat table have no children, so they report
        // zero rows.
        return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
    }
    // The 13 here must agree with the titles array, the bound in headerData and the cases in
    // data(); a new column has to be added in all four places.
    int columnCount(const QModelIndex &parent = QModelIndex()) const override { return parent.isValid() ? 0 : 13; }
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        static const char *const titles[] = {"TF",         "Est.Nº",      "Func.Nº",    "Abonos",     "Descontos",
                                             "Val.Faltas", "Outr.Deduç.", "Val.IVA",    "Valor Pago", "Caixa Prev.",
                                             "IRS",        "Sindicato",   "Incid.Caixa"};
        if (o == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < 13)
            return QString::fromUtf8(titles[section]);
        return {};
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        // The row is checked against the live list, since the view may still hold an index from
        // before the list shrank.
        if (!index.isValid() || index.row() >= m_rows.size())
            return {};
        // The type column keeps the view's default alignment; the numeric columns after it are
        // aligned right.
        if (role == Qt::TextAlignmentRole)
            return index.column() == 0 ? QVariant() : QVariant(Qt::AlignRight | Qt::AlignVCenter);
        if (role != Qt::DisplayRole)
            return {};
        const ReceiptListLine &l = m_rows.at(index.row());
        switch (index.column()) {
        case 0:
            return l.tipoFunc;
        case 1:
            return QString::number(l.estnro);
        case 2:
            return QString::number(l.funcnro);
        case 3:
            return Format::money(Money::toDouble(l.abonos));
        case 4:
            return Format::money(Money::toDouble(l.descontos));
        case 5:
            return Format::money(Money::toDouble(l.valFaltas));
        case 6:
            return Format::money(Money::toDouble(l.valOutDeduz));
        case 7:
            return Format::money(Money::toDouble(l.valIva));
        case 8:
            return Format::money(Money::toDouble(l.valLiquido));
        case 9:
            return Format::money(Money::toDouble(l.caixa));
        case 10:
            return Format::money(Money::toDouble(l.irs));
        case 11:
            return Format::money(Money::toDouble(l.sindicato));
        case 12:
            return Format::money(Money::toDouble(l.caixaIncid));
        default:
            return {};
        }
    }

private:
    const QList<ReceiptListLine> &m_rows;
};
} // namespace

// Builds the controls in a fixed order: the watch and the grid layout come first because addField
// and the range panel use them, and the model is set before the selection signal is connected.
ReceiptsListingWindow::ReceiptsListingWindow(Database &company, ReceiptsListingReport &report, QWidget *owner)
    : SystemForm(owner)
    , m_company(company)
    , m_report(report)
{
    setObjectName(QStringLiteral("TSALF044"));
    setWindowTitle(QStringLiteral("Consulta e Listagem de Recibos"));
    m_watch = new FieldWatch(this);
    m_watch->onEntered([this](QWidget *f) { fieldEntered(f); });
    m_watch->onLeft([this](QWidget *f) { fieldLeft(f); });
    // Printing goes through this function object, so the way a laid-out listing is shown can be
    // replaced without touching printListing.
    m_preview = [this](const report::PageModel &m) { report::preview(m, this); };

    auto *outer = new QVBoxLayout(body());
    auto *top = new QHBoxLayout;
    outer->addLayout(top);
    auto *grid = new QGridLayout;
    top->addLayout(grid, 1);
    m_ui.photo = new QLabel(body());
    m_ui.photo->setObjectName(QStringLiteral("Foto"));
    m_ui.photo->setFixedSize(120, 150);
    m_ui.photo->setFrameShape(QFrame::Box);
    top->addWidget(m_ui.photo);

    m_ui.monthFrom = new QSpinBox(body());
    m_ui.monthTo = new QSpinBox(body());
    // The spin boxes limit months to 1 to 12, so fieldLeft takes their values without a check of
    // its own.
    for (QSpinBox *m : {m_ui.monthFrom, m_ui.monthTo})
        m->setRange(1, 12);
    addField(0, 0, QStringLiteral("Do Mês : "), m_ui.monthFrom, QStringLiteral("Edit_Mes1"));
    addField(0, 2, QStringLiteral("Ao Mês : "), m_ui.monthTo, QStringLiteral("Edit_Mes2"));
    RangePanel::Layout range;
    range.establishmentFrom = {1, 0};
    range.establishmentTo = {1, 2};
    range.employeeFrom = {2, 0};
    range.employeeTo = {2, 2};
    range.namedCaptions = true;
    m_range = new RangePanel(this, grid, m_watch, m_company, range);
    m_ui.establishmentFrom = m_range->controls().establishmentFrom;
    m_ui.establishmentTo = m_range->controls().establishmentTo;
    m_ui.employeeFrom = m_range->controls().employeeFrom;
    m_ui.employeeTo = m_range->controls().employeeTo;
    // An empty first establishment goes back to the months.
    m_range->setEmptyTarget(m_ui.establishmentFrom, m_ui.monthTo);

    m_ui.receipts = new QTableView(body());
    m_ui.receipts->setObjectName(QStringLiteral("DbGrid1"));
    m_ui.receipts->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_ui.receipts->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_ui.receipts->setSelectionMode(QAbstractItemView::SingleSelection);
    m_ui.receipts->verticalHeader()->hide();
    auto *model = new ReceiptBrowseModel(m_receipts, this);
    m_model = model;
    m_ui.receipts->setModel(model);
    outer->addWidget(m_ui.receipts, 1);
    // setModel gives the view a new selection model, so this connection must come after it; made
    // earlier, it would listen to the wrong object.
    connect(m_ui.receipts->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { receiptChanged(); });
    auto *navigator = new QHBoxLayout;
    addRowMoves(navigator, body(), m_ui.receipts, [this] { return m_model->rowCount(); });
    outer->addLayout(navigator);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_ui.print = new QPushButton(QStringLiteral("&Imprimir"), body());
    m_ui.print->setObjectName(QStringLiteral("BotImprimir"));
    m_ui.close = new QPushButton(QStringLiteral("&Terminar"), body());
    m_ui.close->setObjectName(QStringLiteral("BitTerminar"));
    buttons->addWidget(m_ui.print);
    buttons->addWidget(m_ui.close);
    outer->addLayout(buttons);
    connect(m_ui.print, &QPushButton::clicked, this, &ReceiptsListingWindow::printListing);
    markWayOut(m_ui.close);
    connect(m_ui.close, &QPushButton::clicked, this, &ReceiptsListingWindow::closeWindow);
    resize(1000, 600);
}

ReceiptsListingWindow::~ReceiptsListingWindow() = default;

// Finds the field grid by position: first item of the body layout, then first item of that row. It
// therefore works only once both layouts are in place, and putting anything ahead of them would
// make the casts wrong. The label's object name drops the first five characters of the field's, so
// "Edit_Mes1" gives "Label_Mes1".
void ReceiptsListingWindow::addField(int row, int column, const QString &caption, QWidget *edit, const QString &name)
{
    auto *grid = static_cast<QGridLayout *>(
        static_cast<QHBoxLayout *>(static_cast<QVBoxLayout *>(body()->layout())->itemAt(0)->layout())
            ->itemAt(0)
            ->layout());
    auto *label = new QLabel(caption, body());
    label->setObjectName(QStringLiteral("Label_") + name.mid(5));
    label->setAutoFillBackground(true);
    label->setBuddy(edit);
    edit->setObjectName(name);
    grid->addWidget(label, row, column);
    grid->addWidget(edit, row, column + 1);
    m_watch->add(edit, label);
}

// Resets the window to its default range and leaves the grid empty; the query waits until an upper
// bound field is left. The field watch is off while the fields are filled and comes back on just
// before the first month takes the focus.
void ReceiptsListingWindow::FormShow()
{
    m_watch->setActive(false);
    const Session &s = session();
    const RightsFlags rights =
        ReadAcessosUtil(QStringLiteral("Processamentos"), QStringLiteral("Consulta e Listagem de Recibos"),
                        {QStringLiteral("ACEDER"), QStringLiteral("INSERIR"), QStringLiteral("ALTERAR"),
                         QStringLiteral("ELIMINAR"), QStringLiteral("IMPRIMIR")});
    // Any value other than "S" hides the print button.
    m_ui.print->setVisible(rights.value(QStringLiteral("IMPRIMIR")) == QLatin1String("S"));

    m_selection = ReceiptSelection{};
    m_selection.ano = s.AnoTrabalho;
    // Both months start at the month of the processing date, so a date in March gives 3 to 3;
    // without a valid date they start at January.
    const int month = s.DataProc.date().isValid() ? s.DataProc.date().month() : 1;
    m_selection.mes1 = m_selection.mes2 = month;
    m_selection.codigo1 = 1;
    m_selection.codigo2 = 99999999;
    m_ui.photo->clear();
    closeBrowse();
    // An error in this block is reported and the window still opens: the fields below are filled
    // with whatever the selection holds by then. Missing company identification only brings up a
    // message and does not stop the rest.
    try {
        const range::Bounds estab = m_range->establishmentBounds();
        m_selection.estabel1 = estab.found ? estab.first : 0;
        m_selection.estabel2 = estab.found ? estab.last : 0;
        if (companyIdentificationRows(m_company, s.AnoTrabalho) == 0)
            Messages::error(QStringLiteral("Ainda não parametrizou a Identificação da Empresa"));
        // The year's photo folder; without the year's parameters, the session's.
        m_photoFolder = s.PathFoto;
        const QVariant path = yearPhotoFolder(m_company, s.AnoTrabalho);
        if (path.isValid() && !path.isNull())
            m_photoFolder = path.toString();
    } catch (const Error &e) {
        Messages::error(e.message());
    }
    m_ui.monthFrom->setValue(m_selection.mes1);
    m_ui.monthTo->setValue(m_selection.mes2);
    m_ui.establishmentFrom->setText(QString::number(m_selection.estabel1));
    m_ui.establishmentTo->setText(QString::number(m_selection.estabel2));
    m_ui.employeeFrom->setText(QString::number(m_selection.codigo1));
    m_ui.employeeTo->setText(QString::number(m_selection.codigo2));
    m_watch->setActive(true);
    m_ui.monthFrom->setFocus(Qt::OtherFocusReason);
}

// The watch goes off before the base class handles the close, so a field losing focus on the way
// out does not start another query.
void ReceiptsListingWindow::closeEvent(QCloseEvent *e)
{
    m_watch->setActive(false);
    SystemForm::closeEvent(e);
}

// Shows the panel's hint for the two employee fields and clears the status bar on entering any
// other.
void ReceiptsListingWindow::fieldEntered(QWidget *field)
{
    const bool employee = field == m_ui.employeeFrom || field == m_ui.employeeTo;
    statusBar()->showMessage(employee ? m_range->hint(field) : QString());
}

// Lower bounds are only stored, while upper bounds also reopen the browse. Changing the first
// month from 1 to 3 thus leaves the grid as it is until an upper bound is left.
void ReceiptsListingWindow::fieldLeft(QWidget *field)
{
    if (field == m_ui.monthFrom) {
        m_selection.mes1 = m_ui.monthFrom->value();
        return;
    }
    if (field == m_ui.monthTo) {
        m_selection.mes2 = m_ui.monthTo->value();
        return reopen();
    }
    // The month spin boxes have returned by now, which this cast depends on, as they are not line
    // edits. A value that fails the panel's check leaves the selection and the grid untouched.
    auto *edit = static_cast<QLineEdit *>(field);
    if (!m_range->holds(edit) || !m_range->check(edit))
        return;
    const RangePanel::Range typed = m_range->range();
    if (field == m_ui.establishmentFrom) {
        m_selection.estabel1 = typed.establishmentFrom;
    } else if (field == m_ui.establishmentTo) {
        m_selection.estabel2 = typed.establishmentTo;
        reopen();
    } else if (field == m_ui.employeeFrom) {
        m_selection.codigo1 = typed.employeeFrom;
    } else if (field == m_ui.employeeTo) {
        m_selection.codigo2 = typed.employeeTo;
        reopen();
    }
}

// Empties the list, the grid and the photo together, so no photo remains without its row.
void ReceiptsListingWindow::closeBrowse()
{
    m_receipts.clear();
    static_cast<ReceiptBrowseModel *>(m_model)->reset();
    m_ui.photo->clear();
}

void ReceiptsListingWindow::reopen()
{
    closeBrowse();
    m_receipts = closedReceipts(m_company, m_selection, {});
    static_cast<ReceiptBrowseModel *>(m_model)->reset();
    if (!m_receipts.isEmpty())
        m_ui.receipts->setCurrentIndex(m_model->index(0, 0));
    // Called directly because an empty result sets no current row and so sends no signal; this
    // call then clears the photo.
    receiptChanged();
}

// With no current row the index reports -1, which ends here with a cleared photo, as does a row
// past the end of the list.
void ReceiptsListingWindow::receiptChanged()
{
    const int row = m_ui.receipts->currentIndex().row();
    if (row < 0 || row >= m_receipts.size()) {
        m_ui.photo->clear();
        return;
    }
    const ReceiptListLine &l = m_receipts.at(row);
    const QString nomeFoto = employeePhotoName(m_company, l.estnro, l.funcnro);
    showEmployeePhoto(m_ui.photo, m_photoFolder, nomeFoto);
}

void ReceiptsListingWindow::printListing()
{
    // The row has to be read before closeBrowse, whose reset discards the current index.
    const int row = m_ui.receipts->currentIndex().row();
    closeBrowse();
    try {
        m_preview(m_report.layout(m_company, m_selection));
    } catch (const Error &e) {
        Messages::error(e.message());
    }
    // Runs after a failed layout too, so the grid is filled again either way. reopen selects the
    // first row, and the old one is restored only if it still exists: row 7 comes back when 10
    // receipts return, but with 5 the first stays current.
    reopen();
    if (row >= 0 && row < m_receipts.size())
        m_ui.receipts->setCurrentIndex(m_model->index(row, 0));
}

void ReceiptsListingWindow::closeWindow() { close(); }

namespace payroll {

void registerReceiptConsultCommands()
{
    CommandRegistry::instance().add(QStringLiteral("PROC006"), [](QWidget *owner) {
        // A slot shared by the two factories below: the first stores the report it creates and the
        // second dereferences it, so the report must be created before the window. The shared
        // pointer owns only the slot, not the report. Each run of the command makes a new slot.
        auto report = std::make_shared<ReceiptsListingReport *>(nullptr);
        runCommandForms(owner, {[report]() -> QObject * { return *report = new ReceiptsListingReport; }},
                        [report](QWidget *o) -> QDialog * {
                            // An Error while building the window is shown to the user and turned
                            // into a null dialog instead of passing through the command runner.
                            try {
                                return new ReceiptsListingWindow(*DTDATABASE().SALARIOS, **report, o);
                            } catch (const Error &e) {
                                Messages::error(e.message());
                                return nullptr;
                            }
                        });
    });
}

} // namespace payroll

} // namespace zz
