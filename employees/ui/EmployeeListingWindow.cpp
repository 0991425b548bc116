#include "employees/ui/EmployeeListingWindow.h"
#include "employees/store/EmployeeLookupsStore.h"

#include "data/DataModules.h"
#include "data/Database.h"
#include "data/ui/GridColumns.h"
#include "data/Session.h"
#include "data/UnitDtDatabase.h"
#include "payroll/ui/RangePickers.h"
#include "platform/Error.h"
#include "platform/Format.h"
#include "platform/Messages.h"
#include "platform/report/Preview.h"
#include "shell/core/CommandRegistry.h"
#include "shell/ui/EmployeePhoto.h"
#include "shell/ui/FieldWatch.h"
#include "shell/ui/LookupDialog.h"
#include "shell/jobs/Rights.h"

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

namespace zz {

using namespace employees;

namespace employees {

namespace {

QList<QPair<QString, QString>> columns(std::initializer_list<std::pair<const char *, const char *>> list)
{
    QList<QPair<QString, QString>> out;
    for (const auto &[f, t] : list)
        out.append({QString::fromLatin1(f), QString::fromUtf8(t)});
    return out;
}

ListingMember makeMember(ListingKind kind)
{
    ListingMember m;
    m.kind = kind;
    m.previewCaption = QStringLiteral("&Preview");
    const auto standard = columns({{"TIPOFUNC", "TP"},
                                   {"ACTIVIDADE", "Activo?"},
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
        m.gridColumns.append({QStringLiteral("CCUSTO"), QStringLiteral("Centro Custo")});
        m.costCentres = true;
        break;
    }
    return m;
}

} // namespace

const ListingMember &listingMember(ListingKind kind)
{
    static const ListingMember members[] = {makeMember(ListingKind::Movements), makeMember(ListingKind::Complete),
                                            makeMember(ListingKind::Category), makeMember(ListingKind::CostCentre)};
    return members[static_cast<int>(kind)];
}

} // namespace employees

namespace {

// The browse: the listing's own employee rows, in the columns of the member.
class RowsModel : public QAbstractTableModel
{
public:
    RowsModel(const report::RowSource &rows, QList<QPair<QString, QString>> columns, QObject *parent)
        : QAbstractTableModel(parent)
        , m_rows(rows)
        , m_columns(std::move(columns))
    {
    }
    void refresh()
    {
        beginResetModel();
        m_fields.clear();
        for (const auto &c : m_columns)
            m_fields << m_rows.fieldIndex(c.first);
        endResetModel();
    }
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : m_rows.rowCount(); }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid() || index.column() >= m_fields.size())
            return {};
        const int f = m_fields.at(index.column());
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
    QList<int> m_fields;
};

const QString kPromptEstabel031 = QStringLiteral("«INSERT» Procurar");
const QString kPromptEstabel = QStringLiteral("«INSERT» Procura Numérica");
const QString kPromptFunc = QStringLiteral("«INSERT» Busca Numérica, «CTRL+INSERT» Busca Alfabética");
const QString kPromptCCusto = QStringLiteral("«INSERT» Busca Numérica");

} // namespace

