#include "payroll/ui/ReceiptsListingWindow.h"

#include "data/DataModules.h"
#include "data/Database.h"
#include "data/Session.h"
#include "data/UnitDtDatabase.h"
#include "payroll/store/PayrollLookupsStore.h"
#include "payroll/store/ReceiptRunStore.h"
#include "payroll/ui/RangePickers.h"
#include "payroll/ui/reports/ReceiptsListingReport.h"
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
const QString kEmployeeHint = QStringLiteral("«INSERT» Busca Numérica, «CTRL+INSERT» Busca Alfabética");

// The browse: a read-only view of the receipts the window holds.
class ReceiptBrowseModel : public QAbstractTableModel
{
public:
    ReceiptBrowseModel(const QList<ReceiptListLine> &rows, QObject *parent) : QAbstractTableModel(parent), m_rows(rows)
    {
    }

    void reset()
    {
        beginResetModel();
        endResetModel();
    }
    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
    }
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
        if (!index.isValid() || index.row() >= m_rows.size())
            return {};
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
    m_preview = [this](const report::PageModel &m) { report::preview(m, this); };

    auto *outer = new QVBoxLayout(body());
    auto *top = new QHBoxLayout;
    outer->addLayout(top);
    auto *grid = new QGridLayout;
    top->addLayout(grid, 1);
    Foto = new QLabel(body());
    Foto->setObjectName(QStringLiteral("Foto"));
    Foto->setFixedSize(120, 150);
    Foto->setFrameShape(QFrame::Box);
    top->addWidget(Foto);

    Edit_Mes1 = new QSpinBox(body());
    Edit_Mes2 = new QSpinBox(body());
    for (QSpinBox *m : {Edit_Mes1, Edit_Mes2})
        m->setRange(1, 12);
    addField(0, 0, QStringLiteral("Do Mês : "), Edit_Mes1, QStringLiteral("Edit_Mes1"));
    addField(0, 2, QStringLiteral("Ao Mês : "), Edit_Mes2, QStringLiteral("Edit_Mes2"));
    Edit_Estabel1 = new QLineEdit(body());
    Edit_Estabel2 = new QLineEdit(body());
    addField(1, 0, QStringLiteral("Do Estabel. Nº : "), Edit_Estabel1, QStringLiteral("Edit_Estabel1"));
    addField(1, 2, QStringLiteral("Ao Estabel. Nº : "), Edit_Estabel2, QStringLiteral("Edit_Estabel2"));
    Edit_Codigo1 = new QLineEdit(body());
    Edit_Codigo2 = new QLineEdit(body());
    addField(2, 0, QStringLiteral("Do Func.Nº : "), Edit_Codigo1, QStringLiteral("Edit_Codigo1"));
    addField(2, 2, QStringLiteral("Ao Func.Nº : "), Edit_Codigo2, QStringLiteral("Edit_Codigo2"));
    addEstablishmentLookup(this, m_company, Edit_Estabel1);
    addEstablishmentLookup(this, m_company, Edit_Estabel2);
    addEmployeeLookups(this, m_company, Edit_Codigo1, QStringLiteral("Localizar"));
    addEmployeeLookups(this, m_company, Edit_Codigo2, QStringLiteral("Localizar"));

    DbGrid1 = new QTableView(body());
    DbGrid1->setObjectName(QStringLiteral("DbGrid1"));
    DbGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DbGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DbGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DbGrid1->verticalHeader()->hide();
    auto *model = new ReceiptBrowseModel(m_receipts, this);
    m_model = model;
    DbGrid1->setModel(model);
    outer->addWidget(DbGrid1, 1);
    connect(DbGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { receiptChanged(); });
    auto *navigator = new QHBoxLayout;
    addRowMoves(navigator, body(), DbGrid1, [this] { return m_model->rowCount(); });
    outer->addLayout(navigator);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    BotImprimir = new QPushButton(QStringLiteral("&Imprimir"), body());
    BotImprimir->setObjectName(QStringLiteral("BotImprimir"));
    BitTerminar = new QPushButton(QStringLiteral("&Terminar"), body());
    BitTerminar->setObjectName(QStringLiteral("BitTerminar"));
    buttons->addWidget(BotImprimir);
    buttons->addWidget(BitTerminar);
    outer->addLayout(buttons);
    connect(BotImprimir, &QPushButton::clicked, this, &ReceiptsListingWindow::BotImprimirClick);
    connect(BitTerminar, &QPushButton::clicked, this, &ReceiptsListingWindow::BitTerminarClick);
    resize(1000, 600);
}

ReceiptsListingWindow::~ReceiptsListingWindow() = default;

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

