/*
 * Keeps the disciplinary entries of one employee on a first page and the documents attached to
 * them on a second. On the first page the field watch drives everything: leaving a field checks it
 * and copies it into a member, and those members, from establishment and employee to process,
 * phase and date, form the entry's key. Leaving the date looks that key up, and leaving the save
 * answer writes the remarks under it. Both pages share one entry model, rebuilt together with
 * m_entries so that a grid row is an index into that list. Employee number 0 means that none is
 * taken.
 */
#include "employees/ui/DisciplinaryRecordWindow.h"
#include "employees/jobs/DisciplinaryDocs.h"
#include "employees/store/EmployeeLookupsStore.h"
#include "employees/store/EmployeeRegisterStore.h"

#include "data/DataModules.h"
#include "data/Database.h"
#include "data/Session.h"
#include "data/StoredRow.h"
#include "data/UnitDtDatabase.h"
#include "employees/ui/DisciplinaryReportWindow.h"
#include "employees/ui/reports/DisciplinaryReport.h"
#include "platform/DateText.h"
#include "platform/Error.h"
#include "platform/FileDialogs.h"
#include "platform/FocusMove.h"
#include "platform/Format.h"
#include "platform/Messages.h"
#include "platform/Paths.h"
#include "platform/ReadOnlyHold.h"
#include "platform/spreadsheet/Export.h"
#include "shell/core/CommandRegistry.h"
#include "shell/jobs/Rights.h"
#include "shell/ui/EmployeePhoto.h"
#include "shell/ui/FieldWatch.h"
#include "shell/ui/LookupDialog.h"
#include "shell/ui/TypedInputs.h"

#include <QAction>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTextEdit>
#include <QVBoxLayout>