EmployeeListingWindow::EmployeeListingWindow(ListingKind kind, Database &company, QWidget *owner)
    : SystemForm(owner)
    , m_member(listingMember(kind))
    , m_company(company)
{
    setObjectName(m_member.objectName);
    setWindowTitle(m_member.caption);
    terminate = [this] {
        reject();
        QCoreApplication::exit(1);
    };
    previewSink = [this](const report::PageModel &m) { report::preview(m, this); };
    m_watch = new FieldWatch(this);
    m_watch->onEntered([this](QWidget *f) { fieldEnter(static_cast<QLineEdit *>(f)); });
    m_watch->onLeft([this](QWidget *f) { fieldExit(static_cast<QLineEdit *>(f)); });

    auto *outer = new QVBoxLayout(body());
    auto *top = new QHBoxLayout;
    outer->addLayout(top);
    auto *grid = new QGridLayout;
    top->addLayout(grid, 1);
    auto field = [&](int row, int col, const QString &caption, QLineEdit *&edit, const QString &name) {
        auto *label = new QLabel(caption, body());
        label->setAutoFillBackground(true);
        edit = new QLineEdit(body());
        edit->setObjectName(name);
        grid->addWidget(label, row, col);
        grid->addWidget(edit, row, col + 1);
        m_watch->add(edit, label);
    };
    field(0, 0, QStringLiteral("Do Estabel. Nº : "), Edit_Estabel1, QStringLiteral("Edit_Estabel1"));
    field(0, 2, QStringLiteral("Ao Estabel. Nº : "), Edit_Estabel2, QStringLiteral("Edit_Estabel2"));
    field(1, 0, QStringLiteral("Do Func.Nº : "), Edit_Codigo1, QStringLiteral("Edit_Codigo1"));
    field(1, 2, QStringLiteral("Ao Func.Nº : "), Edit_Codigo2, QStringLiteral("Edit_Codigo2"));
    for (QLineEdit *e : {Edit_Estabel1, Edit_Estabel2})
        payroll::addEstablishmentLookup(this, m_company, e);
    for (QLineEdit *e : {Edit_Codigo1, Edit_Codigo2})
        payroll::addEmployeeLookups(this, m_company, e, QStringLiteral("Localizar Funcionário"));
    int nextRow = 2;
    if (m_member.costCentres) {
        field(2, 0, QStringLiteral("Do C.Custo : "), Edit_CCusto1, QStringLiteral("Edit_CCusto1"));
        field(2, 2, QStringLiteral("Ao C.Custo : "), Edit_CCusto2, QStringLiteral("Edit_CCusto2"));
        for (QLineEdit *e : {Edit_CCusto1, Edit_CCusto2}) {
            e->setMaxLength(10);
            e->setContextMenuPolicy(Qt::ActionsContextMenu);
            auto *a = new QAction(QStringLiteral("&Procura Numérica"), e);
            a->setShortcut(QKeySequence(Qt::Key_Insert));
            a->setShortcutContext(Qt::WidgetShortcut);
            e->addAction(a);
            connect(a, &QAction::triggered, this, [this, e] { pickCostCentre(e); });
        }
        nextRow = 3;
    }

    auto *options = new QHBoxLayout;
    grid->addLayout(options, nextRow, 0, 1, 4);
    auto radios = [&](const QString &title, std::initializer_list<std::pair<QRadioButton **, const char *>> list) {
        auto *box = new QGroupBox(title, body());
        auto *l = new QVBoxLayout(box);
        for (const auto &[ptr, text] : list) {
            *ptr = new QRadioButton(QString::fromUtf8(text), box);
            l->addWidget(*ptr);
        }
        options->addWidget(box);
    };
    if (m_member.situation)
        radios(QStringLiteral("Situação"), {{&RadSoActivos, "Só os Activos"},
                                            {&RadSoInactivos, "Só os Inactivos"},
                                            {&RadDemitidos, "Só os Demitidos"},
                                            {&RadTodos, "Todos "}});
    radios(QStringLiteral("Ordenação"), {{&RadNumerica, "Numérica"}, {&RadAlfabetica, "Alfabética"}});
    if (m_member.listKinds)
        radios(QStringLiteral("Listagem"), {{&RadIdentificacao, "Identificação"}, {&RadFormacao, "Ac.Formação"}});
    for (QRadioButton *r : {RadSoActivos, RadSoInactivos, RadDemitidos, RadTodos, RadNumerica, RadAlfabetica,
                            RadIdentificacao, RadFormacao})
        if (r)
            connect(r, &QRadioButton::toggled, this, [this](bool on) {
                if (on && m_started)
                    TipoOrdenacao();
            });
    CheckExcel = new QCheckBox(QStringLiteral("Exportar para Ficheiro"), body());
    CheckExcel->setObjectName(QStringLiteral("CheckExcel"));
    grid->addWidget(CheckExcel, nextRow + 1, 0, 1, 4);

    Foto = new QLabel(body());
    Foto->setObjectName(QStringLiteral("Foto"));
    Foto->setFixedSize(120, 150);
    Foto->setFrameShape(QFrame::Box);
    top->addWidget(Foto);

    DBGrid1 = new QTableView(body());
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->verticalHeader()->hide();
    m_model = new RowsModel(m_rows.employees, m_member.gridColumns, this);
    DBGrid1->setModel(m_model);
    // The name takes the free width; short codes after it keep theirs.
    int nameColumn = -1;
    for (int c = 0; c < m_member.gridColumns.size(); ++c)
        if (m_member.gridColumns.at(c).first == QLatin1String("NOME"))
            nameColumn = c;
    fitGridColumns(DBGrid1, nameColumn);
    outer->addWidget(DBGrid1, 1);
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { currentChanged(); });

    if (m_member.fixedGrid) {
        auto *fixedBox = new QHBoxLayout;
        DBGrid2 = new QTableView(body());
        DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
        DBGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
        DBGrid2->setSelectionBehavior(QAbstractItemView::SelectRows);
        DBGrid2->verticalHeader()->hide();
        m_fixedModel = new QStandardItemModel(0, 7, this);
        m_fixedModel->setHorizontalHeaderLabels(
            {QStringLiteral("Trs."), QStringLiteral("Desc.Reduz."), QStringLiteral("T"), QStringLiteral("Nº Horas"),
             QStringLiteral("Nº Dias"), QStringLiteral("( % )"), QStringLiteral("Valor")});
        DBGrid2->setModel(m_fixedModel);
        fitGridColumns(DBGrid2);
        fixedBox->addWidget(DBGrid2, 1);
        auto *values = new QGridLayout;
        int r = 0;
        for (auto [edit, caption] : {std::pair{&Edit_Horas, "Horas : "},
                                     {&Edit_Perc, "(%) : "},
                                     {&Edit_Valor, "Valor : "},
                                     {&Edit_Dias, "Dias : "},
                                     {&Edit_Qtd, "Qtd.: "}}) {
            *edit = new QLineEdit(body());
            (*edit)->setReadOnly(true);
            (*edit)->setFocusPolicy(Qt::NoFocus);
            values->addWidget(new QLabel(QString::fromUtf8(caption), body()), r, 0);
            values->addWidget(*edit, r, 1);
            ++r;
        }
        fixedBox->addLayout(values);
        outer->addLayout(fixedBox, 1);
        connect(DBGrid2->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &i) {
            auto text = [&](int col) {
                QStandardItem *it = m_fixedModel->item(i.row(), col);
                return it ? it->data(Qt::UserRole).toString() : QString();
            };
            Edit_Horas->setText(text(3));
            Edit_Dias->setText(text(4));
            Edit_Perc->setText(text(5));
            Edit_Valor->setText(text(6));
            QStandardItem *q = m_fixedModel->item(i.row(), 0);
            Edit_Qtd->setText(q ? q->data(Qt::UserRole + 1).toString() : QString());
        });
        // The title row turns light yellow while the grid has the focus.
        onEnter(DBGrid2, [this] {
            statusBar()->clearMessage();
            DBGrid2->horizontalHeader()->setStyleSheet(
                QStringLiteral("QHeaderView::section { background-color: %1; }").arg(focusColour().name()));
        });
        onExit(DBGrid2, [this] { DBGrid2->horizontalHeader()->setStyleSheet(QString()); });
    }
    onEnter(DBGrid1, [this] { statusBar()->clearMessage(); });

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    BitPreview = new QPushButton(m_member.previewCaption, body());
    BitPreview->setObjectName(QStringLiteral("BitPreview"));
    BitPreview->setToolTip(QStringLiteral("Impressão c/ Preview"));
    BitTerminar = new QPushButton(QStringLiteral("&Terminar"), body());
    buttons->addWidget(BitPreview);
    buttons->addWidget(BitTerminar);
    outer->addLayout(buttons);
    connect(BitPreview, &QPushButton::clicked, this, &EmployeeListingWindow::BitPreviewClick);
    connect(BitTerminar, &QPushButton::clicked, this, &QDialog::accept);
    resize(800, 600);
}

