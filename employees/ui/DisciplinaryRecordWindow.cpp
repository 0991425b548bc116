#include "employees/ui/DisciplinaryRecordWindow.h"
#include "employees/store/EmployeeLookupsStore.h"
#include "employees/store/EmployeeRegisterStore.h"

#include "data/DataModules.h"
#include "data/Database.h"
#include "data/Session.h"
#include "data/UnitDtDatabase.h"
#include "employees/ui/DisciplinaryReportWindow.h"
#include "employees/ui/reports/DisciplinaryReport.h"
#include "platform/DateText.h"
#include "platform/Error.h"
#include "platform/Format.h"
#include "platform/Messages.h"
#include "platform/Paths.h"
#include "platform/spreadsheet/Export.h"
#include "shell/core/CommandRegistry.h"
#include "shell/ui/EmployeePhoto.h"
#include "shell/ui/FieldWatch.h"
#include "shell/ui/LookupDialog.h"
#include "shell/jobs/Rights.h"
#include "shell/ui/TypedInputs.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileDialog>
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

namespace zz {

using namespace employees;

namespace {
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
    pickDocumentFile = [](QWidget *parent) {
        return QFileDialog::getOpenFileName(
            parent, QStringLiteral("Anexar Documento"), QString(),
            QStringLiteral("All Files (*.Pdf *.pdf *.Msg *.msg *.Avi *.avi *.Mpg *.mpg *.Wmv *.wmv *.Jpg *.jpg *.Doc "
                           "*.doc *.Xls *.xls *.Pps *.pps *.Cdr *.cdr *.Crd *.crd)"));
    };
    openDocument = [](const QString &file) { return spreadsheet::openWithDesktop(file); };
    showListing = [this](QWidget *parent) {
        DisciplinaryReportWindow listing(m_company, parent);
        listing.exec();
    };

    auto *outer = new QVBoxLayout(body());
    auto *toolbar = new QHBoxLayout;
    BotPrint = new QPushButton(QStringLiteral("&Imprimir"), body());
    BotPrint->setObjectName(QStringLiteral("BotPrint"));
    BitTerminar = new QPushButton(QStringLiteral("&Terminar"), body());
    BitTerminar->setObjectName(QStringLiteral("BitTerminar"));
    toolbar->addWidget(BotPrint);
    toolbar->addWidget(BitTerminar);
    toolbar->addStretch(1);
    outer->addLayout(toolbar);
    NB = new QTabWidget(body());
    NB->setObjectName(QStringLiteral("NB"));
    outer->addWidget(NB, 1);

    // First page.
    auto *page1 = new QWidget(NB);
    NB->addTab(page1, QStringLiteral("Criação de Processos Disciplinares"));
    auto *p1 = new QHBoxLayout(page1);
    auto *left = new QVBoxLayout;
    p1->addLayout(left, 2);
    auto *grid = new QGridLayout;
    left->addLayout(grid);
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
    Label_NomeEstabel = new QLabel(page1);
    Label_Nome = new QLabel(page1);
    Label_Categoria = new QLabel(page1);
    field(0, QStringLiteral("Estabel. Nº : "), Edit_Estabel, QStringLiteral("Edit_Estabel"), Label_NomeEstabel);
    field(1, QStringLiteral("Func.Nº : "), Edit_FuncNro, QStringLiteral("Edit_FuncNro"), Label_Nome);
    grid->addWidget(Label_Categoria, 2, 2);
    field(3, QStringLiteral("Processo Nº : "), Edit_ProcNro, QStringLiteral("Edit_ProcNro"));
    field(4, QStringLiteral("Fase : "), Edit_Fase, QStringLiteral("Edit_Fase"));
    field(5, QStringLiteral("Data  : "), Edit_Data, QStringLiteral("Edit_Data"));
    field(6, QStringLiteral("Deseja Gravar ? "), Edit_Grava, QStringLiteral("Edit_Grava"),
          new QLabel(QStringLiteral("(S .. N)"), page1));
    Edit_ProcNro->setMaxLength(20);
    Edit_Fase->setMaxLength(1);
    Edit_Grava->setMaxLength(1);
    setUpperCase(Edit_Fase);
    setUpperCase(Edit_Grava);
    for (int r = 0; r < 4; ++r) {
        auto *l = new QLabel(phaseCaption(r + 1), page1);
        grid->addWidget(l, 7 + r, 1, 1, 2);
    }
    left->addWidget(new QLabel(QStringLiteral("Observações : "), page1));
    DBMemo = new QTextEdit(page1);
    DBMemo->setObjectName(QStringLiteral("DBMemo"));
    DBMemo->setAcceptRichText(true);
    left->addWidget(DBMemo, 1);
    auto *buttons = new QHBoxLayout;
    BotDelete = new QPushButton(QStringLiteral("Eliminar"), page1);
    BotDelete->setObjectName(QStringLiteral("BotDelete"));
    BotCancelar = new QPushButton(QStringLiteral("Cancelar"), page1);
    BotCancelar->setObjectName(QStringLiteral("BotCancelar"));
    BotCancelar->setFocusPolicy(Qt::NoFocus);
    BotDelete->setFocusPolicy(Qt::NoFocus);
    buttons->addWidget(BotDelete);
    buttons->addWidget(BotCancelar);
    buttons->addStretch(1);
    left->addLayout(buttons);
    auto *right = new QVBoxLayout;
    p1->addLayout(right, 1);
    Foto = new QLabel(page1);
    Foto->setObjectName(QStringLiteral("Foto"));
    Foto->setFixedSize(120, 150);
    Foto->setFrameShape(QFrame::Box);
    right->addWidget(Foto);
    DBGrid1 = readOnlyGrid(page1, QStringLiteral("DBGrid1"));
    DBGrid1->setFocusPolicy(Qt::NoFocus);
    right->addWidget(DBGrid1, 1);
    m_entryModel = new QStandardItemModel(0, 3, this);
    m_entryModel->setHorizontalHeaderLabels(
        {QStringLiteral("Processo Nº"), QStringLiteral("Fase"), QStringLiteral("Data")});
    DBGrid1->setModel(m_entryModel);