namespace zz::employees {

namespace {
// Chapter and program under which FormActivate asks for the user's rights; a change here would
// look up a different entry.
const QString kChapter = QStringLiteral("Funcionarios");
const QString kProgram = QStringLiteral("Registo Cadastro Disciplinar");
const QString kMsgEstabel = QStringLiteral("Código de Estabelecimento Inválido !!!");
const QString kMsgFunc = QStringLiteral("Código de Funcionário Inválido !!!");
const QString kMsgFase = QStringLiteral("Digite a Fase de [1..4] ...");
const QString kMsgGrava = QStringLiteral("Digite [S..N] ...");
const QString kMsgSeleccione = QStringLiteral("Seleccione 1º o Ficheiro que Deseja ...");
const QString kHintProcess = QStringLiteral("«INSERT» Localizar Processo ...");

QTableView *readOnlyGrid(QWidget *parent, const QString &name)
{
    auto *g = new QTableView(parent);
    g->setObjectName(name);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Whole rows, one at a time: the code reads only the row of the current index, never its
    // column.
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->hide();
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

} // namespace

DisciplinaryRecordWindow::DisciplinaryRecordWindow(Database &company, QWidget *owner)
    : SystemForm(owner)
    , m_company(company)
{
    setObjectName(QStringLiteral("TSALF037"));
    setWindowTitle(QStringLiteral("Registo de Cadastro disciplinar por Funcionário"));
    m_watch = new FieldWatch(this);
    m_watch->onEntered([this](QWidget *f) { fieldEntered(f); });
    m_watch->onLeft([this](QWidget *f) { fieldLeft(f); });
    // The three hooks get their real behaviour here and can be replaced from outside. The places
    // that call them test for an empty hook first.
    pickDocumentFile = [](QWidget *parent) {
        return files::openFileName(
            parent, QStringLiteral("Anexar Documento"), QString(),
            QStringLiteral("Documentos (*.Pdf *.pdf *.Msg *.msg *.Avi *.avi *.Mpg *.mpg *.Wmv *.wmv *.Jpg *.jpg *.Doc "
                           "*.doc *.Xls *.xls *.Pps *.pps *.Cdr *.cdr *.Crd *.crd)"));
    };
    openDocument = [](const QString &file) { return spreadsheet::openWithDesktop(file); };
    showListing = [this](QWidget *parent) {
        // The listing lives on the stack: exec() returns only when it is closed, and it is
        // destroyed right after.
        DisciplinaryReportWindow listing(m_company, parent);
        listing.exec();
    };

    auto *outer = new QVBoxLayout(body());
    auto *toolbar = new QHBoxLayout;
    m_ui.print = new QPushButton(QStringLiteral("&Imprimir"), body());
    m_ui.print->setObjectName(QStringLiteral("BotPrint"));
    m_ui.close = new QPushButton(QStringLiteral("&Terminar"), body());
    m_ui.close->setObjectName(QStringLiteral("BitTerminar"));
    toolbar->addWidget(m_ui.print);
    toolbar->addWidget(m_ui.close);
    toolbar->addStretch(1);
    outer->addLayout(toolbar);
    m_ui.pages = new QTabWidget(body());
    m_ui.pages->setObjectName(QStringLiteral("NB"));
    outer->addWidget(m_ui.pages, 1);

    // First page.
    auto *page1 = new QWidget(m_ui.pages);
    m_ui.pages->addTab(page1, QStringLiteral("Criação de Processos Disciplinares"));
    auto *p1 = new QHBoxLayout(page1);
    auto *left = new QVBoxLayout;
    p1->addLayout(left, 2);
    auto *grid = new QGridLayout;
    left->addLayout(grid);
    // Adds one line of the form: caption, input and, where given, a label beside it. The input is
    // passed as a reference to the pointer, so the call itself fills the member of m_ui. The
    // caption's object name drops the first five characters of the input's: Edit_Fase gives
    // Label_Fase. Each input made here is watched, which is what brings it to fieldEntered and
    // fieldLeft.
    auto field = [&](int row, const QString &caption, QLineEdit *&edit, const QString &name, QLabel *beside = nullptr) {
        auto *label = new QLabel(caption, page1);
        label->setObjectName(QStringLiteral("Label_") + name.mid(5));
        label->setAutoFillBackground(true);
        edit = name == QLatin1String("Edit_Data") ? new DateInput(page1) : new QLineEdit(page1);
        edit->setObjectName(name);
        label->setBuddy(edit);
        grid->addWidget(label, row, 0);
        grid->addWidget(edit, row, 1);
        if (beside)
            grid->addWidget(beside, row, 2);
        m_watch->add(edit, label);
    };
    // Created before the calls to field(), which put the first two beside their inputs; a later
    // creation would pass null pointers and leave them out of the grid.
    m_ui.establishmentName = new QLabel(page1);
    m_ui.name = new QLabel(page1);
    m_ui.category = new QLabel(page1);
    field(0, QStringLiteral("Estabel. Nº : "), m_ui.establishment, QStringLiteral("Edit_Estabel"),
          m_ui.establishmentName);
    field(1, QStringLiteral("Func.Nº : "), m_ui.employee, QStringLiteral("Edit_FuncNro"), m_ui.name);
    grid->addWidget(m_ui.category, 2, 2);
    field(3, QStringLiteral("Processo Nº : "), m_ui.process, QStringLiteral("Edit_ProcNro"));
    field(4, QStringLiteral("Fase : "), m_ui.phase, QStringLiteral("Edit_Fase"));
    field(5, QStringLiteral("Data  : "), m_ui.date, QStringLiteral("Edit_Data"));
    field(6, QStringLiteral("Deseja Gravar ? "), m_ui.saveAnswer, QStringLiteral("Edit_Grava"),
          new QLabel(QStringLiteral("(S .. N)"), page1));
    m_ui.process->setMaxLength(20);
    m_ui.phase->setMaxLength(1);
    m_ui.saveAnswer->setMaxLength(1);
    setUpperCase(m_ui.phase);
    // leaveSaveAnswer accepts only the capitals S and N, so the input is put in upper case as it
    // is typed.
    setUpperCase(m_ui.saveAnswer);
    for (int r = 0; r < 4; ++r) {
        auto *l = new QLabel(phaseCaption(r + 1), page1);
        // Rows 0 to 6 belong to the form above, so the captions follow in rows 7 to 10: r = 0 puts
        // phase 1 in row 7, r = 3 puts phase 4 in row 10.
        grid->addWidget(l, 7 + r, 1, 1, 2);
    }
    left->addWidget(new QLabel(QStringLiteral("Observações : "), page1));
    m_ui.remarks = new QTextEdit(page1);
    m_ui.remarks->setObjectName(QStringLiteral("DBMemo"));
    m_ui.remarks->setAcceptRichText(true);
    left->addWidget(m_ui.remarks, 1);
    auto *buttons = new QHBoxLayout;
    m_ui.remove = new QPushButton(QStringLiteral("Eliminar"), page1);
    m_ui.remove->setObjectName(QStringLiteral("BotDelete"));
    m_ui.cancel = new QPushButton(QStringLiteral("Cancelar"), page1);
    m_ui.cancel->setObjectName(QStringLiteral("BotCancelar"));
    // Without a focus policy a click on Cancelar or Eliminar leaves the focus in the current
    // input. Otherwise the click would first leave that input and run its check, and a refusal
    // could get in the way of cancelling.
    m_ui.cancel->setFocusPolicy(Qt::NoFocus);
    m_ui.remove->setFocusPolicy(Qt::NoFocus);
    buttons->addWidget(m_ui.remove);
    buttons->addWidget(m_ui.cancel);
    buttons->addStretch(1);
    left->addLayout(buttons);
    auto *right = new QVBoxLayout;
    p1->addLayout(right, 1);
    m_ui.photo = new QLabel(page1);
    m_ui.photo->setObjectName(QStringLiteral("Foto"));
    m_ui.photo->setFixedSize(120, 150);
    m_ui.photo->setFrameShape(QFrame::Box);
    right->addWidget(m_ui.photo);
    m_ui.entryGrid = readOnlyGrid(page1, QStringLiteral("DBGrid1"));
    m_ui.entryGrid->setFocusPolicy(Qt::NoFocus);
    right->addWidget(m_ui.entryGrid, 1);
    // One model serves the entry grids of both pages, so reopenEntries updates them together. Its
    // rows have the order of m_entries.
    m_entryModel = new QStandardItemModel(0, 3, this);
    m_entryModel->setHorizontalHeaderLabels(
        {QStringLiteral("Processo Nº"), QStringLiteral("Fase"), QStringLiteral("Data")});
    m_ui.entryGrid->setModel(m_entryModel);

    // Second page.
    auto *page2 = new QWidget(m_ui.pages);
    m_ui.pages->addTab(page2, QStringLiteral("Anexação Documentos"));
    auto *p2 = new QVBoxLayout(page2);
    m_ui.entry = new QLabel(page2);
    m_ui.entry->setObjectName(QStringLiteral("Label_Entry"));
    p2->addWidget(m_ui.entry);
    auto *row2 = new QHBoxLayout;
    p2->addLayout(row2, 1);
    m_ui.documentEntryGrid = readOnlyGrid(page2, QStringLiteral("DBGrid2"));
    m_ui.documentEntryGrid->setModel(m_entryModel);
    row2->addWidget(m_ui.documentEntryGrid, 1);
    m_ui.entryRemarks = new QTextEdit(page2);
    m_ui.entryRemarks->setObjectName(QStringLiteral("DBMemo1"));
    m_ui.entryRemarks->setReadOnly(true);
    row2->addWidget(m_ui.entryRemarks, 2);
    m_ui.documentGrid = readOnlyGrid(page2, QStringLiteral("DBGrid3"));
    m_docModel = new QStandardItemModel(0, 2, this);
    m_docModel->setHorizontalHeaderLabels({QStringLiteral("Nº Pág."), QStringLiteral("Documento Anexo")});
    m_ui.documentGrid->setModel(m_docModel);
    p2->addWidget(m_ui.documentGrid, 1);
    auto *docButtons = new QHBoxLayout;
    m_ui.attach = new QPushButton(QStringLiteral("Anexar Documento"), page2);
    m_ui.attach->setObjectName(QStringLiteral("BotAnexo"));
    m_ui.view = new QPushButton(QStringLiteral("Visualizar Documento"), page2);
    m_ui.view->setObjectName(QStringLiteral("BotVisualizar"));
    m_ui.removeAttachment = new QPushButton(QStringLiteral("Eliminar Documento"), page2);
    m_ui.removeAttachment->setObjectName(QStringLiteral("BotDelAnexo"));
    docButtons->addWidget(m_ui.attach);
    docButtons->addWidget(m_ui.view);
    docButtons->addWidget(m_ui.removeAttachment);
    docButtons->addStretch(1);
    p2->addLayout(docButtons);

    connect(addFieldAction(m_ui.establishment, QStringLiteral("&Procurar"), QKeySequence(Qt::Key_Insert)),
            &QAction::triggered, this, [this] { pickEstablishment(); });
    connect(addFieldAction(m_ui.employee, QStringLiteral("&Procura Numérica"), QKeySequence(Qt::Key_Insert)),
            &QAction::triggered, this, [this] { pickEmployee(false); });
    connect(
        addFieldAction(m_ui.employee, QStringLiteral("&Procura Alfabética"), QKeySequence(Qt::CTRL | Qt::Key_Insert)),
        &QAction::triggered, this, [this] { pickEmployee(true); });
    for (QLineEdit *e : {m_ui.process, m_ui.phase, m_ui.date})
        connect(addFieldAction(e, QStringLiteral("Localizar processo"), QKeySequence(Qt::Key_Insert)),
                &QAction::triggered, this, [this] { pickProcess(); });

    connect(m_ui.cancel, &QPushButton::clicked, this, &DisciplinaryRecordWindow::cancelEntry);
    connect(m_ui.remove, &QPushButton::clicked, this, &DisciplinaryRecordWindow::removeEntry);
    connect(m_ui.print, &QPushButton::clicked, this, &DisciplinaryRecordWindow::openListing);
    markWayOut(m_ui.close);
    connect(m_ui.close, &QPushButton::clicked, this, &QWidget::close);
    // Only the turn to the documents page needs work. pageChanged may switch back to page 0, and
    // that second signal is ignored here.
    connect(m_ui.pages, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == 1)
            pageChanged();
    });
    // The selection model comes into being with setModel, so this connection has to follow it;
    // giving the grid another model later would replace the selection model and lose the
    // connection.
    connect(m_ui.documentEntryGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &i) { selectEntry(i.row()); });
    connect(m_ui.attach, &QPushButton::clicked, this, &DisciplinaryRecordWindow::attachFile);
    connect(m_ui.view, &QPushButton::clicked, this, &DisciplinaryRecordWindow::viewDocument);
    connect(m_ui.documentGrid, &QTableView::doubleClicked, this, &DisciplinaryRecordWindow::viewDocument);
    connect(m_ui.removeAttachment, &QPushButton::clicked, this, &DisciplinaryRecordWindow::removeDocument);
    resize(980, 620);
}

