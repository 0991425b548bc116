/*
 * Lets the user choose a range of establishments and employees, a situation and a sort order,
 * lists the matching employees with the photo of the current one, and previews the disciplinary
 * report for the same choice. The number fields reach m_selection through fieldExit once accepted,
 * while reorder reads the radio buttons into it and refills the grid. The grid and the report both
 * work from m_selection, not from the text in the fields. FormShow has to run before FormActivate,
 * because it resets the selection whose bounds FormActivate then writes into the fields.
 */
#include "employees/ui/DisciplinaryReportWindow.h"
#include "employees/store/EmployeeLookupsStore.h"

#include "data/DataModules.h"
#include "data/Database.h"
#include "data/Dataset.h"
#include "data/Session.h"
#include "data/UnitDtTabelas.h"
#include "platform/Error.h"
#include "platform/FocusMove.h"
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

namespace zz::employees {

// Builds the controls and their connections but reads no data; the first list is loaded by
// FormShow.
DisciplinaryReportWindow::DisciplinaryReportWindow(Database &company, QWidget *owner)
    : SystemForm(owner)
    , m_company(company)
{
    setObjectName(QStringLiteral("TSALFSPR037"));
    setWindowTitle(QStringLiteral("Listagem de Cadastros disciplinares por Funcionário"));
    // The dialog is closed before the application is told to exit with code 1. FormActivate hands
    // this to requireParGer.
    terminate = [this] {
        reject();
        QCoreApplication::exit(1);
    };
    // The finished pages go out through this function object, so another receiver can be put in
    // its place without touching previewReport.
    previewSink = [this](const report::PageModel &m) { report::preview(m, this); };
    m_watch = new FieldWatch(this);
    // The cast holds because the watch is given nothing but the line edits made by field() below.
    // Adding another kind of widget to it would need a check here first.
    m_watch->onLeft([this](QWidget *f) { fieldExit(static_cast<QLineEdit *>(f)); });

    auto *outer = new QVBoxLayout(body());
    auto *top = new QHBoxLayout;
    outer->addLayout(top);
    auto *grid = new QGridLayout;
    top->addLayout(grid, 1);
    // Takes the edit pointer by reference, so the new control lands straight in the m_ui member
    // passed in. The caption goes in the given column and the input in the next: column 2 puts
    // them in 2 and 3.
    auto field = [&](int row, int col, const QString &caption, QLineEdit *&edit, const QString &name) {
        auto *label = new QLabel(caption, body());
        label->setAutoFillBackground(true);
        edit = new QLineEdit(body());
        edit->setObjectName(name);
        grid->addWidget(label, row, col);
        grid->addWidget(edit, row, col + 1);
        m_watch->add(edit, label);
    };
    field(0, 0, QStringLiteral("Do Estabel. Nº : "), m_ui.establishmentFrom, QStringLiteral("Edit_Estabel1"));
    field(0, 2, QStringLiteral("Ao Estabel. Nº : "), m_ui.establishmentTo, QStringLiteral("Edit_Estabel2"));
    field(1, 0, QStringLiteral("Do Func.Nº : "), m_ui.employeeFrom, QStringLiteral("Edit_Codigo1"));
    field(1, 2, QStringLiteral("Ao Func.Nº : "), m_ui.employeeTo, QStringLiteral("Edit_Codigo2"));
    // The action fires long after this function has returned, so the inner lambda copies the edit
    // and both flags instead of referring to them.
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
            // An empty key leaves the field as it was. A picked one just changes the text; the
            // bound enters m_selection when the field is left and fieldExit accepts it.
            if (!key.isEmpty())
                edit->setText(key);
        });
    };
    for (QLineEdit *e : {m_ui.establishmentFrom, m_ui.establishmentTo})
        lookup(e, QStringLiteral("&Procurar"), QKeySequence(Qt::Key_Insert), false, false);
    for (QLineEdit *e : {m_ui.employeeFrom, m_ui.employeeTo}) {
        lookup(e, QStringLiteral("&Procura Numérica"), QKeySequence(Qt::Key_Insert), true, false);
        lookup(e, QStringLiteral("&Procura Alfabética"), QKeySequence(Qt::CTRL | Qt::Key_Insert), true, true);
    }

    // Radio buttons exclude each other within one parent, so the separate group boxes keep the
    // situation and the order as two independent choices.
    auto *situation = new QGroupBox(QStringLiteral("Situação"), body());
    auto *sl = new QVBoxLayout(situation);
    m_ui.onlyActive = new QRadioButton(QStringLiteral("Só os Activos"), situation);
    m_ui.onlyInactive = new QRadioButton(QStringLiteral("Só os Inactivos"), situation);
    m_ui.dismissed = new QRadioButton(QStringLiteral("Só os Demitidos"), situation);
    m_ui.all = new QRadioButton(QStringLiteral("Todos "), situation);
    for (QRadioButton *r : {m_ui.onlyActive, m_ui.onlyInactive, m_ui.dismissed, m_ui.all})
        sl->addWidget(r);
    auto *order = new QGroupBox(QStringLiteral("Ordenação"), body());
    auto *ol = new QVBoxLayout(order);
    m_ui.byNumber = new QRadioButton(QStringLiteral("Numérica"), order);
    m_ui.byName = new QRadioButton(QStringLiteral("Alfabética"), order);
    ol->addWidget(m_ui.byNumber);
    ol->addWidget(m_ui.byName);
    grid->addWidget(situation, 2, 0, 1, 2);
    grid->addWidget(order, 2, 2, 1, 2);
    for (QRadioButton *r : {m_ui.onlyActive, m_ui.onlyInactive, m_ui.dismissed, m_ui.all, m_ui.byNumber, m_ui.byName})
        connect(r, &QRadioButton::toggled, this, [this](bool on) {
            // Changing the choice toggles two buttons, the old one off and the new one on. Acting
            // on the one turned on runs a single reload.
            if (on)
                reorder();
        });
    m_ui.photo = new QLabel(body());
    m_ui.photo->setFixedSize(120, 150);
    m_ui.photo->setFrameShape(QFrame::Box);
    top->addWidget(m_ui.photo);

    m_ui.employeeGrid = new QTableView(body());
    m_ui.employeeGrid->setObjectName(QStringLiteral("DBGrid1"));
    m_ui.employeeGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_ui.employeeGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_ui.employeeGrid->verticalHeader()->hide();
    // The five columns must stay in the order in which reorder() appends its items.
    m_model = new QStandardItemModel(0, 5, this);
    m_model->setHorizontalHeaderLabels({QStringLiteral("TP"), QStringLiteral("Activo?"), QStringLiteral("Estab.Nº"),
                                        QStringLiteral("Func.Nº"), QStringLiteral("Nome do Funcionário")});
    m_ui.employeeGrid->setModel(m_model);
    m_ui.employeeGrid->horizontalHeader()->setStretchLastSection(true);
    outer->addWidget(m_ui.employeeGrid, 1);
    // Connected after setModel, which gives the view a new selection model; a connection made
    // earlier would be to the old one.
    connect(m_ui.employeeGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { showPhoto(); });

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_ui.print = new QPushButton(QStringLiteral("&Imprimir"), body());
    m_ui.print->setToolTip(QStringLiteral("Impressão c/ Preview"));
    m_ui.close = new QPushButton(QStringLiteral("&Terminar"), body());
    buttons->addWidget(m_ui.print);
    buttons->addWidget(m_ui.close);
    outer->addLayout(buttons);
    connect(m_ui.print, &QPushButton::clicked, this, &DisciplinaryReportWindow::previewReport);
    markWayOut(m_ui.close);
    connect(m_ui.close, &QPushButton::clicked, this, &QDialog::accept);
    resize(760, 560);
}

