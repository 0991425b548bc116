/*
 * Builds, fills and prints the employee listings through one window class that a ListingMember
 * record configures. FormShow resets the options and loads the default selection; FormActivate
 * then checks the rights and the year's parameters and does the first read. From there the edits
 * and radios write into m_selection, and reorder turns it into m_rows, which the browse, the
 * photo, the fixed transactions and the report all use. m_started and the field watch keep signals
 * raised while the window is being prepared from reading rows or checking fields too early.
 * registerListingCommands at the end ties the window to its menu commands.
 */
#include "employees/ui/EmployeeListingWindow.h"
#include "employees/store/EmployeeLookupsStore.h"

#include "data/DataModules.h"
#include "data/Database.h"
#include "data/Session.h"
#include "data/UnitDtDatabase.h"
#include "data/ui/GridColumns.h"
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
#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

namespace zz::employees {

namespace {

// Field names are plain ASCII and go through fromLatin1; the titles hold accents and signs such as
// "Est.Nº", so they need fromUtf8 or they would show garbled.
QList<QPair<QString, QString>> columns(std::initializer_list<std::pair<const char *, const char *>> list)
{
    QList<QPair<QString, QString>> out;
    for (const auto &[f, t] : list)
        out.append({QString::fromLatin1(f), QString::fromUtf8(t)});
    return out;
}

// Starts from the defaults declared in ListingMember, and each case sets just what differs. A new
// kind needs its own case here and its place in the array of listingMember, otherwise it comes out
// with an empty name, title and grid.
ListingMember makeMember(ListingKind kind)
{
    ListingMember m;
    m.kind = kind;
    m.previewCaption = QStringLiteral("&Preview");
    // "Activo?" is the employee's activity in the working month (ACTUAL): FUNC.ACTIVIDADE is
    // carried by the register but nothing sets it.
    const auto standard = columns({{"TIPOFUNC", "TP"},
                                   {"ACTUAL", "Activo?"},
                                   {"ESTABEL", "Estab.Nº"},
                                   {"CODIGO", "Func.Nº"},
                                   {"NOME", "Nome do Funcionário"}});
    switch (kind) {
    case ListingKind::Movements:
        m.objectName = QStringLiteral("TSALF031");
        m.caption = QStringLiteral("Consulta Movimentos Automáticos");
        m.rightsProgram = QStringLiteral("Consulta de Movimentos Automaticos");
        m.previewCaption = QStringLiteral("&Imprimir");
        m.gridColumns = columns({{"TIPOFUNC", "TP"}, {"ESTABEL", "Est.Nº"}, {"CODIGO", "Código Nº"}, {"NOME", "Nome"}});
        // Without the situation group its four radio pointers stay null, which is what reorder and
        // FormShow test before using them.
        m.situation = false;
        m.needsParGer = false;
        m.fixedGrid = true;
        m.photoFromParGer = false;
        break;
    case ListingKind::Complete:
        m.objectName = QStringLiteral("TSALF032");
        m.caption = QStringLiteral("Listagem de Funcionários (Completa)");
        m.rightsProgram = QStringLiteral("Listagem de Funcionarios (Completa)");
        m.gridColumns = standard;
        m.listKinds = true;
        break;
    case ListingKind::Category:
        m.objectName = QStringLiteral("TSALF033");
        m.caption = QStringLiteral("Listagem de Funcionários P/Categorias");
        m.rightsProgram = QStringLiteral("Listagem de Funcionarios P/Categoria");
        m.gridColumns = standard;
        break;
    case ListingKind::CostCentre:
        m.objectName = QStringLiteral("TSALF035");
        m.caption = QStringLiteral("Listagem de Funcionários P/ C.Custo");
        m.rightsProgram = QStringLiteral("Listagem de Funcionarios P/ C.Custo");
        m.gridColumns = standard;
        // Added after "NOME", so in this member the name is not the last column; the constructor
        // searches for it by field name for that reason.
        m.gridColumns.append({QStringLiteral("CCUSTO"), QStringLiteral("Centro Custo")});
        m.costCentres = true;
        break;
    }
    return m;
}

} // namespace

const ListingMember &listingMember(ListingKind kind)
{
    // The kind's numeric value is the index, so the order of the entries must follow the order of
    // the ListingKind values. The array is built once and lives until the program ends, which lets
    // the window keep a plain reference to its entry.
    static const ListingMember members[] = {makeMember(ListingKind::Movements), makeMember(ListingKind::Complete),
                                            makeMember(ListingKind::Category), makeMember(ListingKind::CostCentre)};
    return members[static_cast<int>(kind)];
}

namespace {

// The browse: the listing's own employee rows, in the columns of the member.
class RowsModel : public QAbstractTableModel
{
public:
    // Keeps a reference to the row source, not a copy. The source may have its contents replaced,
    // but it must stay at the same address for as long as the model is used.
    RowsModel(const report::RowSource &rows, QList<QPair<QString, QString>> columns, QObject *parent)
        : QAbstractTableModel(parent)
        , m_rows(rows)
        , m_columns(std::move(columns))
    {
    }
    // To be called after the source has been given new contents. The reset makes the view drop
    // what it knew of the old rows, and the field positions are looked up again by name because a
    // new read may place them differently.
    void refresh()
    {
        beginResetModel();
        m_fields.clear();
        for (const auto &c : m_columns)
            m_fields << m_rows.fieldIndex(c.first);
        endResetModel();
    }
    // A valid parent means a cell is being asked for children; a flat table must answer 0 there,
    // as columnCount does too.
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : m_rows.rowCount(); }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        // m_fields is empty until the first refresh while the columns are already known, so the
        // size test keeps an early paint from reading past its end.
        if (role != Qt::DisplayRole || !index.isValid() || index.column() >= m_fields.size())
            return {};
        const int f = m_fields.at(index.column());
        // A column whose field the source does not have gives a negative position and is shown
        // blank instead of failing.
        return f < 0 ? QVariant() : QVariant(m_rows.value(index.row(), f).toString());
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (role == Qt::DisplayRole && o == Qt::Horizontal && section < m_columns.size())
            return m_columns.at(section).second;
        return QAbstractTableModel::headerData(section, o, role);
    }

private:
    const report::RowSource &m_rows;
    QList<QPair<QString, QString>> m_columns;
    // Position in the source of each entry of m_columns, in the same order; cached so that
    // painting a cell needs no search by name.
    QList<int> m_fields;
};