EmployeeListingWindow::~EmployeeListingWindow() = default;

void EmployeeListingWindow::FormShow()
{
    m_watch->setActive(false);
    m_started = false;
    for (QRadioButton *r : {RadSoActivos, RadNumerica, RadIdentificacao})
        if (r)
            r->setChecked(true);
    CheckExcel->setChecked(false);
    try {
        m_sel = defaultListingSelection(m_company, m_member.kind);
        const Session &s = session();
        m_pathFoto = s.PathFoto;
        if (m_member.photoFromParGer) {
            const QVariant p = yearPhotoFolder(m_company, s.AnoTrabalho);
            m_pathFoto = p.isNull() ? QString() : p.toString();
        }
    } catch (const Error &e) {
        Messages::error(e.message());
    }
}

void EmployeeListingWindow::FormActivate()
{
    const RightsFlags rights = ReadAcessosUtil(QStringLiteral("Funcionarios"), m_member.rightsProgram,
                                               {QStringLiteral("ACEDER"), QStringLiteral("IMPRIMIR")});
    BitPreview->setVisible(rights.value(QStringLiteral("IMPRIMIR")) == QLatin1String("S"));
    if (m_member.needsParGer && !requireParGer(this, terminate))
        return;
    const bool first = !m_started;
    if (first) {
        m_started = true;
        TipoOrdenacao();
    }
    // 031 shows the bounds once a showing; the others at every activation.
    if (first || m_member.kind != ListingKind::Movements)
        showBounds();
    m_watch->setActive(true);
    m_watch->focus(Edit_Estabel1);
}

