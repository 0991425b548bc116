/*
 * Browses closed receipts by date, establishment and employee, and prints those listed. Leaving a
 * last limit that passes its check calls reopenBrowse, which fills m_receipts and the upper grid.
 * The row chosen there drives setCurrentReceipt, which fills the employee panel and m_lines, and
 * the row chosen among the lines drives setCurrentLine, which fills the day boxes. A grid row is
 * used as an index into the matching vector, so grid and vector must change together.
 * printReceipts hands m_receipts to emitReceipts, which gets preview as its callback; the report
 * objects it shows are created in registerReceiptConsult.
 */
#include "payroll/ui/ReceiptsConsultWindow.h"
#include "data/ui/GridColumns.h"

#include "data/DataModules.h"
#include "data/Database.h"
#include "data/Session.h"
#include "data/UnitDtDatabase.h"
#include "payroll/store/PayrollLookupsStore.h"
#include "payroll/store/ReceiptRunStore.h"
#include "payroll/ui/reports/PayReceiptDuplicate.h"
#include "payroll/ui/reports/PayReceiptLandscape.h"
#include "payroll/ui/reports/PayReceiptPortrait.h"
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
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <optional>

namespace zz {

using namespace payroll;

namespace payroll {

// Picks one message for the outcome of an emission, testing the causes from the first that can
// stop it to the last: no parameters, no usable layout, then no rows. The order matters because an
// earlier cause would also leave the row count at 0 and be reported as an empty selection. An
// empty string means that rows were printed and there is nothing to tell.
QString emissionSummary(const EmissionOutcome &out)
{
    if (out.parametersMissing)
        return kMsgParGerInexistentes;
    if (out.layout == ReceiptLayout::None)
        return QStringLiteral(
                   "O modelo de recibo dos Parâmetros Gerais («%1») não é 1, 2 nem 3: nenhum recibo foi emitido.")
            .arg(out.modRecibo);
    if (out.printRows > 0)
        return QString();
    // The layout is known here and no row was printed, so this flag separates receipt copies left
    // blank in the parameters from a selection without receipts.
    if (out.noCaptions)
        return QStringLiteral(
            "Os Parâmetros Gerais não têm nenhuma via de recibo preenchida: nenhum recibo foi emitido.");
    return QStringLiteral("A selecção não tem recibos a emitir: nenhum recibo foi emitido.");
}

} // namespace payroll

namespace {
const QString kDateFormat = QStringLiteral("dd/MM/yyyy");

// Both grids are read-only and select one whole row, because the rest of the window follows the
// current row and never a single cell.
QTableWidget *makeGrid(QWidget *parent, const QStringList &headings, const QString &name)
{
    auto *g = new QTableWidget(0, static_cast<int>(headings.size()), parent);
    g->setObjectName(name);
    g->setHorizontalHeaderLabels(headings);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->setVisible(false);
    fitGridColumns(g);
    return g;
}

// The item has no owner until setItem gives it to a table, so each result must be placed in a
// grid.
QTableWidgetItem *cell(const QString &text, bool right = false)
{
    auto *i = new QTableWidgetItem(text);
    if (right)
        i->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return i;
}
} // namespace

// The three reports are kept as plain pointers and aren't deleted here, so whoever creates them
// must keep them alive as long as the window can print.
ReceiptsConsultWindow::ReceiptsConsultWindow(Database &company, PayReceiptPortrait *portrait,
                                             PayReceiptLandscape *landscape, PayReceiptDuplicate *continuous,
                                             QWidget *owner)
    : SystemForm(owner)
    , m_company(company)
    , m_portrait(portrait)
    , m_landscape(landscape)
    , m_continuous(continuous)
{
    setObjectName(QStringLiteral("TSALF043"));
    setWindowTitle(QStringLiteral("Consulta de Recibos"));
    // Created before the range panel, which is handed the watch for its fields.
    m_watch = new FieldWatch(this);
    m_watch->onEntered([this](QWidget *f) { fieldEntered(f); });
    m_watch->onLeft([this](QWidget *f) { fieldLeft(f); });

    auto *outer = new QVBoxLayout(body());
    auto *grid = new QGridLayout;
    outer->addLayout(grid);
    RangePanel::Layout range;
    range.dateFrom = {0, 0, QStringLiteral("Da Data : ")};
    range.dateTo = {0, 2, QStringLiteral("À Data : ")};
    range.establishmentFrom = {1, 0};
    range.establishmentTo = {1, 2};
    range.employeeFrom = {2, 0};
    range.employeeTo = {2, 2};
    range.namedCaptions = true;
    m_range = new RangePanel(this, grid, m_watch, m_company, range);
    const RangePanel::Controls &fields = m_range->controls();
    m_ui.dateFrom = fields.dateFrom;
    m_ui.dateTo = fields.dateTo;
    m_ui.establishmentFrom = fields.establishmentFrom;
    m_ui.establishmentTo = fields.establishmentTo;
    m_ui.employeeFrom = fields.employeeFrom;
    m_ui.employeeTo = fields.employeeTo;
    // An empty first establishment goes back to the dates.
    m_range->setEmptyTarget(m_ui.establishmentFrom, m_ui.dateTo);
    m_ui.showPhoto = new QCheckBox(QStringLiteral("Fotografia?"), body());
    m_ui.showPhoto->setObjectName(QStringLiteral("ChkFotografia"));
    m_ui.liberalProfessions = new QCheckBox(QStringLiteral("Imprime Prof.Livres ?"), body());
    m_ui.liberalProfessions->setObjectName(QStringLiteral("ChkProfLivres"));
    grid->addWidget(m_ui.showPhoto, 0, 4);
    grid->addWidget(m_ui.liberalProfessions, 1, 4);

    m_ui.receipts = makeGrid(body(),
                             {QStringLiteral("Recibo Nº"), QStringLiteral("Data"), QStringLiteral("Estab."),
                              QStringLiteral("Func.Nº"), QStringLiteral("Tipo"), QStringLiteral("A Pagar")},
                             QStringLiteral("GridRecibos"));
    auto *nav = new QHBoxLayout;
    const char *navTexts[] = {"|<", "<", ">", ">|"};
    for (int i = 0; i < 4; ++i) {
        auto *b = new QPushButton(QString::fromLatin1(navTexts[i]), body());
        b->setFocusPolicy(Qt::NoFocus);
        nav->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, i] {
            const int n = m_ui.receipts->rowCount();
            if (n == 0)
                return;
            const int cur = m_ui.receipts->currentRow();
            // The target is held inside the grid. With five rows, ">" on row 4 gives min(4, 5) = 4
            // and "<" on row 0 gives max(0, -1) = 0. With no current row (-1), ">" goes to row 0.
            const int to = i == 0 ? 0 : i == 1 ? std::max(0, cur - 1) : i == 2 ? std::min(n - 1, cur + 1) : n - 1;
            // Moving the current cell is enough: the currentCellChanged connection below loads the
            // receipt.
            m_ui.receipts->setCurrentCell(to, 0);
            m_ui.status->clear();
        });
    }
    nav->addStretch(1);

    // The employee panel and the receipt's totals.
    auto *panel = new QGridLayout;
    // These texts are also the keys of m_panel. setCurrentReceipt repeats them letter for letter,
    // trailing blanks included, so a caption changed here must be changed there too or its value
    // stays blank.
    const char *captions[] = {"Recibo Nº : ", "Data : ",    "Est./Func.Nº : ", "Nome : ",    "Categoria : ",
                              "N.I.F. : ",    "Benef. : ",  "Seguradora : ",   "Apól.Nº : ", "Tipo Remun. ?",
                              "Abonos : ",    "Faltas : ",  "Desc.Legais : ",  "I.V.A. : ",  "Outras Deduções : ",
                              "A Pagar : ",   "Seg.Social", "Incidência",      "I.R.S.",     "Sobretaxa Extraordinária",
                              "Sindicato"};
    int at = 0;
    for (const char *c : captions) {
        const QString caption = QString::fromUtf8(c);
        auto *value = new QLabel(body());
        value->setObjectName(QStringLiteral("Panel_%1").arg(at));
        // Seven captions go down before the next pair of columns starts. Entry 9, "Tipo Remun. ?",
        // lands in row 9 % 7 = 2 and column (9 / 7) * 2 = 2, with its value in column 3.
        panel->addWidget(new QLabel(caption, body()), at % 7, (at / 7) * 2);
        panel->addWidget(value, at % 7, (at / 7) * 2 + 1);
        m_panel.insert(caption, value);
        ++at;
    }
    m_ui.photo = new QLabel(body());
    m_ui.photo->setObjectName(QStringLiteral("ImageFoto"));
    m_ui.photo->setFixedSize(96, 96);
    m_ui.photo->setFrameShape(QFrame::Box);
    auto *middle = new QHBoxLayout;
    middle->addLayout(panel, 1);
    middle->addWidget(m_ui.photo);

    m_ui.lines = makeGrid(body(),
                          {QStringLiteral("Designação"), QStringLiteral("Trsn.Nº"), QStringLiteral("Tipo"),
                           QStringLiteral("Qtd."), QStringLiteral("Und."), QStringLiteral("C"), QStringLiteral("I"),
                           QStringLiteral("S"), QStringLiteral("Abonos"), QStringLiteral("Descontos")},
                          QStringLiteral("GridLinhas"));

    auto *days = new QGroupBox(QStringLiteral("Registo Diário"), body());
    auto *dayGrid = new QGridLayout(days);
    for (int d = 0; d < 31; ++d) {
        // Two digits padded with a zero, so the first day reads "01".
        auto *caption = new QLabel(QStringLiteral("%1").arg(d + 1, 2, 10, QLatin1Char('0')), days);
        auto *box = new QLabel(days);
        box->setObjectName(QStringLiteral("Dia%1").arg(d + 1));
        box->setFrameShape(QFrame::Box);
        box->setMinimumWidth(28);
        // Days 1 to 16 fill the first band and 17 to 31 the second, each band having a row of
        // captions over a row of boxes. Day 17 has d = 16, so its caption is in row 2, column 0,
        // and its box in row 3.
        dayGrid->addWidget(caption, (d / 16) * 2, d % 16);
        dayGrid->addWidget(box, (d / 16) * 2 + 1, d % 16);
        m_ui.dayBoxes[static_cast<std::size_t>(d)] = box;
    }

    outer->addWidget(m_ui.receipts, 2);
    outer->addLayout(nav);
    outer->addLayout(middle);
    outer->addWidget(m_ui.lines, 2);
    outer->addWidget(days);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_ui.print = new QPushButton(QStringLiteral("&Imprimir"), body());
    m_ui.print->setObjectName(QStringLiteral("BotImprimir"));
    // Stays hidden until FormActivate has read the IMPRIMIR right.
    m_ui.print->setVisible(false);
    m_ui.close = new QPushButton(QStringLiteral("&Terminar"), body());
    m_ui.close->setObjectName(QStringLiteral("BitTerminar"));
    buttons->addWidget(m_ui.print);
    buttons->addWidget(m_ui.close);
    outer->addLayout(buttons);

    m_ui.status = addStatusPanel();

    connect(m_ui.print, &QPushButton::clicked, this, &ReceiptsConsultWindow::printReceipts);
    markWayOut(m_ui.close);
    connect(m_ui.close, &QPushButton::clicked, this, &ReceiptsConsultWindow::closeWindow);
    // The clicked signal comes from the clerk's own click and not from setChecked, which is why
    // FormShow has to reset the session flag itself.
    connect(m_ui.showPhoto, &QCheckBox::clicked, this, &ReceiptsConsultWindow::togglePhoto);
    // Covers moves by mouse, by keyboard and by the buttons above. reopenBrowse blocks this signal
    // while it refills the grid.
    connect(m_ui.receipts, &QTableWidget::currentCellChanged, this,
            [this](int row, int, int, int) { setCurrentReceipt(row); });
    connect(m_ui.lines, &QTableWidget::currentCellChanged, this,
            [this](int row, int, int, int) { setCurrentLine(row); });
    resize(900, 720);
}