const QString kPromptEstabel031 = QStringLiteral("«INSERT» Procurar");
const QString kPromptEstabel = QStringLiteral("«INSERT» Procura Numérica");
const QString kPromptFunc = QStringLiteral("«INSERT» Busca Numérica, «CTRL+INSERT» Busca Alfabética");
const QString kPromptCCusto = QStringLiteral("«INSERT» Busca Numérica");

} // namespace

// Creates just the controls the member calls for and leaves the pointers of the others null, so
// code that serves several members has to test them. No rows are read here: the grid stays empty
// until FormActivate calls reorder.
EmployeeListingWindow::EmployeeListingWindow(ListingKind kind, Database &company, QWidget *owner)
    : SystemForm(owner)
    , m_member(listingMember(kind))
    , m_company(company)
{
    setObjectName(m_member.objectName);
    setWindowTitle(m_member.caption);
    // The form is closed before the event loop is told to end with code 1. It is a replaceable
    // function so that a caller can observe the missing parameters without ending the process.
    terminate = [this] {
        reject();
        QCoreApplication::exit(1);
    };
    previewSink = [this](const report::PageModel &m) { report::preview(m, this); };
    m_watch = new FieldWatch(this);
    // The casts are unchecked, so only QLineEdit widgets may be added to this watch.
    m_watch->onEntered([this](QWidget *f) { fieldEnter(static_cast<QLineEdit *>(f)); });
    m_watch->onLeft([this](QWidget *f) { fieldExit(static_cast<QLineEdit *>(f)); });

    auto *outer = new QVBoxLayout(body());
    auto *top = new QHBoxLayout;
    outer->addLayout(top);
    auto *grid = new QGridLayout;
    top->addLayout(grid, 1);
    // Puts the label at the given column and the edit right after it, so columns 0 and 2 give two
    // pairs side by side in a grid of four. The edit comes back through the reference, and label
    // and edit are registered together with the watch.
    auto field = [&](int row, int col, const QString &caption, QLineEdit *&edit, const QString &name) {
        auto *label = new QLabel(caption, body());
        label->setAutoFillBackground(true);
        edit = new QLineEdit(body());
        edit->setObjectName(name);
        grid->addWidget(label, row, col);
        grid->addWidget(edit, row, col + 1);
        m_watch->add(edit, label);
    };
    RangePanel::Layout range;
    range.establishmentFrom = {0, 0};
    range.establishmentTo = {0, 2};
    range.employeeFrom = {1, 0};
    range.employeeTo = {1, 2};
    range.employeeLookupTitle = QStringLiteral("Localizar Funcionário");
    const RangePanel::Controls &fields = (new RangePanel(this, grid, m_watch, m_company, range))->controls();
    m_ui.establishmentFrom = fields.establishmentFrom;
    m_ui.establishmentTo = fields.establishmentTo;
    m_ui.employeeFrom = fields.employeeFrom;
    m_ui.employeeTo = fields.employeeTo;
    // First free grid row after the two range rows, 0 and 1. With cost centres, row 2 is taken and
    // this becomes 3, so the options land in row 3 and the export box in row 4; otherwise they
    // land in rows 2 and 3.
    int nextRow = 2;
    if (m_member.costCentres) {
        field(2, 0, QStringLiteral("Do C.Custo : "), m_ui.costCentreFrom, QStringLiteral("Edit_CCusto1"));
        field(2, 2, QStringLiteral("Ao C.Custo : "), m_ui.costCentreTo, QStringLiteral("Edit_CCusto2"));
        for (QLineEdit *e : {m_ui.costCentreFrom, m_ui.costCentreTo}) {
            // The same 10 characters at which fieldExit and pickCostCentre cut the bound, so the
            // edit and the selection hold the same text.
            e->setMaxLength(10);
            e->setContextMenuPolicy(Qt::ActionsContextMenu);
            auto *a = new QAction(QStringLiteral("&Procura Numérica"), e);
            a->setShortcut(QKeySequence(Qt::Key_Insert));
            // Both cost centre edits carry an action on the Insert key. Limiting it to the focused
            // widget keeps the two from being ambiguous and makes the look-up fill the edit the
            // user is in.
            a->setShortcutContext(Qt::WidgetShortcut);
            e->addAction(a);
            connect(a, &QAction::triggered, this, [this, e] { pickCostCentre(e); });
        }
        nextRow = 3;
    }

    auto *options = new QHBoxLayout;
    grid->addLayout(options, nextRow, 0, 1, 4);
    auto radios = [&](const QString &title, std::initializer_list<std::pair<QRadioButton **, const char *>> list) {
        // Radio buttons with the same parent exclude one another, so each group needs its own box;
        // sharing one would let an order choice switch off the situation.
        auto *box = new QGroupBox(title, body());
        auto *l = new QVBoxLayout(box);
        for (const auto &[ptr, text] : list) {
            *ptr = new QRadioButton(QString::fromUtf8(text), box);
            l->addWidget(*ptr);
        }
        options->addWidget(box);
    };
    if (m_member.situation)
        radios(QStringLiteral("Situação"), {{&m_ui.onlyActive, "Só os Activos"},
                                            {&m_ui.onlyInactive, "Só os Inactivos"},
                                            {&m_ui.dismissed, "Só os Demitidos"},
                                            {&m_ui.all, "Todos "}});
    radios(QStringLiteral("Ordenação"), {{&m_ui.byNumber, "Numérica"}, {&m_ui.byName, "Alfabética"}});
    if (m_member.listKinds)
        radios(QStringLiteral("Listagem"), {{&m_ui.identification, "Identificação"}, {&m_ui.training, "Ac.Formação"}});
    for (QRadioButton *r : {m_ui.onlyActive, m_ui.onlyInactive, m_ui.dismissed, m_ui.all, m_ui.byNumber, m_ui.byName,
                            m_ui.identification, m_ui.training})
        if (r)
            connect(r, &QRadioButton::toggled, this, [this](bool on) {
                // A change of choice raises toggled twice, for the button going off and for the
                // one going on; testing "on" gives one read per change. m_started holds back the
                // reads while FormShow sets the defaults.
                if (on && m_started)
                    reorder();
            });
    m_ui.exportToFile = new QCheckBox(QStringLiteral("Exportar para Ficheiro"), body());
    m_ui.exportToFile->setObjectName(QStringLiteral("CheckExcel"));
    grid->addWidget(m_ui.exportToFile, nextRow + 1, 0, 1, 4);

    m_ui.photo = new QLabel(body());
    m_ui.photo->setObjectName(QStringLiteral("Foto"));
    m_ui.photo->setFixedSize(120, 150);
    m_ui.photo->setFrameShape(QFrame::Box);
    top->addWidget(m_ui.photo);

    m_ui.employeeGrid = new QTableView(body());
    m_ui.employeeGrid->setObjectName(QStringLiteral("DBGrid1"));
    m_ui.employeeGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_ui.employeeGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_ui.employeeGrid->verticalHeader()->hide();
    // Bound to m_rows.employees itself. reorder assigns to m_rows as a whole, which replaces the
    // contents and leaves the address as it was, so the model stays valid.
    m_model = new RowsModel(m_rows.employees, m_member.gridColumns, this);
    m_ui.employeeGrid->setModel(m_model);
    // The name takes the free width; short codes after it keep theirs.
    int nameColumn = -1;
    // Finds column 3 for the movements member and 4 for the other three.
    for (int c = 0; c < m_member.gridColumns.size(); ++c)
        if (m_member.gridColumns.at(c).first == QLatin1String("NOME"))
            nameColumn = c;
    fitGridColumns(m_ui.employeeGrid, nameColumn);
    outer->addWidget(m_ui.employeeGrid, 1);
    // Must come after setModel, because the view gets a new selection model there and a connection
    // to the earlier one would never fire.
    connect(m_ui.employeeGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { currentChanged(); });

    if (m_member.fixedGrid) {
        auto *fixedBox = new QHBoxLayout;
        m_ui.fixedGrid = new QTableView(body());
        m_ui.fixedGrid->setObjectName(QStringLiteral("DBGrid2"));
        m_ui.fixedGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        m_ui.fixedGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
        m_ui.fixedGrid->verticalHeader()->hide();
        // The seven columns match, in order, the items that currentChanged puts in each row.
        m_fixedModel = new QStandardItemModel(0, 7, this);
        m_fixedModel->setHorizontalHeaderLabels(
            {QStringLiteral("Trs."), QStringLiteral("Desc.Reduz."), QStringLiteral("T"), QStringLiteral("Nº Horas"),
             QStringLiteral("Nº Dias"), QStringLiteral("( % )"), QStringLiteral("Valor")});
        m_ui.fixedGrid->setModel(m_fixedModel);
        fitGridColumns(m_ui.fixedGrid);
        fixedBox->addWidget(m_ui.fixedGrid, 1);
        auto *values = new QGridLayout;
        int r = 0;
        for (auto [edit, caption] : {std::pair{&m_ui.hours, "Horas : "},
                                     {&m_ui.percent, "(%) : "},
                                     {&m_ui.value, "Valor : "},
                                     {&m_ui.days, "Dias : "},
                                     {&m_ui.quantity, "Qtd.: "}}) {
            *edit = new QLineEdit(body());
            (*edit)->setReadOnly(true);
            (*edit)->setFocusPolicy(Qt::NoFocus);
            values->addWidget(new QLabel(QString::fromUtf8(caption), body()), r, 0);
            values->addWidget(*edit, r, 1);
            ++r;
        }
        fixedBox->addLayout(values);
        outer->addLayout(fixedBox, 1);
        // Shows the current fixed transaction in the read-only edits, reading the values that
        // currentChanged stored on the items: columns 3 to 6 under UserRole, the quantity on
        // column 0 under UserRole + 1. When the grid is emptied the row is -1, item() gives null
        // and the edits go blank.
        connect(m_ui.fixedGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                [this](const QModelIndex &i) {
                    auto text = [&](int col) {
                        QStandardItem *it = m_fixedModel->item(i.row(), col);
                        return it ? it->data(Qt::UserRole).toString() : QString();
                    };
                    m_ui.hours->setText(text(3));
                    m_ui.days->setText(text(4));
                    m_ui.percent->setText(text(5));
                    m_ui.value->setText(text(6));
                    QStandardItem *q = m_fixedModel->item(i.row(), 0);
                    m_ui.quantity->setText(q ? q->data(Qt::UserRole + 1).toString() : QString());
                });
        // The title row turns light yellow while the grid has the focus.
        onEnter(m_ui.fixedGrid, [this] {
            statusBar()->clearMessage();
            m_ui.fixedGrid->horizontalHeader()->setStyleSheet(
                QStringLiteral("QHeaderView::section { background-color: %1; }").arg(focusColour().name()));
        });
        onExit(m_ui.fixedGrid, [this] { m_ui.fixedGrid->horizontalHeader()->setStyleSheet(QString()); });
    }
    onEnter(m_ui.employeeGrid, [this] { statusBar()->clearMessage(); });

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_ui.preview = new QPushButton(m_member.previewCaption, body());
    m_ui.preview->setObjectName(QStringLiteral("BitPreview"));
    m_ui.preview->setToolTip(QStringLiteral("Impressão c/ Preview"));
    m_ui.close = new QPushButton(QStringLiteral("&Terminar"), body());
    buttons->addWidget(m_ui.preview);
    buttons->addWidget(m_ui.close);
    outer->addLayout(buttons);
    connect(m_ui.preview, &QPushButton::clicked, this, &EmployeeListingWindow::previewListing);
    markWayOut(m_ui.close);
    connect(m_ui.close, &QPushButton::clicked, this, &QDialog::accept);
    resize(800, 600);
}