DisciplinaryRecordWindow::~DisciplinaryRecordWindow() = default;

// Puts the window in its starting state with the watch off, so that filling the inputs runs no
// checks. No employee is taken yet, so the entry inputs are held read-only.
void DisciplinaryRecordWindow::FormShow()
{
    m_watch->setActive(false);
    const Session &s = session();
    m_ui.pages->setCurrentIndex(0);
    m_date = s.DataProc.date();
    // Field and member are set together, since currentKey uses the member. resetDefaults leaves
    // the date out, so the processing date stays as the proposal.
    m_ui.date->setText(Format::date(m_date));
    // The employee-documents folder of the working year; without the year's row, the session's.
    QString folder = s.PathInfFunc;
    m_photoFolder = s.PathFoto;
    try {
        // The first column is the documents folder, the second the photo folder. With no row for
        // the year, or after an error, the session's folders set above remain in force.
        QSqlQuery q = yearFolders(m_company, s.AnoTrabalho);
        if (q.next()) {
            folder = q.value(0).toString();
            m_photoFolder = q.value(1).toString();
        }
        const QVariant first = firstEstablishment(m_company);
        // An empty result becomes establishment 0, the same number that a blank field stands for
        // in leaveEstablishment.
        m_establishment = first.isNull() ? 0 : first.toInt();
    } catch (const Error &e) {
        Messages::error(e.message());
    }
    // A blank folder stays an empty string and is not mapped, so it cannot turn into some real
    // path.
    m_folder = folder.trimmed().isEmpty() ? QString() : mapSystemPath(folder.trimmed());
    m_employee = 0;
    holdEntryInputs();
    m_ui.establishment->setText(QString::number(m_establishment));
    m_ui.employee->clear();
    m_entries.clear();
    m_entryModel->removeRows(0, m_entryModel->rowCount());
    resetDefaults();
}