ReceiptsConsultWindow::~ReceiptsConsultWindow() = default;

// Sets the limits to the session date, the full span of establishments and the widest employee
// range. The receipts grid isn't filled here: it waits for reopenBrowse, which runs once a last
// limit is left and accepted.
void ReceiptsConsultWindow::FormShow()
{
    Session &s = session();
    m_ui.showPhoto->setChecked(false);
    // Kept in step with the box just unchecked, because preview reads the session flag and not the
    // box.
    s.ImprimeFotografia = 0;
    const QDate working = s.DataProc.date();
    m_ui.dateFrom->setText(working.toString(kDateFormat));
    m_ui.dateTo->setText(working.toString(kDateFormat));
    try {
        const range::Bounds estab = m_range->establishmentBounds();
        m_ui.establishmentFrom->setText(estab.found ? QString::number(estab.first) : QString());
        m_ui.establishmentTo->setText(estab.found ? QString::number(estab.last) : QString());
        // Fixed limits instead of the company's first and last employee, so this range needs no
        // read.
        m_ui.employeeFrom->setText(QStringLiteral("1"));
        m_ui.employeeTo->setText(QStringLiteral("99999999"));
        m_ui.photo->clear();
        // A missing company identification brings a message but doesn't close the window.
        if (companyIdentificationRows(m_company, s.AnoTrabalho) == 0)
            Messages::error(QStringLiteral("Ainda não parametrizou a Identificação da Empresa"));
    } catch (const Error &e) {
        Messages::error(e.message());
    }
    m_watch->setActive(true);
    m_ui.dateFrom->setFocus(Qt::OtherFocusReason);
}