EmployeeListingWindow::~EmployeeListingWindow() = default;

// Prepares a showing. The watch is turned off and m_started cleared before the radios are touched,
// so that setting the defaults neither checks a field nor reads rows, and the next FormActivate
// counts as the first one.
void EmployeeListingWindow::FormShow()
{
    m_watch->setActive(false);
    m_started = false;
    for (QRadioButton *r : {m_ui.onlyActive, m_ui.byNumber, m_ui.identification})
        if (r)
            r->setChecked(true);
    m_ui.exportToFile->setChecked(false);
    try {
        m_selection = defaultListingSelection(m_company, m_member.kind);
        const Session &s = session();
        // The session's folder is the starting value. Members with photoFromParGer replace it by
        // the year's folder, and a null there gives an empty folder, not the session's one.
        m_photoFolder = s.PathFoto;
        if (m_member.photoFromParGer) {
            const QVariant p = yearPhotoFolder(m_company, s.AnoTrabalho);
            m_photoFolder = p.isNull() ? QString() : p.toString();
        }
    } catch (const Error &e) {
        Messages::error(e.message());
    }
}

// Needs the selection that FormShow loaded. The rights are read again at each activation, and the
// preview button is visible only when IMPRIMIR is "S".
void EmployeeListingWindow::FormActivate()
{
    const RightsFlags rights = ReadAcessosUtil(QStringLiteral("Funcionarios"), m_member.rightsProgram,
                                               {QStringLiteral("ACEDER"), QStringLiteral("IMPRIMIR")});
    m_ui.preview->setVisible(rights.value(QStringLiteral("IMPRIMIR")) == QLatin1String("S"));
    // Leaves before anything is read or the watch is turned on; m_started stays false, so no radio
    // can start a read either.
    if (m_member.needsParGer && !requireParGer(this, terminate))
        return;
    const bool first = !m_started;
    if (first) {
        // Set before the first read and cleared only by FormShow, so coming back to the window
        // does not read the rows again by itself.
        m_started = true;
        reorder();
    }
    // 031 shows the bounds once a showing; the others at every activation.
    if (first || m_member.kind != ListingKind::Movements)
        showBounds();
    // Turned on only after the bounds are written and before the focus is given, so that entering
    // the first edit is already seen by the watch.
    m_watch->setActive(true);
    m_watch->focus(m_ui.establishmentFrom);
}