void DisciplinaryRecordWindow::FormActivate()
{
    const RightsFlags rights = ReadAcessosUtil(
        kChapter, kProgram, {QStringLiteral("ACEDER"), QStringLiteral("ELIMINAR"), QStringLiteral("IMPRIMIR")});
    // Visibility follows the right, while enabling follows the entry: a user with the right still
    // sees Eliminar greyed until an entry has been found or picked.
    const bool del = rights.value(QStringLiteral("ELIMINAR")) == QLatin1String("S");
    m_ui.remove->setVisible(del);
    m_ui.removeAttachment->setVisible(del);
    m_ui.print->setVisible(rights.value(QStringLiteral("IMPRIMIR")) == QLatin1String("S"));
    // The watch starts here, after FormShow has filled the inputs. On the first page the focus
    // then goes to the establishment, whose entering prepares a new start; on the documents page
    // the focus is left alone.
    m_watch->setActive(true);
    if (m_ui.pages->currentIndex() == 0)
        m_watch->focus(m_ui.establishment);
}

void DisciplinaryRecordWindow::closeEvent(QCloseEvent *e)
{
    // The flag is set when an establishment is accepted and cleared when that field is entered
    // again. In between the window refuses to close, so the clerk first finishes, goes back to the
    // establishment or presses Cancelar.
    if (m_inProgress) {
        Messages::error(QStringLiteral("Ainda não pode desligar o Programa, finalize o processo em curso ..."));
        e->ignore();
        return;
    }
    m_watch->setActive(false);
    SystemForm::closeEvent(e);
}

// Shows the keys that work in the entered field. Entering the establishment does more: it empties
// the entry list and ends a running cancel.
void DisciplinaryRecordWindow::fieldEntered(QWidget *field)
{
    if (field == m_ui.establishment) {
        statusBar()->showMessage(QStringLiteral("«INSERT» Procurar ..."));
        enterEstablishment();
    } else if (field == m_ui.employee)
        statusBar()->showMessage(QStringLiteral("«INSERT» Busca Numérica, «CTRL+INSERT» Busca Alfabética"));
    else if (field == m_ui.process || field == m_ui.phase || field == m_ui.date)
        statusBar()->showMessage(kHintProcess);
    else
        statusBar()->clearMessage();
    // A new process number may follow, so the entry found before can no longer be deleted.
    // Eliminar comes back when leaveDate finds an entry or pickProcess supplies one.
    if (field == m_ui.process)
        m_ui.remove->setEnabled(false);
}

// Passes each input to its own check. The checks build on each other: the employee is looked up in
// the accepted establishment, and the date looks up the entry by all the members stored before it.
void DisciplinaryRecordWindow::fieldLeft(QWidget *field)
{
    if (field == m_ui.establishment)
        leaveEstablishment();
    else if (field == m_ui.employee)
        leaveEmployee();
    else if (field == m_ui.process)
        leaveProcess();
    else if (field == m_ui.phase)
        leavePhase();
    else if (field == m_ui.date)
        leaveDate();
    else if (field == m_ui.saveAnswer)
        leaveSaveAnswer();
}

// Returns process, phase, answer and remarks to a blank entry, inputs and members alike, so that
// currentKey never mixes old and new values. With m_editing false the save answer writes nothing.
// The date is kept, which spares retyping it when several entries of one day follow each other.
void DisciplinaryRecordWindow::resetDefaults()
{
    m_ui.phase->setText(QStringLiteral("1"));
    m_ui.saveAnswer->setText(QStringLiteral("S"));
    m_ui.process->clear();
    m_process.clear();
    m_phase = 1;
    m_editing = false;
    m_ui.remarks->clear();
    m_ui.remove->setEnabled(false);
}