void EmployeeListingWindow::showBounds()
{
    Edit_Estabel1->setText(QString::number(m_sel.estabel1));
    Edit_Estabel2->setText(QString::number(m_sel.estabel2));
    Edit_Codigo1->setText(QString::number(m_sel.codigo1));
    Edit_Codigo2->setText(QString::number(m_sel.codigo2));
    if (Edit_CCusto1) {
        Edit_CCusto1->setText(m_sel.ccusto1);
        Edit_CCusto2->setText(m_sel.ccusto2);
    }
}

void EmployeeListingWindow::fieldEnter(QLineEdit *field)
{
    QString prompt;
    if (field == Edit_Estabel1 || field == Edit_Estabel2)
        prompt = m_member.kind == ListingKind::Movements ? kPromptEstabel031 : kPromptEstabel;
    else if (field == Edit_Codigo1 || field == Edit_Codigo2)
        prompt = kPromptFunc;
    else
        prompt = kPromptCCusto;
    statusBar()->showMessage(prompt);
}

bool EmployeeListingWindow::fieldExit(QLineEdit *field)
{
    const bool empty = field->text().trimmed().isEmpty();
    // A text that is no whole number counts as 0, which every check refuses where it matters.
    const int n = wholeNumber(field).value_or(0);
    if (m_member.kind == ListingKind::Movements) {
        const QString invalid = QStringLiteral("Código de Funcionário Inválido !!!");
        if (field == Edit_Estabel1) {
            m_sel.estabel1 = n;
            if (n == 0) {
                m_watch->refuse(field, invalid);
                return false;
            }
        } else if (field == Edit_Estabel2) {
            m_sel.estabel2 = n;
            if (n < m_sel.estabel1) {
                m_watch->refuse(field, invalid);
                return false;
            }
        } else if (field == Edit_Codigo1) {
            m_sel.codigo1 = n;
        } else if (field == Edit_Codigo2) {
            m_sel.codigo2 = n;
            if (n < m_sel.codigo1) {
                m_watch->refuse(Edit_Codigo1, invalid);
                return false;
            }
        }
        TipoOrdenacao();
        return true;
    }

    statusBar()->clearMessage();
    if (field == Edit_CCusto1) {
        m_sel.ccusto1 = field->text().left(10);
        return true;
    }
    if (field == Edit_CCusto2) {
        m_sel.ccusto2 = field->text().left(10);
        if (!costCentreBoundsInOrder(m_sel.ccusto1, m_sel.ccusto2)) {
            m_watch->refuse(Edit_CCusto1, QStringLiteral("Limite de C.Custo Inválido !!!"));
            return false;
        }
        TipoOrdenacao();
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
        bool rebuild;
    };
    const Rule rules[] = {{Edit_Estabel1, Edit_Estabel1, &m_sel.estabel1, nullptr,
                           QStringLiteral("Código de Estabelecimento Inválido !!!"), Edit_Estabel1, false},
                          {Edit_Estabel2, Edit_Estabel1, &m_sel.estabel2, &m_sel.estabel1,
                           QStringLiteral("Limite de Estabelecimentos Inválido !!!"), Edit_Estabel2, true},
                          {Edit_Codigo1, Edit_Estabel2, &m_sel.codigo1, nullptr,
                           QStringLiteral("Código de Funcionário Inválido !!!"), Edit_Codigo1, false},
                          {Edit_Codigo2, Edit_Codigo1, &m_sel.codigo2, &m_sel.codigo1,
                           QStringLiteral("Limite de Funcionários Inválido !!!"), Edit_Codigo1, true}};
    for (const Rule &r : rules) {
        if (r.field != field)
            continue;
        if (empty) {
            Messages::beep();
            m_watch->refocus(r.emptyFocus);
            return false;
        }
        *r.bound = n;
        if (r.lower ? n < *r.lower : n == 0) {
            m_watch->refuse(r.refusedFocus, r.message);
            return false;
        }
        if (r.rebuild)
            TipoOrdenacao();
        return true;
    }
    return true;
}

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
    (field == Edit_CCusto1 ? m_sel.ccusto1 : m_sel.ccusto2) = key.left(10);
}