void ReceiptsListingWindow::FormShow()
{
    m_watch->setActive(false);
    const Session &s = session();
    const RightsFlags rights =
        ReadAcessosUtil(QStringLiteral("Processamentos"), QStringLiteral("Consulta e Listagem de Recibos"),
                        {QStringLiteral("ACEDER"), QStringLiteral("INSERIR"), QStringLiteral("ALTERAR"),
                         QStringLiteral("ELIMINAR"), QStringLiteral("IMPRIMIR")});
    BotImprimir->setVisible(rights.value(QStringLiteral("IMPRIMIR")) == QLatin1String("S"));

    m_selection = ReceiptSelection{};
    m_selection.ano = s.AnoTrabalho;
    const int month = s.DataProc.date().isValid() ? s.DataProc.date().month() : 1;
    m_selection.mes1 = m_selection.mes2 = month;
    m_selection.codigo1 = 1;
    m_selection.codigo2 = 99999999;
    Foto->clear();
    closeBrowse();
    try {
        const Bounds estab = establishmentBounds(m_company);
        m_selection.estabel1 = estab.found ? estab.first : 0;
        m_selection.estabel2 = estab.found ? estab.last : 0;
        if (companyIdentificationRows(m_company, s.AnoTrabalho) == 0)
            Messages::error(QStringLiteral("Ainda não parametrizou a Identificação da Empresa"));
        // The year's photo folder; without the year's parameters, the session's.
        m_pathFoto = s.PathFoto;
        const QVariant path = yearPhotoFolder(m_company, s.AnoTrabalho);
        if (path.isValid() && !path.isNull())
            m_pathFoto = path.toString();
    } catch (const Error &e) {
        Messages::error(e.message());
    }
    Edit_Mes1->setValue(m_selection.mes1);
    Edit_Mes2->setValue(m_selection.mes2);
    Edit_Estabel1->setText(QString::number(m_selection.estabel1));
    Edit_Estabel2->setText(QString::number(m_selection.estabel2));
    Edit_Codigo1->setText(QString::number(m_selection.codigo1));
    Edit_Codigo2->setText(QString::number(m_selection.codigo2));
    m_watch->setActive(true);
    Edit_Mes1->setFocus(Qt::OtherFocusReason);
}

void ReceiptsListingWindow::closeEvent(QCloseEvent *e)
{
    m_watch->setActive(false);
    SystemForm::closeEvent(e);
}

void ReceiptsListingWindow::fieldEntered(QWidget *field)
{
    const bool employee = field == Edit_Codigo1 || field == Edit_Codigo2;
    statusBar()->showMessage(employee ? kEmployeeHint : QString());
}

void ReceiptsListingWindow::fieldLeft(QWidget *field)
{
    if (field == Edit_Mes1) {
        m_selection.mes1 = Edit_Mes1->value();
        return;
    }
    if (field == Edit_Mes2) {
        m_selection.mes2 = Edit_Mes2->value();
        return reopen();
    }
    auto *edit = static_cast<QLineEdit *>(field);
    const bool empty = edit->text().trimmed().isEmpty();
    const std::optional<int> n = wholeNumber(edit);
    const QString badEstab = checkEstablishmentRange(0, 0);
    const QString badEmployee = checkEmployeeRange(0, 0);
    if (field == Edit_Estabel1) {
        if (empty)
            return m_watch->refocus(Edit_Mes2);
        if (!n || *n == 0)
            return m_watch->refuse(Edit_Estabel1, badEstab);
        m_selection.estabel1 = *n;
        return;
    }
    if (field == Edit_Estabel2) {
        if (empty)
            return m_watch->refocus(Edit_Estabel1);
        if (!n || *n < m_selection.estabel1)
            return m_watch->refuse(Edit_Estabel2, badEstab);
        m_selection.estabel2 = *n;
        return reopen();
    }
    if (field == Edit_Codigo1) {
        if (empty)
            return m_watch->refocus(Edit_Estabel2);
        if (!n || *n == 0)
            return m_watch->refuse(Edit_Codigo1, badEmployee);
        m_selection.codigo1 = *n;
        return;
    }
    if (field == Edit_Codigo2) {
        if (empty)
            return m_watch->refocus(Edit_Codigo1);
        if (!n || *n < m_selection.codigo1)
            return m_watch->refuse(Edit_Codigo1, badEmployee);
        m_selection.codigo2 = *n;
        reopen();
    }
}

void ReceiptsListingWindow::closeBrowse()
{
    m_receipts.clear();
    static_cast<ReceiptBrowseModel *>(m_model)->reset();
    Foto->clear();
}

void ReceiptsListingWindow::reopen()
{
    closeBrowse();
    m_receipts = closedReceipts(m_company, m_selection, {});
    static_cast<ReceiptBrowseModel *>(m_model)->reset();
    if (!m_receipts.isEmpty())
        DbGrid1->setCurrentIndex(m_model->index(0, 0));
    receiptChanged();
}

void ReceiptsListingWindow::receiptChanged()
{
    const int row = DbGrid1->currentIndex().row();
    if (row < 0 || row >= m_receipts.size()) {
        Foto->clear();
        return;
    }
    const ReceiptListLine &l = m_receipts.at(row);
    const QString nomeFoto = employeePhotoName(m_company, l.estnro, l.funcnro);
    showEmployeePhoto(Foto, m_pathFoto, nomeFoto);
}

void ReceiptsListingWindow::BotImprimirClick()
{
    const int row = DbGrid1->currentIndex().row();
    closeBrowse();
    try {
        m_preview(m_report.layout(m_company, m_selection));
    } catch (const Error &e) {
        Messages::error(e.message());
    }
    reopen();
    if (row >= 0 && row < m_receipts.size())
        DbGrid1->setCurrentIndex(m_model->index(row, 0));
}

void ReceiptsListingWindow::BitTerminarClick() { close(); }

namespace payroll {

void registerReceiptConsultCommands()
{
    CommandRegistry::instance().add(QStringLiteral("PROC006"), [](QWidget *owner) {
        auto report = std::make_shared<ReceiptsListingReport *>(nullptr);
        runCommandForms(owner, {[report]() -> QObject * { return *report = new ReceiptsListingReport; }},
                        [report](QWidget *o) -> QDialog * {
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