// Forgets the employee and all that was shown for him. The number is set to 0 first because
// holdEntryInputs, called last, decides by it. The typed number itself stays in its input.
void DisciplinaryRecordWindow::dropEmployee()
{
    m_employee = 0;
    resetDefaults();
    m_entries.clear();
    m_entryModel->removeRows(0, m_entryModel->rowCount());
    m_ui.name->clear();
    m_ui.category->clear();
    m_ui.photo->clear();
    holdEntryInputs();
}

void DisciplinaryRecordWindow::holdEntryInputs()
{
    // Without an employee the key would be incomplete, so process, phase, date, answer and remarks
    // cannot be edited. Each widget has its own slot in m_entryHeld, created at first use, so the
    // held state of one does not affect another.
    const bool none = m_employee == 0;
    for (QLineEdit *e : {m_ui.process, m_ui.phase, m_ui.date, m_ui.saveAnswer})
        holdReadOnly(e, none, m_entryHeld[e]);
    holdReadOnly(m_ui.remarks, none, m_entryHeld[m_ui.remarks]);
}

// Starts over at the top of the form: blank entry, empty list, closing allowed and checks active
// again. The employee taken before is kept; leaveEstablishment drops him only if the establishment
// changes.
void DisciplinaryRecordWindow::enterEstablishment()
{
    resetDefaults();
    m_entries.clear();
    m_entryModel->removeRows(0, m_entryModel->rowCount());
    m_inProgress = false;
    m_cancel = false;
}

bool DisciplinaryRecordWindow::leaveEstablishment()
{
    // While a cancel is under way the focus moves without any check, so a half-typed value cannot
    // hold the clerk in the field.
    if (m_cancel)
        return true;
    const QString text = m_ui.establishment->text().trimmed();
    // A blank field means establishment 0, which still has to exist. Text that is no whole number
    // also queries with 0, but the test of n below refuses it whatever the query finds, and before
    // *n is read.
    const std::optional<int> n = text.isEmpty() ? std::optional<int>(0) : wholeNumber(m_ui.establishment);
    QSqlQuery q = establishmentName(m_company, n.value_or(0));
    if (!n || !q.next()) {
        m_watch->refuse(m_ui.establishment, kMsgEstabel);
        return false;
    }
    if (*n != m_establishment)
        dropEmployee(); // his number names another employee there
    m_establishment = *n;
    m_ui.establishmentName->setText(q.value(0).toString());
    m_inProgress = true;
    return true;
}

// Takes the typed number as the current employee, shows his data and loads his entries. A blank
// counts as 0 and has to pass the same query as any other number.
bool DisciplinaryRecordWindow::leaveEmployee()
{
    if (m_cancel)
        return true;
    const QString text = m_ui.employee->text().trimmed();
    const std::optional<int> n = text.isEmpty() ? std::optional<int>(0) : wholeNumber(m_ui.employee);
    // Only employees whose category exists, as the register's look-ups list them.
    QSqlQuery q = employeeWithCategory(m_company, m_establishment, n.value_or(0));
    if (!n || !q.next()) {
        // What follows is written under no one: not under the employee taken before.
        dropEmployee();
        Messages::error(kMsgFunc);
        // The focus goes back to the establishment and not to the employee field, because the
        // number may be wrong only for the establishment chosen.
        m_watch->refocus(m_ui.establishment);
        return false;
    }
    m_employee = *n;
    // Has to follow the assignment above, since it frees the entry inputs by looking at
    // m_employee.
    holdEntryInputs();
    // The query's columns are name, photo file and category, in that order.
    m_ui.name->setText(q.value(0).toString());
    m_ui.category->setText(q.value(2).toString());
    showEmployeePhoto(m_ui.photo, m_photoFolder, q.value(1).toString());
    reopenEntries();
    // Proposes the last entry of the list as the one to go on with. If it is process 12 in phase
    // 2, the fields show 12, 2 and its date, and the members take the same values. It is not being
    // edited yet: that, and the remarks, come when the date is left. An entry without a process
    // number leaves phase and date as they were.
    if (!m_entries.isEmpty()) {
        const DisciplinaryEntry &last = m_entries.last();
        m_ui.process->setText(last.key.procNro);
        m_process = last.key.procNro;
        if (!last.key.procNro.isEmpty()) {
            m_ui.phase->setText(QString::number(last.key.fase));
            m_ui.date->setText(Format::date(last.key.data));
            m_phase = last.key.fase;
            m_date = last.key.data;
        }
    }
    return true;
}

void DisciplinaryRecordWindow::leaveProcess()
{
    if (m_cancel)
        return;
    // No check and no message: a blank process number is accepted and becomes part of the key as
    // an empty string.
    m_process = m_ui.process->text().trimmed();
}

bool DisciplinaryRecordWindow::leavePhase()
{
    if (m_cancel)
        return true;
    const QString t = m_ui.phase->text().trimmed();
    // The length is tested first, so at(0) is never read from an empty text. "1" to "4" pass; "",
    // "0", "5" and "12" are refused, and m_phase then keeps its former value.
    if (t.size() != 1 || t.at(0) < QLatin1Char('1') || t.at(0) > QLatin1Char('4')) {
        m_watch->refuse(m_ui.phase, kMsgFase);
        return false;
    }
    m_phase = t.toInt();
    return true;
}