// Copies from the stored selection to the edits, so text that has not yet gone through fieldExit
// is overwritten. One test covers both cost centre edits because they are created together.
void EmployeeListingWindow::showBounds()
{
    m_ui.establishmentFrom->setText(QString::number(m_selection.estabel1));
    m_ui.establishmentTo->setText(QString::number(m_selection.estabel2));
    m_ui.employeeFrom->setText(QString::number(m_selection.codigo1));
    m_ui.employeeTo->setText(QString::number(m_selection.codigo2));
    if (m_ui.costCentreFrom) {
        m_ui.costCentreFrom->setText(m_selection.ccusto1);
        m_ui.costCentreTo->setText(m_selection.ccusto2);
    }
}

// The cost centre prompt is the fallback, so a further watched edit would need its own branch to
// get a fitting text.
void EmployeeListingWindow::fieldEnter(QLineEdit *field)
{
    QString prompt;
    if (field == m_ui.establishmentFrom || field == m_ui.establishmentTo)
        prompt = m_member.kind == ListingKind::Movements ? kPromptEstabel031 : kPromptEstabel;
    else if (field == m_ui.employeeFrom || field == m_ui.employeeTo)
        prompt = kPromptFunc;
    else
        prompt = kPromptCCusto;
    statusBar()->showMessage(prompt);
}