// Runs apart from FormShow and reads the print right and the photo folder again, so a change in
// either is picked up at the next activation.
void ReceiptsConsultWindow::FormActivate()
{
    const RightsFlags rights = ReadAcessosUtil(
        QStringLiteral("Processamentos"), QStringLiteral("Consulta/Emissao de Recibos"), {QStringLiteral("IMPRIMIR")});
    m_ui.print->setVisible(rights.value(QStringLiteral("IMPRIMIR")) == QLatin1String("S"));
    // The consult works without the year's parameters; only the photos need them.
    try {
        const std::optional<EmissionParameters> p = readEmissionParameters(m_company, session().AnoTrabalho);
        // Without parameters for the year the folder is empty. setCurrentReceipt passes it on as
        // it stands.
        m_photoFolder = p ? p->pathFoto : QString();
    } catch (const Error &e) {
        Messages::error(e.message());
    }
}

void ReceiptsConsultWindow::closeEvent(QCloseEvent *e)
{
    // Switched off first, so that a field losing the focus while the window closes doesn't start a
    // check or reload the browse.
    m_watch->setActive(false);
    SystemForm::closeEvent(e);
}

void ReceiptsConsultWindow::fieldEntered(QWidget *field) { m_ui.status->setText(m_range->hint(field)); }