DisciplinaryReportWindow::~DisciplinaryReportWindow() = default;

// Puts the window back to its defaults on showing: a fresh selection, active employees, numeric
// order, and a newly loaded list.
void DisciplinaryReportWindow::FormShow()
{
    // Leaving a field is not checked until FormActivate has filled the inputs and turned the watch
    // on again.
    m_watch->setActive(false);
    m_selection = DisciplinaryListing{};
    {
        // With these signals blocked, setting the defaults does not start reorder(); the one load
        // happens below, once the photo folder is known.
        const QSignalBlocker b1(m_ui.onlyActive), b2(m_ui.byNumber);
        m_ui.onlyActive->setChecked(true);
        m_ui.byNumber->setChecked(true);
    }
    // The session's folder is the fallback. It stays in use when the working year has no folder of
    // its own or when reading it throws.
    m_photoFolder = session().PathFoto;
    try {
        // Must come before reorder(), which shows the first employee's photo from this folder.
        const QVariant p = yearPhotoFolder(m_company, session().AnoTrabalho);
        if (p.isValid() && !p.isNull())
            m_photoFolder = p.toString();
        reorder();
    } catch (const Error &e) {
        Messages::error(e.message());
    }
}

void DisciplinaryReportWindow::FormActivate()
{
    // When this fails the fields stay unfilled and the watch is not turned on.
    if (!requireParGer(this, terminate))
        return;
    // The fields are rewritten from the stored bounds, so text typed but not yet accepted is
    // replaced by the last accepted values.
    m_ui.establishmentFrom->setText(QString::number(m_selection.estabel1));
    m_ui.establishmentTo->setText(QString::number(m_selection.estabel2));
    m_ui.employeeFrom->setText(QString::number(m_selection.codigo1));
    m_ui.employeeTo->setText(QString::number(m_selection.codigo2));
    m_watch->setActive(true);
    m_watch->focus(m_ui.establishmentFrom);
}