// Stores the text of the edit as a bound of m_selection and then checks it. On refusal the watch
// is told where the focus goes and the result is false; accepting the end of a range also reads
// the rows again. Movements has its own branch, with different checks and a read after any
// accepted edit.
bool EmployeeListingWindow::fieldExit(QLineEdit *field)
{
    const bool empty = field->text().trimmed().isEmpty();
    // A text that is no whole number counts as 0, which every check refuses where it matters.
    const int n = wholeNumber(field).value_or(0);
    if (m_member.kind == ListingKind::Movements) {
        const QString invalid = QStringLiteral("Código de Funcionário Inválido !!!");
        if (field == m_ui.establishmentFrom) {
            m_selection.estabel1 = n;
            if (n == 0) {
                m_watch->refuse(field, invalid);
                return false;
            }
        } else if (field == m_ui.establishmentTo) {
            m_selection.estabel2 = n;
            // Equal bounds pass and mean a single establishment: with 3 as the start, 3 is
            // accepted and 2 refused.
            if (n < m_selection.estabel1) {
                m_watch->refuse(field, invalid);
                return false;
            }
        } else if (field == m_ui.employeeFrom) {
            m_selection.codigo1 = n;
        } else if (field == m_ui.employeeTo) {
            m_selection.codigo2 = n;
            if (n < m_selection.codigo1) {
                m_watch->refuse(m_ui.employeeFrom, invalid);
                return false;
            }
        }
        reorder();
        return true;
    }

    statusBar()->clearMessage();
    // The start is taken without a check or a read, since the pair can be judged only once its end
    // is known; leaving the second edit does both. An empty text is accepted here, unlike in the
    // numeric edits.
    if (field == m_ui.costCentreFrom) {
        m_selection.ccusto1 = field->text().left(10);
        return true;
    }
    if (field == m_ui.costCentreTo) {
        m_selection.ccusto2 = field->text().left(10);
        if (!costCentreBoundsInOrder(m_selection.ccusto1, m_selection.ccusto2)) {
            m_watch->refuse(m_ui.costCentreFrom, QStringLiteral("Limite de C.Custo Inválido !!!"));
            return false;
        }
        reorder();
        return true;
    }
    struct Rule
    {
        QLineEdit *field;
        QLineEdit *emptyFocus; // where an empty edit sends the focus
        int *bound;
        const int *lower; // the "from" a "to" may not go below; null: 0 refused
        QString message;
        QLineEdit *refusedFocus;
        // True for the two "to" edits, so the rows are read when a pair is complete and not
        // halfway through it.
        bool rebuild;
    };
    // The pointers lead into m_selection, so a "to" is compared with the "from" as last stored. An
    // empty edit sends the focus one step back, except in the first edit, which keeps it.
    const Rule rules[] = {{m_ui.establishmentFrom, m_ui.establishmentFrom, &m_selection.estabel1, nullptr,
                           QStringLiteral("Código de Estabelecimento Inválido !!!"), m_ui.establishmentFrom, false},
                          {m_ui.establishmentTo, m_ui.establishmentFrom, &m_selection.estabel2, &m_selection.estabel1,
                           QStringLiteral("Limite de Estabelecimentos Inválido !!!"), m_ui.establishmentTo, true},
                          {m_ui.employeeFrom, m_ui.establishmentTo, &m_selection.codigo1, nullptr,
                           QStringLiteral("Código de Funcionário Inválido !!!"), m_ui.employeeFrom, false},
                          {m_ui.employeeTo, m_ui.employeeFrom, &m_selection.codigo2, &m_selection.codigo1,
                           QStringLiteral("Limite de Funcionários Inválido !!!"), m_ui.employeeFrom, true}};
    for (const Rule &r : rules) {
        if (r.field != field)
            continue;
        // Handled before the bound is written, so an emptied edit leaves the stored number as it
        // was.
        if (empty) {
            Messages::beep();
            m_watch->refocus(r.emptyFocus);
            return false;
        }
        *r.bound = n;
        // With 10 stored as the "from", a "to" of 9 is refused and 10 passes. A "from" has no
        // lower pointer and is refused when it is 0, which includes text that is no number.
        if (r.lower ? n < *r.lower : n == 0) {
            m_watch->refuse(r.refusedFocus, r.message);
            return false;
        }
        if (r.rebuild)
            reorder();
        return true;
    }
    return true;
}