// Each limit is checked as it is left. The first date only gets its year checked, since the clerk
// normally goes on to the last date, and that is where the pair is compared and the browse
// reloaded.
void ReceiptsConsultWindow::fieldLeft(QWidget *widget)
{
    auto *field = static_cast<QLineEdit *>(widget);
    const QString year = session().AnoTrabalho;
    if (field == m_ui.dateFrom) {
        const QString refused = checkConsultYear(DateText::toDate(field->text()).value_or(QDate()), year);
        if (!refused.isEmpty())
            m_watch->refuse(field, refused);
        return;
    }
    if (field == m_ui.dateTo) {
        const QDate to = DateText::toDate(field->text()).value_or(QDate());
        QString refused = checkConsultYear(to, year);
        // The two dates are compared only when the year has passed, so the message about the year
        // isn't replaced by one about the order of the dates.
        if (refused.isEmpty())
            refused = checkConsultDates(DateText::toDate(m_ui.dateFrom->text()).value_or(QDate()), to);
        if (!refused.isEmpty())
            return m_watch->refuse(field, refused);
        return reopenBrowse();
    }
    // The browse follows each accepted last limit.
    if (m_range->holds(field) && m_range->check(field) && (field == m_ui.establishmentTo || field == m_ui.employeeTo))
        reopenBrowse();
}