    // Second page.
    auto *page2 = new QWidget(NB);
    NB->addTab(page2, QStringLiteral("Anexação Documentos"));
    auto *p2 = new QVBoxLayout(page2);
    Label_Entry = new QLabel(page2);
    Label_Entry->setObjectName(QStringLiteral("Label_Entry"));
    p2->addWidget(Label_Entry);
    auto *row2 = new QHBoxLayout;
    p2->addLayout(row2, 1);
    DBGrid2 = readOnlyGrid(page2, QStringLiteral("DBGrid2"));
    DBGrid2->setModel(m_entryModel);
    row2->addWidget(DBGrid2, 1);
    DBMemo1 = new QTextEdit(page2);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    DBMemo1->setReadOnly(true);
    row2->addWidget(DBMemo1, 2);
    DBGrid3 = readOnlyGrid(page2, QStringLiteral("DBGrid3"));
    m_docModel = new QStandardItemModel(0, 2, this);
    m_docModel->setHorizontalHeaderLabels({QStringLiteral("Nº Pág."), QStringLiteral("Documento Anexo")});
    DBGrid3->setModel(m_docModel);
    p2->addWidget(DBGrid3, 1);
    auto *docButtons = new QHBoxLayout;
    BotAnexo = new QPushButton(QStringLiteral("Anexar Documento"), page2);
    BotAnexo->setObjectName(QStringLiteral("BotAnexo"));
    BotVisualizar = new QPushButton(QStringLiteral("Visualizar Documento"), page2);
    BotVisualizar->setObjectName(QStringLiteral("BotVisualizar"));
    BotDelAnexo = new QPushButton(QStringLiteral("Eliminar Documento"), page2);
    BotDelAnexo->setObjectName(QStringLiteral("BotDelAnexo"));
    docButtons->addWidget(BotAnexo);
    docButtons->addWidget(BotVisualizar);
    docButtons->addWidget(BotDelAnexo);
    docButtons->addStretch(1);
    p2->addLayout(docButtons);

    connect(addFieldAction(Edit_Estabel, QStringLiteral("&Procurar"), QKeySequence(Qt::Key_Insert)),
            &QAction::triggered, this, [this] { pickEstablishment(); });
    connect(addFieldAction(Edit_FuncNro, QStringLiteral("&Procura Numérica"), QKeySequence(Qt::Key_Insert)),
            &QAction::triggered, this, [this] { pickEmployee(false); });
    connect(
        addFieldAction(Edit_FuncNro, QStringLiteral("&Procura Alfabética"), QKeySequence(Qt::CTRL | Qt::Key_Insert)),
        &QAction::triggered, this, [this] { pickEmployee(true); });
    for (QLineEdit *e : {Edit_ProcNro, Edit_Fase, Edit_Data})
        connect(addFieldAction(e, QStringLiteral("Localizar processo"), QKeySequence(Qt::Key_Insert)),
                &QAction::triggered, this, [this] { ProcProcessoClick(); });

