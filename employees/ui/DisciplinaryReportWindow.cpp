#include "employees/ui/DisciplinaryReportWindow.h"
#include "employees/store/EmployeeLookupsStore.h"

#include "data/DataModules.h"
#include "data/Database.h"
#include "data/Dataset.h"
#include "data/Session.h"
#include "data/UnitDtTabelas.h"
#include "platform/Error.h"
#include "platform/Messages.h"
#include "platform/report/Preview.h"
#include "shell/ui/EmployeePhoto.h"
#include "shell/ui/FieldWatch.h"
#include "shell/ui/LookupDialog.h"

#include <QAction>
#include <QButtonGroup>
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
#include <QTableView>
#include <QVBoxLayout>

namespace zz {

using namespace employees;

DisciplinaryReportWindow::DisciplinaryReportWindow(Database &company, QWidget *owner)
    : SystemForm(owner)
    , m_company(company)
{
    setObjectName(QStringLiteral("TSALFSPR037"));
    setWindowTitle(QStringLiteral("Listagem de Cadastros disciplinares por Funcionário"));
    terminate = [this] {
        reject();
        QCoreApplication::exit(1);
    };
    previewSink = [this](const report::PageModel &m) { report::preview(m, this); };
    m_watch = new FieldWatch(this);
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
    auto lookup = [this](QLineEdit *edit, const QString &text, const QKeySequence &key, bool employee, bool byName) {
        connect(addFieldAction(edit, text, key), &QAction::triggered, this, [this, edit, employee, byName] {
            QList<QStringList> rows;
            QSqlQuery q = employee ? employeesByCode(m_company, byName) : establishmentsByCode(m_company);
            while (q.next())
                rows << (employee ? QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString()}
                                  : QStringList{q.value(0).toString(), q.value(1).toString()});
            const QStringList headers =
                employee ? QStringList{QStringLiteral("Funcion.Nº"), QStringLiteral("Nome Funcionário"),
                                       QStringLiteral("Estabel.Nº")}
                         : QStringList{QStringLiteral("Estabel.Nº"), QStringLiteral("Nome Estabelecimento")};
            const QString key = LookupDialog::pick(this, QStringLiteral("Localizar"), headers, rows, 0, edit->text());
            if (!key.isEmpty())
                edit->setText(key);
        });
    };
    for (QLineEdit *e : {Edit_Estabel1, Edit_Estabel2})
        lookup(e, QStringLiteral("&Procurar"), QKeySequence(Qt::Key_Insert), false, false);
    for (QLineEdit *e : {Edit_Codigo1, Edit_Codigo2}) {
        lookup(e, QStringLiteral("&Procura Numérica"), QKeySequence(Qt::Key_Insert), true, false);
        lookup(e, QStringLiteral("&Procura Alfabética"), QKeySequence(Qt::CTRL | Qt::Key_Insert), true, true);
    }

    auto *situation = new QGroupBox(QStringLiteral("Situação"), body());
    auto *sl = new QVBoxLayout(situation);
    RadioActivos = new QRadioButton(QStringLiteral("Só os Activos"), situation);
    RadioInactivos = new QRadioButton(QStringLiteral("Só os Inactivos"), situation);
    RadioDemitidos = new QRadioButton(QStringLiteral("Só os Demitidos"), situation);
    RadioTodos = new QRadioButton(QStringLiteral("Todos "), situation);
    for (QRadioButton *r : {RadioActivos, RadioInactivos, RadioDemitidos, RadioTodos})
        sl->addWidget(r);
    auto *order = new QGroupBox(QStringLiteral("Ordenação"), body());
    auto *ol = new QVBoxLayout(order);
    RadioNumerica = new QRadioButton(QStringLiteral("Numérica"), order);
    RadioAlfabetica = new QRadioButton(QStringLiteral("Alfabética"), order);
    ol->addWidget(RadioNumerica);
    ol->addWidget(RadioAlfabetica);
    grid->addWidget(situation, 2, 0, 1, 2);
    grid->addWidget(order, 2, 2, 1, 2);
    for (QRadioButton *r : {RadioActivos, RadioInactivos, RadioDemitidos, RadioTodos, RadioNumerica, RadioAlfabetica})
        connect(r, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                TipoOrdenacao();
        });
    Foto = new QLabel(body());
    Foto->setFixedSize(120, 150);
    Foto->setFrameShape(QFrame::Box);
    top->addWidget(Foto);

    DBGrid1 = new QTableView(body());
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->verticalHeader()->hide();
    m_model = new QStandardItemModel(0, 5, this);
    m_model->setHorizontalHeaderLabels({QStringLiteral("TP"), QStringLiteral("Activo?"), QStringLiteral("Estab.Nº"),
                                        QStringLiteral("Func.Nº"), QStringLiteral("Nome do Funcionário")});
    DBGrid1->setModel(m_model);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    outer->addWidget(DBGrid1, 1);
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { showPhoto(); });

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    BotPrint = new QPushButton(QStringLiteral("&Imprimir"), body());
    BotPrint->setToolTip(QStringLiteral("Impressão c/ Preview"));
    BitTerminar = new QPushButton(QStringLiteral("&Terminar"), body());
    buttons->addWidget(BotPrint);
    buttons->addWidget(BitTerminar);
    outer->addLayout(buttons);
    connect(BotPrint, &QPushButton::clicked, this, &DisciplinaryReportWindow::BotPrintClick);
    connect(BitTerminar, &QPushButton::clicked, this, &QDialog::accept);
    resize(760, 560);
}