// The date completes the key, so this is where the entry is looked up and editing begins. A key
// with no entry is no error: it opens a new one with blank remarks and nothing to delete.
bool DisciplinaryRecordWindow::leaveDate()
{
    if (m_cancel)
        return true;
    const QString text = m_ui.date->text();
    const std::optional<QDate> d = DateText::toDate(text);
    if (!d) {
        m_watch->refuse(m_ui.date, DateText::notADate(text));
        return false;
    }
    m_date = *d;
    const std::optional<DisciplinaryEntry> found = findEntry(m_company, currentKey());
    m_editing = true;
    // Remembered until the save, where it decides between changing a stored entry and adding a new
    // one.
    m_entryStored = found.has_value();
    if (found) {
        // The remarks are stored as HTML and replaced here in full, so text typed before the date
        // is left is lost.
        m_ui.remarks->setHtml(found->memo);
        m_ui.remove->setEnabled(true);
    } else {
        m_ui.remarks->clear();
        m_ui.remove->setEnabled(false);
    }
    return true;
}

// Ends the entry. "N" drops the remarks and returns to the process number without writing; "S"
// saves, reads the list again and prepares a blank entry. Any other answer is refused.
bool DisciplinaryRecordWindow::leaveSaveAnswer()
{
    if (m_cancel)
        return true;
    const QString t = m_ui.saveAnswer->text().trimmed();
    if (t != QLatin1String("S") && t != QLatin1String("N")) {
        m_watch->refuse(m_ui.saveAnswer, kMsgGrava);
        return false;
    }
    if (t == QLatin1String("N")) {
        m_editing = false;
        m_ui.remarks->clear();
        m_watch->refocus(m_ui.process);
        return true;
    }
    // WritePDisciplinar
    if (m_phase < 1 || m_phase > 4) {
        Messages::error(QStringLiteral("Fase inválida ... ") + QString::number(m_phase));
        return false;
    }
    // Second guard behind the read-only inputs: nothing may be written under employee 0.
    if (m_editing && m_employee == 0) {
        Messages::error(kMsgFunc);
        m_watch->refocus(m_ui.establishment);
        return false;
    }
    // The entry went or came meanwhile: the list shows what is stored, and the clerk starts again.
    const auto startAgain = [this](const QString &message) {
        // Returns false so that a handler can give the message, reset the window and report the
        // failure in one statement.
        Messages::error(message);
        m_editing = false;
        reopenEntries();
        resetDefaults();
        m_watch->refocus(m_ui.process);
        return false;
    };
    // If the date was never left there is no entry in editing: the save is skipped, and the steps
    // after it still refresh the list and reset the inputs.
    if (m_editing) {
        try {
            // The write states what leaveDate saw. If the stored entry has vanished since, or a
            // new one has been stored by someone else, the save throws its own kind of exception
            // and does not overwrite or recreate anything unnoticed. These handlers stand before
            // the general one because C++ takes the first that matches.
            saveEntry(m_company, currentKey(), m_ui.remarks->toHtml(),
                      m_entryStored ? EntryWrite::Stored : EntryWrite::New);
        } catch (const RowGone &gone) {
            // Tells two losses apart: if the employee still exists, only the entry is gone and
            // work goes on with him; otherwise he has to be dropped as well.
            if (employeeExists(m_company, m_establishment, m_employee))
                return startAgain(gone.message());
            // A colleague deleted or renumbered the employee since he was taken: nothing is
            // written under him, and he is no longer the window's.
            Messages::error(gone.message());
            dropEmployee();
            m_watch->refocus(m_ui.establishment);
            return false;
        } catch (const EntryStoredMeanwhile &e) {
            return startAgain(e.message());
        } catch (const Error &e) {
            // After any other error the entry stays open with its remarks, so the clerk can answer
            // "S" again without retyping.
            Messages::error(e.message());
            return false;
        }
    }
    reopenEntries();
    resetDefaults();
    m_watch->refocus(m_ui.process);
    return true;
}

DisciplinaryKey DisciplinaryRecordWindow::currentKey() const
{
    // Built from the members, not from the inputs: typed text counts only once its field was left
    // and accepted, or when pickProcess has set both.
    return DisciplinaryKey{m_establishment, m_employee, m_process, m_phase, m_date};
}

// Replaces m_entries and the model's rows in one go and in the same order, so that row 2 of a grid
// is m_entries.at(2). Row numbers and references taken before the call must not be used after it.
// The model owns the items it is given.
void DisciplinaryRecordWindow::reopenEntries()
{
    m_entries = m_employee > 0 ? employeeEntries(m_company, m_establishment, m_employee) : QList<DisciplinaryEntry>();
    m_entryModel->removeRows(0, m_entryModel->rowCount());
    for (const DisciplinaryEntry &e : m_entries)
        m_entryModel->appendRow({new QStandardItem(e.key.procNro), new QStandardItem(QString::number(e.key.fase)),
                                 new QStandardItem(Format::date(e.key.data))});
}