// Reads all six limits again, whichever field set it off, so the selection matches what the window
// shows. Text that can't be read becomes a null date or 0. It ends by loading the first receipt,
// or by clearing the details when there is none.
void ReceiptsConsultWindow::reopenBrowse()
{
    m_selection.from = DateText::toDate(m_ui.dateFrom->text()).value_or(QDate());
    m_selection.to = DateText::toDate(m_ui.dateTo->text()).value_or(QDate());
    m_selection.estabelFrom = wholeNumber(m_ui.establishmentFrom).value_or(0);
    m_selection.estabelTo = wholeNumber(m_ui.establishmentTo).value_or(0);
    m_selection.codigoFrom = wholeNumber(m_ui.employeeFrom).value_or(0);
    m_selection.codigoTo = wholeNumber(m_ui.employeeTo).value_or(0);
    try {
        m_receipts = readClosedReceipts(m_company, m_selection);
    } catch (const Error &e) {
        // After a failed read the list is emptied, so receipts of an earlier selection can't stand
        // under the new limits or be printed with them.
        m_receipts.clear();
        Messages::error(e.message());
    }
    // Setting the row count and the current cell would otherwise fire currentCellChanged and load
    // a receipt while the grid is being filled. With the signal held back, the call at the end
    // loads it once.
    const QSignalBlocker block(m_ui.receipts);
    m_ui.receipts->setRowCount(static_cast<int>(m_receipts.size()));
    for (int i = 0; i < static_cast<int>(m_receipts.size()); ++i) {
        const ClosedReceipt &r = m_receipts[static_cast<std::size_t>(i)];
        m_ui.receipts->setItem(i, 0, cell(QString::number(r.recnro), true));
        m_ui.receipts->setItem(i, 1, cell(Format::date(r.data)));
        m_ui.receipts->setItem(i, 2, cell(QString::number(r.estnro), true));
        m_ui.receipts->setItem(i, 3, cell(QString::number(r.funcnro), true));
        m_ui.receipts->setItem(i, 4, cell(r.tipoFunc));
        m_ui.receipts->setItem(i, 5, cell(Format::money(r.valLiquido), true));
    }
    if (!m_receipts.empty())
        m_ui.receipts->setCurrentCell(0, 0);
    // The current cell is already set at this point, which setCurrentLine relies on when it asks
    // the grid for its row.
    setCurrentReceipt(m_receipts.empty() ? -1 : 0);
}

// A caption that isn't in m_panel is passed over without a message, so a misspelt one shows up as
// a value that stays blank.
void ReceiptsConsultWindow::setPanel(const QString &caption, const QString &value)
{
    if (QLabel *l = m_panel.value(caption))
        l->setText(value);
}

QString ReceiptsConsultWindow::panelValue(const QString &caption) const
{
    const QLabel *l = m_panel.value(caption);
    return l ? l->text() : QString();
}