// Offers the cost centres of the working year with the code, column 0, as the key. Cancelling or
// returning no key changes neither the edit nor the selection.
void EmployeeListingWindow::pickCostCentre(QLineEdit *field)
{
    QList<QStringList> list;
    QSqlQuery q = yearCostCentres(m_company, session().AnoTrabalho);
    while (q.next())
        list << QStringList{q.value(0).toString(), q.value(1).toString()};
    bool cancelled = false;
    const QString key = LookupDialog::pick(this, QStringLiteral("Localizar"),
                                           {QStringLiteral("C.Custo Nº"), QStringLiteral("Designação")}, list, 0,
                                           field->text(), &cancelled);
    if (cancelled || key.isEmpty())
        return;
    field->setText(key);
    // The chosen code is the bound at once.
    (field == m_ui.costCentreFrom ? m_selection.ccusto1 : m_selection.ccusto2) = key.left(10);
}

// The single place where rows are read: it moves the radios into m_selection, replaces m_rows and
// brings the grid, photo and fixed transactions into line. The numeric and cost centre bounds are
// taken from m_selection as they stand, not from the edits.
void EmployeeListingWindow::reorder()
{
    // Without the situation group the value from defaultListingSelection is kept. Otherwise the
    // codes are "N", "D", a null string for no restriction, and "S" when none of the other three
    // is checked.
    if (m_ui.onlyActive) {
        m_selection.situation = m_ui.onlyInactive->isChecked() ? QStringLiteral("N")
                                : m_ui.dismissed->isChecked()  ? QStringLiteral("D")
                                : m_ui.all->isChecked()        ? QString()
                                                               : QStringLiteral("S");
    }
    m_selection.byName = m_ui.byName->isChecked();
    if (m_ui.training)
        m_selection.list = m_ui.training->isChecked() ? CompleteList::Training : CompleteList::Identification;
    try {
        m_rows = readListingRows(m_company, m_member.kind, m_selection, session().AnoTrabalho, m_photoFolder);
    } catch (const Error &e) {
        // Emptied on failure, so the rows of an earlier selection are not left on screen under the
        // new options.
        m_rows = ListingRows{};
        Messages::error(e.message());
    }
    // Must follow the new m_rows and come before the cursor is set, because the reset discards the
    // current index.
    static_cast<RowsModel *>(m_model)->refresh();
    if (m_rows.employees.rowCount() > 0)
        m_ui.employeeGrid->setCurrentIndex(m_model->index(0, 0));
    // A reset clears the current index without raising currentRowChanged. With no rows nothing
    // else would clear the photo and the fixed transactions of the former employee, hence the
    // direct call.
    currentChanged();
}