void DisciplinaryRecordWindow::cancelEntry()
{
    // Set before the focus moves, so that the check of the field being left returns at once.
    m_cancel = true;
    m_editing = false;
    reopenEntries();
    resetDefaults();
    m_watch->focus(m_ui.establishment);
    // Entering the establishment clears the flags; when the focus was there already, so does this.
    enterEstablishment();
    // enterEstablishment has just emptied the list, so the entries of the employee, who is still
    // taken, are read once more.
    reopenEntries();
}

void DisciplinaryRecordWindow::removeEntry()
{
    // The button's enabled state also serves as the sign that the key belongs to a found or picked
    // entry, so a call that does not come from the button is held to the same rule.
    if (!m_ui.remove->isEnabled())
        return;
    if (!Messages::confirm(QStringLiteral("Eliminação, Informação e Documentos Anexos ao Processo !!! Confirma ?")))
        return;
    try {
        // The folder goes along because the attached documents are deleted with the entry. On an
        // error the method returns early and the inputs keep the entry.
        deleteEntry(m_company, m_folder, currentKey());
    } catch (const Error &e) {
        Messages::error(e.message());
        return;
    }
    reopenEntries();
    resetDefaults();
    m_watch->refocus(m_ui.process);
}

// Offers the loaded entries for choice and takes the chosen one into the inputs. With no entries
// there is no dialog.
void DisciplinaryRecordWindow::pickProcess()
{
    if (m_entries.isEmpty())
        return;
    QList<QStringList> rows;
    for (int i = 0; i < m_entries.size(); ++i) {
        const DisciplinaryEntry &e = m_entries.at(i);
        // One query per entry, to show how many documents it has.
        const int pages = entryDocuments(m_company, e.key).size();
        rows << QStringList{e.key.procNro, QString::number(e.key.fase), Format::date(e.key.data),
                            QString::number(pages), QString::number(i)};
    }
    // The key column is the fifth, number 4 counted from 0, which holds the position in m_entries.
    // A process number may occur in several phases or dates and would not tell the rows apart.
    // Choosing the third entry returns "2" and so m_entries.at(2).
    const QString key = LookupDialog::pick(this, QStringLiteral("Localizar processo"),
                                           {QStringLiteral("Processo Nº"), QStringLiteral("Fase"),
                                            QStringLiteral("Data"), QStringLiteral("Página"), QString()},
                                           rows, 4);
    if (key.isEmpty())
        return;
    const DisciplinaryEntry &e = m_entries.at(key.toInt());
    m_ui.process->setText(e.key.procNro);
    m_ui.phase->setText(QString::number(e.key.fase));
    m_ui.date->setText(Format::date(e.key.data));
    // Setting the inputs from code does not leave them, so their checks do not run and the members
    // are set by hand. Otherwise currentKey would still name the previous entry, and that one
    // would be deleted.
    m_process = e.key.procNro;
    m_phase = e.key.fase;
    m_date = e.key.data;
    m_ui.remove->setEnabled(true);
}

void DisciplinaryRecordWindow::pickEstablishment()
{
    QList<QStringList> rows;
    QSqlQuery q = establishmentsByCode(m_company);
    while (q.next())
        rows << QStringList{q.value(0).toString(), q.value(1).toString()};
    const QString key = LookupDialog::pick(this, QStringLiteral("Localizar"),
                                           {QStringLiteral("Estabel.Nº"), QStringLiteral("Nome Estabelecimento")}, rows,
                                           0, m_ui.establishment->text().trimmed());
    // Only the text is filled in; the number is checked and taken over when the field is left, as
    // if typed. An empty key means that nothing was chosen.
    if (!key.isEmpty())
        m_ui.establishment->setText(key);
}

void DisciplinaryRecordWindow::pickEmployee(bool byName)
{
    QList<QStringList> rows;
    // Lists the employees of the accepted establishment, held in m_establishment. The flag goes to
    // the query alone: in both cases the first column, the number, is what comes back.
    QSqlQuery q = establishmentEmployeesWithCategory(m_company, m_establishment, byName);
    while (q.next())
        rows << QStringList{q.value(0).toString(), q.value(1).toString()};
    const QString key = LookupDialog::pick(this, QStringLiteral("Localizar"),
                                           {QStringLiteral("Func.Nº"), QStringLiteral("Nome Funcionário")}, rows, 0,
                                           m_ui.employee->text().trimmed());
    if (!key.isEmpty())
        m_ui.employee->setText(key);
}

void DisciplinaryRecordWindow::pageChanged()
{
    // The database is asked again, as the employee may have been deleted since he was taken.
    // Without him the window returns to the first page, where another can be entered.
    const bool there = m_employee > 0 && employeeExists(m_company, m_establishment, m_employee);
    if (!there) {
        m_ui.pages->setCurrentIndex(0);
        return;
    }
    m_ui.entry->setText(m_ui.establishmentName->text() + QStringLiteral(" - ") + m_ui.name->text()
                        + QStringLiteral(" - ") + m_ui.category->text() + QStringLiteral(" - Processo Nº : ")
                        + m_process);
    reopenEntries();
    // The rebuilt rows leave the grid without a current one, so the first is selected. For an
    // empty list -1 leads to reloadDocuments, which clears the remarks and documents of the former
    // employee.
    selectEntry(m_entries.isEmpty() ? -1 : 0);
}