// Loads the details of one receipt; -1 or a row outside the list just clears them. Everything is
// emptied before anything is read, so an error can't leave the last employee's values beside a
// different receipt.
void ReceiptsConsultWindow::setCurrentReceipt(int row)
{
    for (QLabel *l : std::as_const(m_panel))
        l->clear();
    m_ui.photo->clear();
    m_lines.clear();
    // Holds until the method returns, so refilling the lines doesn't call setCurrentLine through
    // the signal; the direct calls below do it once.
    const QSignalBlocker block(m_ui.lines);
    m_ui.lines->setRowCount(0);
    if (row < 0 || row >= static_cast<int>(m_receipts.size())) {
        // Clears the day boxes, which belong to a line that is no longer listed.
        setCurrentLine(-1);
        return;
    }
    const ClosedReceipt &r = m_receipts[static_cast<std::size_t>(row)];
    try {
        // Read before the first setPanel, so when it throws the panel stays blank instead of half
        // filled.
        const ReceiptEmployeeView v = readReceiptEmployee(m_company, r.estnro, r.funcnro);
        setPanel(QStringLiteral("Recibo Nº : "), QString::number(r.recnro));
        setPanel(QStringLiteral("Data : "), Format::date(r.data));
        setPanel(QStringLiteral("Est./Func.Nº : "), QStringLiteral("%1 / %2").arg(r.estnro).arg(r.funcnro));
        setPanel(QStringLiteral("Nome : "), v.employee.nome);
        setPanel(QStringLiteral("Categoria : "), v.category);
        setPanel(QStringLiteral("N.I.F. : "), v.employee.contrib);
        setPanel(QStringLiteral("Benef. : "), v.employee.beneficiario);
        setPanel(QStringLiteral("Seguradora : "), v.establishment.seguradora);
        setPanel(QStringLiteral("Apól.Nº : "), v.establishment.apolice);
        // Shows the type on the employee's record first and the one stored on the receipt second,
        // so a difference between them can be seen.
        setPanel(QStringLiteral("Tipo Remun. ?"), v.employee.tipoFunc + QStringLiteral(" / ") + r.tipoFunc);
        setPanel(QStringLiteral("Abonos : "), Format::money(r.abonos));
        setPanel(QStringLiteral("Faltas : "), Format::money(r.valFaltas));
        setPanel(QStringLiteral("Desc.Legais : "), Format::money(r.descontos));
        setPanel(QStringLiteral("I.V.A. : "), Format::money(r.valIva));
        setPanel(QStringLiteral("Outras Deduções : "), Format::money(r.valOutDeduz));
        setPanel(QStringLiteral("A Pagar : "), Format::money(r.valLiquido));
        setPanel(QStringLiteral("Seg.Social"), Format::money(r.caixa));
        setPanel(QStringLiteral("Incidência"), Format::money(r.caixaIncid));
        setPanel(QStringLiteral("I.R.S."), Format::money(r.irs));
        setPanel(QStringLiteral("Sobretaxa Extraordinária"), Format::money(r.irsExtra));
        setPanel(QStringLiteral("Sindicato"), Format::money(r.sindicato));
        if (v.found)
            showEmployeePhoto(m_ui.photo, m_photoFolder, v.employee.nomeFoto);
        m_lines = readReceiptLines(m_company, r.recnro);
        // The day boxes follow the lines only when the employee's establishment is there.
        if (!v.establishmentFound)
            m_lines.clear();
    } catch (const Error &e) {
        Messages::error(e.message());
    }
    // Outside the try on purpose: m_lines was cleared at the start, so after a failed read this
    // gives an empty grid.
    m_ui.lines->setRowCount(static_cast<int>(m_lines.size()));
    for (int i = 0; i < static_cast<int>(m_lines.size()); ++i) {
        const ClosedReceiptLine &l = m_lines[static_cast<std::size_t>(i)];
        const QStringList texts{l.designacao,
                                QString::number(l.trsnro),
                                l.tipo,
                                Format::plain(l.qtd),
                                l.unidade,
                                l.caixa,
                                l.irs,
                                l.sindicato,
                                Format::money(l.abono),
                                Format::money(l.desconto)};
        // Columns 1, 3, 8 and 9 are aligned right: the transaction number, the quantity and the
        // two amounts. A column added before them shifts these indices.
        for (int c = 0; c < texts.size(); ++c)
            m_ui.lines->setItem(i, c, cell(texts[c], c == 1 || c == 3 || c >= 8));
    }
    if (!m_lines.empty())
        m_ui.lines->setCurrentCell(0, 0);
    setCurrentLine(m_lines.empty() ? -1 : 0);
}

// Fills the 31 day boxes for one line. The row says which line, but the receipt is taken from the
// upper grid's current row, so that row has to be set before this is called. The boxes are emptied
// first and stay empty on a bad row or an error.
void ReceiptsConsultWindow::setCurrentLine(int row)
{
    for (QLabel *b : m_ui.dayBoxes)
        b->clear();
    const int rec = m_ui.receipts->currentRow();
    // currentRow() is -1 when the grid has no current cell, so both numbers are tested before they
    // index the vectors.
    if (row < 0 || row >= static_cast<int>(m_lines.size()) || rec < 0 || rec >= static_cast<int>(m_receipts.size()))
        return;
    const ClosedReceipt &r = m_receipts[static_cast<std::size_t>(rec)];
    try {
        const std::array<QString, 31> boxes =
            readDayBoxes(m_company, r.data, r.estnro, r.funcnro, m_lines[static_cast<std::size_t>(row)].trsnro);
        // Entry d belongs to day d + 1, matching the box named "Dia1" at index 0.
        for (std::size_t d = 0; d < 31; ++d)
            m_ui.dayBoxes[d]->setText(boxes[d]);
    } catch (const Error &e) {
        Messages::error(e.message());
    }
}