void EmployeeListingWindow::TipoOrdenacao()
{
    if (RadSoActivos) {
        m_sel.situation = RadSoInactivos->isChecked() ? QStringLiteral("N")
                          : RadDemitidos->isChecked() ? QStringLiteral("D")
                          : RadTodos->isChecked()     ? QString()
                                                      : QStringLiteral("S");
    }
    m_sel.byName = RadAlfabetica->isChecked();
    if (RadFormacao)
        m_sel.list = RadFormacao->isChecked() ? CompleteList::Training : CompleteList::Identification;
    try {
        m_rows = readListingRows(m_company, m_member.kind, m_sel, session().AnoTrabalho, m_pathFoto);
    } catch (const Error &e) {
        m_rows = ListingRows{};
        Messages::error(e.message());
    }
    static_cast<RowsModel *>(m_model)->refresh();
    if (m_rows.employees.rowCount() > 0)
        DBGrid1->setCurrentIndex(m_model->index(0, 0));
    currentChanged();
}

bool EmployeeListingWindow::photoShown() const { return !Foto->pixmap().isNull(); }

void EmployeeListingWindow::currentChanged()
{
    const int r = DBGrid1->currentIndex().row();
    const bool valid = r >= 0 && r < m_rows.employees.rowCount();
    const report::Row row(&m_rows.employees, valid ? r : -1);
    if (!valid)
        Foto->clear();
    else
        showEmployeePhoto(Foto, m_pathFoto, row.text(QStringLiteral("NOMEFOTO")));
    if (!m_fixedModel)
        return;
    m_fixedModel->removeRows(0, m_fixedModel->rowCount());
    for (QLineEdit *e : {Edit_Horas, Edit_Perc, Edit_Valor, Edit_Dias, Edit_Qtd})
        e->clear();
    if (!valid)
        return;
    const EmployeeKey key = employeeKey(row);
    const report::VectorRowSource &fx = m_rows.fixed;
    for (int i = 0; i < fx.rowCount(); ++i) {
        const report::Row f(&fx, i);
        if (employeeKey(f) != key || f.value(QStringLiteral("TRSNRO")).isNull())
            continue;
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
        for (int c = 3; c < 7; ++c)
            items[c]->setData(items[c]->text(), Qt::UserRole);
        items[0]->setData(num("QTD"), Qt::UserRole + 1);
        m_fixedModel->appendRow(items);
    }
    if (m_fixedModel->rowCount() > 0)
        DBGrid2->setCurrentIndex(m_fixedModel->index(0, 0));
}

void EmployeeListingWindow::BitPreviewClick()
{
    Session &s = session();
    s.ListagemExcel = CheckExcel->isChecked();
    TipoOrdenacao();
    try {
        QStringList messages;
        ListingPrint print;
        print.companyName = s.EmpNomActual;
        print.footerText = s.TextoRodape;
        print.exporting = s.ListagemExcel;
        print.messages = &messages;
        const report::PageModel model = layoutListing(m_rows, print);
        for (const QString &m : messages)
            Messages::error(m);
        previewSink(model);
    } catch (const Error &e) {
        Messages::error(e.message());
    }
}

namespace employees {

void registerListingCommands()
{
    const std::pair<const char *, ListingKind> commands[] = {{"FUNC001", ListingKind::Movements},
                                                             {"FUNC002", ListingKind::Complete},
                                                             {"FUNC003", ListingKind::Category},
                                                             {"FUNC005", ListingKind::CostCentre}};
    for (const auto &[command, kind] : commands) {
        const ListingKind k = kind;
        CommandRegistry::instance().add(QString::fromLatin1(command), [k](QWidget *owner) {
            runCommandForms(owner, {}, [k](QWidget *o) -> QDialog * {
                try {
                    return new EmployeeListingWindow(k, *DTDATABASE().SALARIOS, o);
                } catch (const Error &e) {
                    Messages::error(e.message());
                    return nullptr;
                }
            });
        });
    }
}

} // namespace employees

} // namespace zz