bool EmployeeListingWindow::photoShown() const { return !m_ui.photo->pixmap().isNull(); }

// Brings the photo and the fixed transactions to the employee under the cursor. It works on what
// reorder already read, filtering m_rows.fixed by employee, so moving the cursor needs no new read
// of the listing.
void EmployeeListingWindow::currentChanged()
{
    const int r = m_ui.employeeGrid->currentIndex().row();
    // The row is -1 when the grid has no current index; the photo, the grid and the edits are then
    // cleared and nothing is looked up.
    const bool valid = r >= 0 && r < m_rows.employees.rowCount();
    const report::Row row(&m_rows.employees, valid ? r : -1);
    if (!valid)
        m_ui.photo->clear();
    else
        showEmployeePhoto(m_ui.photo, m_photoFolder, row.text(QStringLiteral("NOMEFOTO")));
    if (!m_fixedModel)
        return;
    m_fixedModel->removeRows(0, m_fixedModel->rowCount());
    for (QLineEdit *e : {m_ui.hours, m_ui.percent, m_ui.value, m_ui.days, m_ui.quantity})
        e->clear();
    if (!valid)
        return;
    const EmployeeKey key = employeeKey(row);
    const report::VectorRowSource &fx = m_rows.fixed;
    for (int i = 0; i < fx.rowCount(); ++i) {
        const report::Row f(&fx, i);
        // m_rows.fixed holds the rows of the whole listing, so the key picks out this employee's.
        // A row with a null TRSNRO names no transaction and is left out.
        if (employeeKey(f) != key || f.value(QStringLiteral("TRSNRO")).isNull())
            continue;
        // Keeps null and zero apart: a null gives a blank cell, a zero is formatted with two
        // decimals like other numbers.
        auto num = [&](const char *name) {
            const QVariant v = f.value(QString::fromLatin1(name));
            return v.isNull() ? QString() : Format::number(v.toDouble(), 2);
        };
        QList<QStandardItem *> items{new QStandardItem(f.text(QStringLiteral("TRSNRO"))),
                                     new QStandardItem(f.text(QStringLiteral("DESCRED"))),
                                     new QStandardItem(f.text(QStringLiteral("TIPO"))),
                                     new QStandardItem(num("HORAS")),
                                     new QStandardItem(num("DIAS")),
                                     new QStandardItem(num("PERC")),
                                     new QStandardItem(num("VALOR"))};
        // Repeats the formatted text of the four figures, columns 3 to 6, under the role that the
        // row handler reads for the edits.
        for (int c = 3; c < 7; ++c)
            items[c]->setData(items[c]->text(), Qt::UserRole);
        // The quantity has no column of its own, so it travels on the first item under a second
        // role.
        items[0]->setData(num("QTD"), Qt::UserRole + 1);
        m_fixedModel->appendRow(items);
    }
    // Making the first row current raises currentRowChanged, which fills the edits; the roles
    // therefore have to be set before this point.
    if (m_fixedModel->rowCount() > 0)
        m_ui.fixedGrid->setCurrentIndex(m_fixedModel->index(0, 0));
}