    connect(BotCancelar, &QPushButton::clicked, this, &DisciplinaryRecordWindow::BotCancelarClick);
    connect(BotDelete, &QPushButton::clicked, this, &DisciplinaryRecordWindow::BotDeleteClick);
    connect(BotPrint, &QPushButton::clicked, this, &DisciplinaryRecordWindow::BotPrintClick);
    connect(BitTerminar, &QPushButton::clicked, this, &QWidget::close);
    connect(NB, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == 1)
            NBClick();
    });
    connect(DBGrid2->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &i) { selectEntry(i.row()); });
    connect(BotAnexo, &QPushButton::clicked, this, &DisciplinaryRecordWindow::BotAnexoClick);
    connect(BotVisualizar, &QPushButton::clicked, this, &DisciplinaryRecordWindow::DBGrid3DblClick);
    connect(DBGrid3, &QTableView::doubleClicked, this, &DisciplinaryRecordWindow::DBGrid3DblClick);
    connect(BotDelAnexo, &QPushButton::clicked, this, &DisciplinaryRecordWindow::BotDelAnexoClick);
    resize(980, 620);
}

DisciplinaryRecordWindow::~DisciplinaryRecordWindow() = default;

void DisciplinaryRecordWindow::FormShow()
{
    m_watch->setActive(false);
    const Session &s = session();
    NB->setCurrentIndex(0);
    m_data = s.DataProc.date();
    Edit_Data->setText(Format::date(m_data));
    // The employee-documents folder of the working year; without the year's row, the session's.
    QString folder = s.PathInfFunc;
    m_pathFoto = s.PathFoto;
    try {
        QSqlQuery q = yearFolders(m_company, s.AnoTrabalho);
        if (q.next()) {
            folder = q.value(0).toString();
            m_pathFoto = q.value(1).toString();
        }
        const QVariant first = firstEstablishment(m_company);
        m_estabel = first.isNull() ? 0 : first.toInt();
    } catch (const Error &e) {
        Messages::error(e.message());
    }
    m_folder = folder.trimmed().isEmpty() ? QString() : mapSystemPath(folder.trimmed());
    m_codigo = 0;
    Edit_Estabel->setText(QString::number(m_estabel));
    Edit_FuncNro->clear();
    m_entries.clear();
    m_entryModel->removeRows(0, m_entryModel->rowCount());
    resetDefaults();
}

void DisciplinaryRecordWindow::FormActivate()
{
    const RightsFlags rights = ReadAcessosUtil(
        kChapter, kProgram, {QStringLiteral("ACEDER"), QStringLiteral("ELIMINAR"), QStringLiteral("IMPRIMIR")});
    const bool del = rights.value(QStringLiteral("ELIMINAR")) == QLatin1String("S");
    BotDelete->setVisible(del);
    BotDelAnexo->setVisible(del);
    BotPrint->setVisible(rights.value(QStringLiteral("IMPRIMIR")) == QLatin1String("S"));
    m_watch->setActive(true);
    if (NB->currentIndex() == 0)
        m_watch->focus(Edit_Estabel);
}

void DisciplinaryRecordWindow::closeEvent(QCloseEvent *e)
{
    if (m_inProgress) {
        Messages::error(QStringLiteral("Ainda não pode desligar o Programa, finalize o processo em curso ..."));
        e->ignore();
        return;
    }
    m_watch->setActive(false);
    SystemForm::closeEvent(e);
}

void DisciplinaryRecordWindow::fieldEntered(QWidget *field)
{
    if (field == Edit_Estabel) {
        statusBar()->showMessage(QStringLiteral("«INSERT» Procurar ..."));
        Edit_EstabelEnter();
    } else if (field == Edit_FuncNro)
        statusBar()->showMessage(QStringLiteral("«INSERT» Busca Numérica, «CTRL+INSERT» Busca Alfabética"));
    else if (field == Edit_ProcNro || field == Edit_Fase || field == Edit_Data)
        statusBar()->showMessage(kHintProcess);
    else
        statusBar()->clearMessage();
    if (field == Edit_ProcNro)
        BotDelete->setEnabled(false);
}