// Checks the field being left and stores its number in m_selection; false means it was not
// accepted and the old bound stands. The lower bounds are stored without reloading, and the list
// follows when an upper bound is accepted.
bool DisciplinaryReportWindow::fieldExit(QLineEdit *field)
{
    // Blank input, spaces included, is kept apart from a wrong number: it beeps without a message
    // and sends the focus back one field, or keeps it on the first.
    const bool empty = field->text().trimmed().isEmpty();
    const std::optional<int> n = wholeNumber(field);
    if (field == m_ui.establishmentFrom) {
        if (empty) {
            Messages::beep();
            m_watch->refocus(m_ui.establishmentFrom);
            return false;
        }
        if (!n || *n == 0) {
            m_watch->refuse(m_ui.establishmentFrom, QStringLiteral("Código de Estabelecimento Inválido !!!"));
            return false;
        }
        m_selection.estabel1 = *n;
        return true;
    }
    if (field == m_ui.establishmentTo) {
        if (empty) {
            Messages::beep();
            m_watch->refocus(m_ui.establishmentFrom);
            return false;
        }
        // Compared with the lower bound already stored. With 5 stored, 3 is refused, while 5 is
        // accepted and selects that single establishment.
        if (!n || *n < m_selection.estabel1) {
            m_watch->refuse(m_ui.establishmentTo, QStringLiteral("Limite de Estabelecimentos Inválido !!!"));
            return false;
        }
        m_selection.estabel2 = *n;
        reorder();
        return true;
    }
    if (field == m_ui.employeeFrom) {
        if (empty) {
            Messages::beep();
            m_watch->refocus(m_ui.establishmentTo);
            return false;
        }
        if (!n || *n == 0) {
            m_watch->refuse(m_ui.employeeFrom, QStringLiteral("Código de Funcionário Inválido !!!"));
            return false;
        }
        m_selection.codigo1 = *n;
        return true;
    }
    if (field == m_ui.employeeTo) {
        if (empty) {
            Messages::beep();
            m_watch->refocus(m_ui.employeeFrom);
            return false;
        }
        if (!n || *n < m_selection.codigo1) {
            m_watch->refuse(m_ui.employeeFrom, QStringLiteral("Limite de Funcionários Inválido !!!"));
            return false;
        }
        m_selection.codigo2 = *n;
        reorder();
        return true;
    }
    return true;
}

// Brings m_selection, m_listed and the grid into step with the radio buttons and the accepted
// bounds.
void DisciplinaryReportWindow::reorder()
{
    using S = DisciplinaryListing::Situation;
    // Activos is what remains when none of the other three buttons is checked.
    m_selection.situation = m_ui.onlyInactive->isChecked() ? S::Inactivos
                            : m_ui.dismissed->isChecked()  ? S::Demitidos
                            : m_ui.all->isChecked()        ? S::Todos
                                                           : S::Activos;
    m_selection.byName = m_ui.byName->isChecked();
    m_listed = listingEmployees(m_company, m_selection);
    // Removes the rows and keeps the column headings, which clear() would drop as well.
    m_model->removeRows(0, m_model->rowCount());
    // Grid row i must stay m_listed[i], since showPhoto uses the row number as an index into the
    // list. Sorting the view by itself would break that.
    for (const ListingEmployee &e : m_listed)
        m_model->appendRow({new QStandardItem(e.tipoFunc), new QStandardItem(e.actual),
                            new QStandardItem(QString::number(e.estabel)), new QStandardItem(QString::number(e.codigo)),
                            new QStandardItem(e.nome)});
    if (!m_listed.isEmpty())
        m_ui.employeeGrid->setCurrentIndex(m_model->index(0, 0));
    // Needed for an empty list, where no row is made current and the previous photo has to be
    // cleared.
    showPhoto();
}

void DisciplinaryReportWindow::showPhoto()
{
    const int r = m_ui.employeeGrid->currentIndex().row();
    // Without a current row the index gives -1, so the picture is cleared instead of reading
    // outside the list.
    if (r < 0 || r >= m_listed.size()) {
        m_ui.photo->clear();
        return;
    }
    showEmployeePhoto(m_ui.photo, m_photoFolder, m_listed.at(r).nomeFoto);
}

void DisciplinaryReportWindow::previewReport()
{
    try {
        // Takes up the radio buttons once more and refreshes the grid, so that the list on screen
        // and the report come from the same selection.
        reorder();
        const Session &s = session();
        previewSink(DisciplinaryReport::layout(m_company, m_selection, s.EmpNomActual, s.TextoRodape));
    } catch (const Error &e) {
        Messages::error(e.message());
    }
}

} // namespace zz::employees