DisciplinaryReportWindow::~DisciplinaryReportWindow() = default;

void DisciplinaryReportWindow::FormShow()
{
    m_watch->setActive(false);
    m_sel = DisciplinaryListing{};
    {
        const QSignalBlocker b1(RadioActivos), b2(RadioNumerica);
        RadioActivos->setChecked(true);
        RadioNumerica->setChecked(true);
    }
    m_pathFoto = session().PathFoto;
    try {
        const QVariant p = yearPhotoFolder(m_company, session().AnoTrabalho);
        if (p.isValid() && !p.isNull())
            m_pathFoto = p.toString();
        TipoOrdenacao();
    } catch (const Error &e) {
        Messages::error(e.message());
    }
}

void DisciplinaryReportWindow::FormActivate()
{
    if (!requireParGer(this, terminate))
        return;
    Edit_Estabel1->setText(QString::number(m_sel.estabel1));
    Edit_Estabel2->setText(QString::number(m_sel.estabel2));
    Edit_Codigo1->setText(QString::number(m_sel.codigo1));
    Edit_Codigo2->setText(QString::number(m_sel.codigo2));
    m_watch->setActive(true);
    m_watch->focus(Edit_Estabel1);
}

bool DisciplinaryReportWindow::fieldExit(QLineEdit *field)
{
    const bool empty = field->text().trimmed().isEmpty();
    const std::optional<int> n = wholeNumber(field);
    if (field == Edit_Estabel1) {
        if (empty) {
            Messages::beep();
            m_watch->refocus(Edit_Estabel1);
            return false;
        }
        if (!n || *n == 0) {
            m_watch->refuse(Edit_Estabel1, QStringLiteral("Código de Estabelecimento Inválido !!!"));
            return false;
        }
        m_sel.estabel1 = *n;
        return true;
    }
    if (field == Edit_Estabel2) {
        if (empty) {
            Messages::beep();
            m_watch->refocus(Edit_Estabel1);
            return false;
        }
        if (!n || *n < m_sel.estabel1) {
            m_watch->refuse(Edit_Estabel2, QStringLiteral("Limite de Estabelecimentos Inválido !!!"));
            return false;
        }
        m_sel.estabel2 = *n;
        TipoOrdenacao();
        return true;
    }
    if (field == Edit_Codigo1) {
        if (empty) {
            Messages::beep();
            m_watch->refocus(Edit_Estabel2);
            return false;
        }
        if (!n || *n == 0) {
            m_watch->refuse(Edit_Codigo1, QStringLiteral("Código de Funcionário Inválido !!!"));
            return false;
        }
        m_sel.codigo1 = *n;
        return true;
    }
    if (field == Edit_Codigo2) {
        if (empty) {
            Messages::beep();
            m_watch->refocus(Edit_Codigo1);
            return false;
        }
        if (!n || *n < m_sel.codigo1) {
            m_watch->refuse(Edit_Codigo1, QStringLiteral("Limite de Funcionários Inválido !!!"));
            return false;
        }
        m_sel.codigo2 = *n;
        TipoOrdenacao();
        return true;
    }
    return true;
}

void DisciplinaryReportWindow::TipoOrdenacao()
{
    using S = DisciplinaryListing::Situation;
    m_sel.situation = RadioInactivos->isChecked()   ? S::Inactivos
                      : RadioDemitidos->isChecked() ? S::Demitidos
                      : RadioTodos->isChecked()     ? S::Todos
                                                    : S::Activos;
    m_sel.byName = RadioAlfabetica->isChecked();
    m_list = listingEmployees(m_company, m_sel);
    m_model->removeRows(0, m_model->rowCount());
    for (const ListingEmployee &e : m_list)
        m_model->appendRow({new QStandardItem(e.tipoFunc), new QStandardItem(e.actual),
                            new QStandardItem(QString::number(e.estabel)), new QStandardItem(QString::number(e.codigo)),
                            new QStandardItem(e.nome)});
    if (!m_list.isEmpty())
        DBGrid1->setCurrentIndex(m_model->index(0, 0));
    showPhoto();
}

void DisciplinaryReportWindow::showPhoto()
{
    const int r = DBGrid1->currentIndex().row();
    if (r < 0 || r >= m_list.size()) {
        Foto->clear();
        return;
    }
    showEmployeePhoto(Foto, m_pathFoto, m_list.at(r).nomeFoto);
}

void DisciplinaryReportWindow::BotPrintClick()
{
    try {
        TipoOrdenacao();
        const Session &s = session();
        previewSink(DisciplinaryReport::layout(m_company, m_sel, s.EmpNomActual, s.TextoRodape));
    } catch (const Error &e) {
        Messages::error(e.message());
    }
}

} // namespace zz