void DisciplinaryRecordWindow::fieldLeft(QWidget *field)
{
    if (field == Edit_Estabel)
        Edit_EstabelExit();
    else if (field == Edit_FuncNro)
        Edit_FuncNroExit();
    else if (field == Edit_ProcNro)
        Edit_ProcNroExit();
    else if (field == Edit_Fase)
        Edit_FaseExit();
    else if (field == Edit_Data)
        Edit_DataExit();
    else if (field == Edit_Grava)
        Edit_GravaExit();
}

void DisciplinaryRecordWindow::resetDefaults()
{
    Edit_Fase->setText(QStringLiteral("1"));
    Edit_Grava->setText(QStringLiteral("S"));
    Edit_ProcNro->clear();
    m_procNro.clear();
    m_fase = 1;
    m_editing = false;
    DBMemo->clear();
    BotDelete->setEnabled(false);
}

void DisciplinaryRecordWindow::Edit_EstabelEnter()
{
    resetDefaults();
    m_entries.clear();
    m_entryModel->removeRows(0, m_entryModel->rowCount());
    m_inProgress = false;
    m_cancel = false;
}

bool DisciplinaryRecordWindow::Edit_EstabelExit()
{
    if (m_cancel)
        return true;
    const QString text = Edit_Estabel->text().trimmed();
    const std::optional<int> n = text.isEmpty() ? std::optional<int>(0) : wholeNumber(Edit_Estabel);
    QSqlQuery q = establishmentName(m_company, n.value_or(0));
    if (!n || !q.next()) {
        m_watch->refuse(Edit_Estabel, kMsgEstabel);
        return false;
    }
    m_estabel = *n;
    Label_NomeEstabel->setText(q.value(0).toString());
    m_inProgress = true;
    return true;
}

bool DisciplinaryRecordWindow::Edit_FuncNroExit()
{
    if (m_cancel)
        return true;
    const QString text = Edit_FuncNro->text().trimmed();
    const std::optional<int> n = text.isEmpty() ? std::optional<int>(0) : wholeNumber(Edit_FuncNro);
    // Only employees whose category exists, as the register's look-ups list them.
    QSqlQuery q = employeeWithCategory(m_company, m_estabel, n.value_or(0));
    if (!n || !q.next()) {
        Messages::error(kMsgFunc);
        m_watch->refocus(Edit_Estabel);
        return false;
    }
    m_codigo = *n;
    Label_Nome->setText(q.value(0).toString());
    Label_Categoria->setText(q.value(2).toString());
    showEmployeePhoto(Foto, m_pathFoto, q.value(1).toString());
    reopenEntries();
    if (!m_entries.isEmpty()) {
        const DisciplinaryEntry &last = m_entries.last();
        Edit_ProcNro->setText(last.key.procNro);
        m_procNro = last.key.procNro;
        if (!last.key.procNro.isEmpty()) {
            Edit_Fase->setText(QString::number(last.key.fase));
            Edit_Data->setText(Format::date(last.key.data));
            m_fase = last.key.fase;
            m_data = last.key.data;
        }
    }
    return true;
}

void DisciplinaryRecordWindow::Edit_ProcNroExit()
{
    if (m_cancel)
        return;
    m_procNro = Edit_ProcNro->text().trimmed();
}

bool DisciplinaryRecordWindow::Edit_FaseExit()
{
    if (m_cancel)
        return true;
    const QString t = Edit_Fase->text().trimmed();
    if (t.size() != 1 || t.at(0) < QLatin1Char('1') || t.at(0) > QLatin1Char('4')) {
        m_watch->refuse(Edit_Fase, kMsgFase);
        return false;
    }
    m_fase = t.toInt();
    return true;
}

bool DisciplinaryRecordWindow::Edit_DataExit()
{
    if (m_cancel)
        return true;
    const QString text = Edit_Data->text();
    const std::optional<QDate> d = DateText::toDate(text);
    if (!d) {
        m_watch->refuse(Edit_Data, DateText::notADate(text));
        return false;
    }
    m_data = *d;
    const std::optional<DisciplinaryEntry> found = findEntry(m_company, currentKey());
    m_editing = true;
    if (found) {
        DBMemo->setHtml(found->memo);
        BotDelete->setEnabled(true);
    } else {
        DBMemo->clear();
        BotDelete->setEnabled(false);
    }
    return true;
}