// Reads the rows again before laying them out, so the listing follows the options and data of this
// moment. The export choice goes into the session as well as into the print settings.
void EmployeeListingWindow::previewListing()
{
    Session &s = session();
    s.ListagemExcel = m_ui.exportToFile->isChecked();
    reorder();
    try {
        QStringList messages;
        ListingPrint print;
        print.companyName = s.EmpNomActual;
        print.footerText = s.TextoRodape;
        print.exporting = s.ListagemExcel;
        print.messages = &messages;
        const report::PageModel model = layoutListing(m_rows, print);
        // The layout collects its messages instead of showing them; they are shown here, before
        // the preview opens.
        for (const QString &m : messages)
            Messages::error(m);
        previewSink(model);
    } catch (const Error &e) {
        Messages::error(e.message());
    }
}

void registerListingCommands()
{
    const std::pair<const char *, ListingKind> commands[] = {{"FUNC001", ListingKind::Movements},
                                                             {"FUNC002", ListingKind::Complete},
                                                             {"FUNC003", ListingKind::Category},
                                                             {"FUNC005", ListingKind::CostCentre}};
    for (const auto &[command, kind] : commands) {
        // A plain copy for the lambda to capture by value: the command runs after this function
        // has returned and its table is gone, and C++17 does not let a lambda capture a structured
        // binding.
        const ListingKind k = kind;
        CommandRegistry::instance().add(QString::fromLatin1(command), [k](QWidget *owner) {
            runCommandForms(owner, {}, [k](QWidget *o) -> QDialog * {
                try {
                    // The database is fetched when the command runs, not when it is registered. An
                    // Error raised while the window is built becomes a message and a null form.
                    return new EmployeeListingWindow(k, *DTDATABASE().SALARIOS, o);
                } catch (const Error &e) {
                    Messages::error(e.message());
                    return nullptr;
                }
            });
        });
    }
}

} // namespace zz::employees