// The choice is kept in the session as 1 or 0, and preview compares it with 1 when a report is
// shown.
void ReceiptsConsultWindow::togglePhoto() { session().ImprimeFotografia = m_ui.showPhoto->isChecked() ? 1 : 0; }

void ReceiptsConsultWindow::closeWindow() { close(); }

void ReceiptsConsultWindow::preview(ReceiptLayout layout, const EmissionData &data,
                                    const std::vector<LetterheadParams> &letterhead)
{
    // When showOverride is set it takes over completely: the photo flag isn't read and none of the
    // three report objects is touched.
    if (showOverride)
        return showOverride(layout, data, letterhead);
    const bool photos = session().ImprimeFotografia == 1;
    switch (layout) {
    case ReceiptLayout::Portrait:
        m_portrait->preview(data, letterhead, photos, this);
        break;
    case ReceiptLayout::Landscape:
        m_landscape->preview(data, letterhead, photos, this);
        break;
    case ReceiptLayout::Continuous:
        // The continuous layout takes no photo flag, so the clerk's choice has no effect on it.
        m_continuous->preview(data, letterhead, this);
        break;
    case ReceiptLayout::None:
        break;
    }
}

// Prints the receipts loaded by the last reopenBrowse, not a fresh reading of the limits, so what
// goes out is what the grid lists. Nothing is done unless the clerk confirms.
void ReceiptsConsultWindow::printReceipts()
{
    if (!Messages::confirm(QStringLiteral("EMISSÃO DE RECIBOS !!! Confirma ?")))
        return;
    const Session &s = session();
    EmissionOutcome out;
    try {
        // emitReceipts decides the layout and passes it to the callback with the data; the window
        // only shows the result. An Error ends the printing before any summary is made.
        out = emitReceipts(m_company, s.UtilActual, s.AnoTrabalho, s.EmpNroActual, m_receipts,
                           m_ui.liberalProfessions->isChecked(),
                           [this](ReceiptLayout l, const EmissionData &d, const std::vector<LetterheadParams> &h) {
                               preview(l, d, h);
                           });
    } catch (const Error &e) {
        Messages::error(e.message());
        return;
    }
    const QString said = emissionSummary(out);
    // Without parameters nothing was emitted, so the message is shown as an error and the browse
    // is left alone.
    if (out.parametersMissing) {
        Messages::error(said);
        return;
    }
    if (!said.isEmpty())
        Messages::show(said);
    // With a usable layout the list is read again, even when no row was printed, and the selection
    // returns to the first receipt.
    if (out.layout != ReceiptLayout::None)
        reopenBrowse();
}

namespace payroll {

void registerReceiptConsult()
{
    CommandRegistry::instance().add(QStringLiteral("PROC005"), [](QWidget *owner) {
        // The three receipt reports first, then the window that fills and previews them.
        PayReceiptPortrait *portrait = nullptr;
        PayReceiptLandscape *landscape = nullptr;
        PayReceiptDuplicate *continuous = nullptr;
        // The lambdas capture the three local pointers by reference. The reports must be created
        // before the window lambda reads the pointers, and all the lambdas must run before this
        // command returns.
        runCommandForms(owner,
                        {[&]() -> QObject * { return portrait = new PayReceiptPortrait; },
                         [&]() -> QObject * { return landscape = new PayReceiptLandscape; },
                         [&]() -> QObject * { return continuous = new PayReceiptDuplicate; }},
                        [&](QWidget *o) -> QDialog * {
                            try {
                                return new ReceiptsConsultWindow(*DTDATABASE().SALARIOS, portrait, landscape,
                                                                 continuous, o);
                            } catch (const Error &e) {
                                // The clerk sees the reason here, and the null return says that
                                // there is no window to show.
                                Messages::error(e.message());
                                return nullptr;
                            }
                        });
    });
}

} // namespace payroll

} // namespace zz