bool DisciplinaryRecordWindow::Edit_GravaExit()
{
    if (m_cancel)
        return true;
    const QString t = Edit_Grava->text().trimmed();
    if (t != QLatin1String("S") && t != QLatin1String("N")) {
        m_watch->refuse(Edit_Grava, kMsgGrava);
        return false;
    }
    if (t == QLatin1String("N")) {
        m_editing = false;
        DBMemo->clear();
        m_watch->refocus(Edit_ProcNro);
        return true;
    }
    // WritePDisciplinar
    if (m_fase < 1 || m_fase > 4) {
        Messages::error(QStringLiteral("Fase inválida ... ") + QString::number(m_fase));
        return false;
    }
    if (m_editing) {
        try {
            saveEntry(m_company, currentKey(), DBMemo->toHtml());
        } catch (const Error &e) {
            Messages::error(e.message());
            return false;
        }
    }
    reopenEntries();
    resetDefaults();
    m_watch->refocus(Edit_ProcNro);
    return true;
}

DisciplinaryKey DisciplinaryRecordWindow::currentKey() const
{
    return DisciplinaryKey{m_estabel, m_codigo, m_procNro, m_fase, m_data};
}

void DisciplinaryRecordWindow::reopenEntries()
{
    m_entries = m_codigo > 0 ? employeeEntries(m_company, m_estabel, m_codigo) : QList<DisciplinaryEntry>();
    m_entryModel->removeRows(0, m_entryModel->rowCount());
    for (const DisciplinaryEntry &e : m_entries)
        m_entryModel->appendRow({new QStandardItem(e.key.procNro), new QStandardItem(QString::number(e.key.fase)),
                                 new QStandardItem(Format::date(e.key.data))});
}

void DisciplinaryRecordWindow::BotCancelarClick()
{
    m_cancel = true;
    m_editing = false;
    reopenEntries();
    resetDefaults();
    m_watch->focus(Edit_Estabel);
    // Entering the establishment clears the flags; when the focus was there already, so does this.
    Edit_EstabelEnter();
    reopenEntries();
}

void DisciplinaryRecordWindow::BotDeleteClick()
{
    if (!BotDelete->isEnabled())
        return;
    if (!Messages::confirm(QStringLiteral("Eliminação, Informação e Documentos Anexos ao Processo !!! Confirma ?")))
        return;
    try {
        deleteEntry(m_company, m_folder, currentKey());
    } catch (const Error &e) {
        Messages::error(e.message());
        return;
    }
    reopenEntries();
    resetDefaults();
    m_watch->refocus(Edit_ProcNro);
}

void DisciplinaryRecordWindow::ProcProcessoClick()
{
    if (m_entries.isEmpty())
        return;
    QList<QStringList> rows;
    for (int i = 0; i < m_entries.size(); ++i) {
        const DisciplinaryEntry &e = m_entries.at(i);
        const int pages = entryDocuments(m_company, e.key).size();
        rows << QStringList{e.key.procNro, QString::number(e.key.fase), Format::date(e.key.data),
                            QString::number(pages), QString::number(i)};
    }
    const QString key = LookupDialog::pick(this, QStringLiteral("Localizar processo"),
                                           {QStringLiteral("Processo Nº"), QStringLiteral("Fase"),
                                            QStringLiteral("Data"), QStringLiteral("Página"), QString()},
                                           rows, 4);
    if (key.isEmpty())
        return;
    const DisciplinaryEntry &e = m_entries.at(key.toInt());
    Edit_ProcNro->setText(e.key.procNro);
    Edit_Fase->setText(QString::number(e.key.fase));
    Edit_Data->setText(Format::date(e.key.data));
    m_procNro = e.key.procNro;
    m_fase = e.key.fase;
    m_data = e.key.data;
    BotDelete->setEnabled(true);
}

void DisciplinaryRecordWindow::pickEstablishment()
{
    QList<QStringList> rows;
    QSqlQuery q = establishmentsByCode(m_company);
    while (q.next())
        rows << QStringList{q.value(0).toString(), q.value(1).toString()};
    const QString key = LookupDialog::pick(this, QStringLiteral("Localizar"),
                                           {QStringLiteral("Estabel.Nº"), QStringLiteral("Nome Estabelecimento")}, rows,
                                           0, Edit_Estabel->text().trimmed());
    if (!key.isEmpty())
        Edit_Estabel->setText(key);
}