int DisciplinaryRecordWindow::selectedEntryRow() const
{
    // An invalid index has row -1, and the upper bound covers a moment when grid and list differ.
    // Callers therefore only need to test for a negative result.
    const int r = m_ui.documentEntryGrid->currentIndex().row();
    return r >= 0 && r < m_entries.size() ? r : -1;
}

int DisciplinaryRecordWindow::selectedDocumentRow() const
{
    const int r = m_ui.documentGrid->currentIndex().row();
    return r >= 0 && r < m_docs.size() ? r : -1;
}

void DisciplinaryRecordWindow::selectEntry(int row)
{
    // Setting the index triggers the row-change signal, which calls this method again with the row
    // now current; only then are the documents loaded, once. A row that is already current would
    // give no signal, so it goes straight to the reload.
    if (row >= 0 && row < m_entries.size() && m_ui.documentEntryGrid->currentIndex().row() != row) {
        m_ui.documentEntryGrid->setCurrentIndex(m_entryModel->index(row, 0));
        return; // the row change comes back here
    }
    reloadDocuments();
}

void DisciplinaryRecordWindow::selectDocument(int row)
{
    if (row >= 0 && row < m_docs.size())
        m_ui.documentGrid->setCurrentIndex(m_docModel->index(row, 0));
}

void DisciplinaryRecordWindow::reloadDocuments()
{
    const int row = selectedEntryRow();
    // Documents and rows are emptied before the selection is tested, so that with no entry
    // selected nothing of the previous one remains on the page.
    m_docs.clear();
    m_docModel->removeRows(0, m_docModel->rowCount());
    if (row < 0) {
        m_ui.entryRemarks->clear();
        return;
    }
    // The selected entry's own documents (its own process number, not the one typed on the first page).
    const DisciplinaryEntry &e = m_entries.at(row);
    m_ui.entryRemarks->setHtml(e.memo);
    m_docs = entryDocuments(m_company, e.key);
    for (const DisciplinaryDocument &d : m_docs)
        m_docModel->appendRow({new QStandardItem(QString::number(d.pagina)), new QStandardItem(d.path)});
}

// Lets the user choose a file and attaches it to the selected entry. No selection, no hook or a
// cancelled dialog ends the method without a message.
void DisciplinaryRecordWindow::attachFile()
{
    const int row = selectedEntryRow();
    if (row < 0)
        return;
    const QString file = pickDocumentFile ? pickDocumentFile(this) : QString();
    if (file.isEmpty())
        return;
    DisciplinaryDocument added;
    try {
        added = attachDocument(m_company, m_folder, m_entries.at(row).key, file);
    } catch (const RowGone &gone) {
        // The entry a colleague deleted: neither row nor file; the entries are read again.
        Messages::error(gone.message());
        reopenEntries();
        // The old row number is not reused, as the list read again may be shorter or in other
        // positions; the page starts from the first entry or is cleared.
        selectEntry(m_entries.isEmpty() ? -1 : 0);
        return;
    } catch (const Error &e) {
        Messages::error(e.message());
        return;
    }
    // The new document's place depends on the order in which the query returns the rows, so after
    // the reload it is found by its page number and not assumed to be the last.
    reloadDocuments();
    for (int i = 0; i < m_docs.size(); ++i)
        if (m_docs.at(i).pagina == added.pagina)
            selectDocument(i);
}

void DisciplinaryRecordWindow::viewDocument()
{
    const int row = selectedDocumentRow();
    // The stored path is resolved against the documents folder by documentFile. An empty result
    // gives the same message as no selection.
    const QString file = row < 0 ? QString() : documentFile(m_folder, m_docs.at(row).path);
    if (file.isEmpty()) {
        Messages::show(kMsgSeleccione);
        return;
    }
    if (openDocument)
        openDocument(file);
}

void DisciplinaryRecordWindow::removeDocument()
{
    const int entry = selectedEntryRow();
    const int row = selectedDocumentRow();
    if (entry < 0 || row < 0)
        return;
    if (!Messages::confirm(QStringLiteral("Eliminação !!! Confirma ?")))
        return;
    try {
        // The page number identifies the document within its entry. A returned text is a message
        // to show, not a failure: failures arrive as Error. In both cases the list is read again
        // afterwards, so it shows what is really stored.
        const QString missing = deleteDocument(m_company, m_folder, m_entries.at(entry).key, m_docs.at(row).pagina);
        if (!missing.isEmpty())
            Messages::show(missing);
    } catch (const Error &e) {
        Messages::error(e.message());
    }
    reloadDocuments();
}

void DisciplinaryRecordWindow::openListing()
{
    if (showListing)
        showListing(this);
}

void registerDisciplinaryCommands()
{
    // Each run of the command creates a new window, owned by the widget passed in, on the database
    // open at that time.
    addFormCommand(QStringLiteral("FUNC007"),
                   [](QWidget *o) -> QDialog * { return new DisciplinaryRecordWindow(*DTDATABASE().SALARIOS, o); });
}

} // namespace zz::employees