void DisciplinaryRecordWindow::pickEmployee(bool byName)
{
    QList<QStringList> rows;
    QSqlQuery q = establishmentEmployeesWithCategory(m_company, m_estabel, byName);
    while (q.next())
        rows << QStringList{q.value(0).toString(), q.value(1).toString()};
    const QString key = LookupDialog::pick(this, QStringLiteral("Localizar"),
                                           {QStringLiteral("Func.Nº"), QStringLiteral("Nome Funcionário")}, rows, 0,
                                           Edit_FuncNro->text().trimmed());
    if (!key.isEmpty())
        Edit_FuncNro->setText(key);
}

void DisciplinaryRecordWindow::NBClick()
{
    const bool there = m_codigo > 0 && employeeExists(m_company, m_estabel, m_codigo);
    if (!there) {
        NB->setCurrentIndex(0);
        return;
    }
    Label_Entry->setText(Label_NomeEstabel->text() + QStringLiteral(" - ") + Label_Nome->text() + QStringLiteral(" - ")
                         + Label_Categoria->text() + QStringLiteral(" - Processo Nº : ") + m_procNro);
    reopenEntries();
    selectEntry(m_entries.isEmpty() ? -1 : 0);
}

int DisciplinaryRecordWindow::selectedEntryRow() const
{
    const int r = DBGrid2->currentIndex().row();
    return r >= 0 && r < m_entries.size() ? r : -1;
}

int DisciplinaryRecordWindow::selectedDocumentRow() const
{
    const int r = DBGrid3->currentIndex().row();
    return r >= 0 && r < m_docs.size() ? r : -1;
}

void DisciplinaryRecordWindow::selectEntry(int row)
{
    if (row >= 0 && row < m_entries.size() && DBGrid2->currentIndex().row() != row) {
        DBGrid2->setCurrentIndex(m_entryModel->index(row, 0));
        return; // the row change comes back here
    }
    reloadDocuments();
}

void DisciplinaryRecordWindow::selectDocument(int row)
{
    if (row >= 0 && row < m_docs.size())
        DBGrid3->setCurrentIndex(m_docModel->index(row, 0));
}

void DisciplinaryRecordWindow::reloadDocuments()
{
    const int row = selectedEntryRow();
    m_docs.clear();
    m_docModel->removeRows(0, m_docModel->rowCount());
    if (row < 0) {
        DBMemo1->clear();
        return;
    }
    // The selected entry's own documents (its own process number, not the one typed on the first page).
    const DisciplinaryEntry &e = m_entries.at(row);
    DBMemo1->setHtml(e.memo);
    m_docs = entryDocuments(m_company, e.key);
    for (const DisciplinaryDocument &d : m_docs)
        m_docModel->appendRow({new QStandardItem(QString::number(d.pagina)), new QStandardItem(d.path)});
}

void DisciplinaryRecordWindow::BotAnexoClick()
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
    } catch (const Error &e) {
        Messages::error(e.message());
        return;
    }
    reloadDocuments();
    for (int i = 0; i < m_docs.size(); ++i)
        if (m_docs.at(i).pagina == added.pagina)
            selectDocument(i);
}

void DisciplinaryRecordWindow::DBGrid3DblClick()
{
    const int row = selectedDocumentRow();
    const QString file = row < 0 ? QString() : documentFile(m_folder, m_docs.at(row).path);
    if (file.isEmpty()) {
        Messages::show(kMsgSeleccione);
        return;
    }
    if (openDocument)
        openDocument(file);
}

void DisciplinaryRecordWindow::BotDelAnexoClick()
{
    const int entry = selectedEntryRow();
    const int row = selectedDocumentRow();
    if (entry < 0 || row < 0)
        return;
    if (!Messages::confirm(QStringLiteral("Eliminação !!! Confirma ?")))
        return;
    try {
        const QString missing = deleteDocument(m_company, m_folder, m_entries.at(entry).key, m_docs.at(row).pagina);
        if (!missing.isEmpty())
            Messages::show(missing);
    } catch (const Error &e) {
        Messages::error(e.message());
    }
    reloadDocuments();
}

void DisciplinaryRecordWindow::BotPrintClick()
{
    if (showListing)
        showListing(this);
}

namespace employees {

void registerDisciplinaryCommands()
{
    addFormCommand(QStringLiteral("FUNC007"),
                   [](QWidget *o) -> QDialog * { return new DisciplinaryRecordWindow(*DTDATABASE().SALARIOS, o); });
}

} // namespace employees

} // namespace zz
