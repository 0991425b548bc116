/*
 * Drives the employee record form: a grid of employees, inputs over the shared FUNC dataset, and
 * further pages taken from the page registry. Focus steers it: leaving the grid opens the row's
 * employee, a change to a page field starts the edit, leaving a field checks and writes it, and
 * entering the grid saves. m_recordOpen, m_inserting and m_keyAccepted tell how far that work has
 * gone. m_showing and m_checking mute the handlers while the code itself fills inputs or moves the
 * focus. Until FormShow has set m_ready, handlers such as enterGrid and leaveGrid return at once.
 */
#include "employees/ui/EmployeeRegisterWindow.h"
#include "employees/store/EmployeeLookupsStore.h"
#include "employees/store/FieldLookupStore.h"

#include "data/DataModules.h"
#include "data/Database.h"
#include "data/DatasetRowSource.h"
#include "data/ReadParGer.h"
#include "data/Schema.h"
#include "data/Session.h"
#include "data/StoredRow.h"
#include "data/UnitDtDatabase.h"
#include "data/UnitDtEmpresas.h"
#include "data/UnitDtFiles.h"
#include "data/UnitDtTabelas.h"
#include "data/ui/DatasetModel.h"
#include "data/ui/FieldBinder.h"
#include "employees/jobs/ChangeLog.h"
#include "employees/jobs/EmployeeExport.h"
#include "employees/jobs/EmployeePhotoFiles.h"
#include "employees/jobs/EmployeeRegister.h"
#include "employees/store/EmployeeRegisterStore.h"
#include "employees/ui/CalculationTypesWindow.h"
#include "employees/ui/ChangeLogWindow.h"
#include "employees/ui/HoursBankConsultWindow.h"
#include "employees/ui/HoursBankWindow.h"
#include "employees/ui/ReceiptsIssueWindow.h"
#include "employees/ui/RegisterPages.h"
#include "employees/ui/SalaryChangeWindow.h"
#include "platform/DateText.h"
#include "platform/Error.h"
#include "platform/FileDialogs.h"
#include "platform/FocusMove.h"
#include "platform/Messages.h"
#include "platform/NumberText.h"
#include "platform/Paths.h"
#include "platform/ReadOnlyHold.h"
#include "platform/ScanDialog.h"
#include "shell/core/CommandRegistry.h"
#include "shell/core/MenuDefinition.h"
#include "shell/jobs/Rights.h"
#include "shell/ui/EmployeePhoto.h"
#include "shell/ui/FieldWatch.h"
#include "shell/ui/LookupDialog.h"
#include "shell/ui/TypedInputs.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <limits>

namespace zz::employees {

namespace {
// Shown by leaveGrid when the employee on the grid's row cannot be found in FUNC.
const QString kMsgErroGrave =
    QStringLiteral("Erro Grave na Leitura da Tabela de Funcionários,Desligue o programa e volte a Entrar !!!");
const QString kMsgSitEmpresa =
    QStringLiteral("Atenção !!! a Alteração da Situação na Empresa pode colocar problemas no processamento ...");

// In step with the outer list of pageFields(). Its size is also the distance between a tab index
// and an index into m_pages: with four pages here, tab 5 is m_pages[1].
const QStringList kRecordPages{QStringLiteral("Identificação"), QStringLiteral("Desc.Legais"),
                               QStringLiteral("Contrato"), QStringLiteral("Classificação")};

// Both pointers refer to string literals, so nothing is owned. The field name is read as Latin-1
// and the caption as UTF-8, since the captions carry accents.
struct FieldDef
{
    const char *field;
    // Empty for a field that sits under the caption of the field before it, as MORADA2 does under
    // MORADA1.
    const char *caption;
};

// The fields of each record page, in their typing order.
const std::vector<std::vector<FieldDef>> &pageFields()
{
    // The inner order is also the order in which checkTypedFields and writeAllFields go through
    // the fields. fieldLeft turns the page on BENEFICIARIO, CODSINDICATO and LEI2098, the last
    // fields of the first three pages, and ends the record on CCUSTO. A field added after one of
    // these would be passed over by that flow unless fieldLeft is changed with it.
    static const std::vector<std::vector<FieldDef>> p{{{"MORADA1", "Morada : "},
                                                       {"MORADA2", ""},
                                                       {"CODPOSTAL", "Cód.Postal : "},
                                                       {"TELEFONE", "Telefone : "},
                                                       {"EMAIL", "E-Mail : "},
                                                       {"TIPO_IDENT", "Tipo Doc.Ident. : "},
                                                       {"BINRO", "Cartão Cidadão Nº : "},
                                                       {"BIDATEMI", "Data Valid. : "},
                                                       {"BIEMIPOR", "Emitido por : "},
                                                       {"DATANASC", "Data Nasc. : "},
                                                       {"ESTADOCIVIL", "Estado Civil : "},
                                                       {"SEXO", "Sexo : "},
                                                       {"NACIONALIDADE", "Nacionalidade : "},
                                                       {"CONTRIB", "Contribuinte Nº : "},
                                                       {"CODFISCAL", "Cód.Fiscal : "},
                                                       {"BENEFICIARIO", "Beneficiário Nº : "}},
                                                      {{"TIPOFUNC", "Tipo de Remuneração : "},
                                                       {"REFORMADO", "Reformado ? "},
                                                       {"MAIORIDADE", "Maioridade ? "},
                                                       {"DEFICIENTE", "Deficiente ? "},
                                                       {"PRCDEFICIENTE", "% Deficiência : "},
                                                       {"TITULARES", "Nº Titulares : "},
                                                       {"DEPENDENTES", "Nº Dependentes : "},
                                                       {"DEF60PRC", "Nº c/ mais 60% Defic. : "},
                                                       {"CODIRS", "Código IRS : "},
                                                       {"TAXFIXIRS", "Taxa Fixa IRS : "},
                                                       {"TAXAIVA", "Taxa de IVA : "},
                                                       {"CXAPREV", "Cxa.Previdência : "},
                                                       {"MAPASEGURO", "Mapa Seguro ? "},
                                                       {"SINDICATO", "Sindicato : "},
                                                       {"CODSINDICATO", "Cód.Sindicato : "}},
                                                      {{"DATADMISSAO", "Data Admissão : "},
                                                       {"DATINICONTRACTO", "Início Contrato : "},
                                                       {"DATFIMCONTRACTO", "Fim Contrato : "},
                                                       {"ENTREFECTIVO", "Data Efetividade : "},
                                                       {"PRIMEMPREGO", "1º Emprego ? "},
                                                       {"DATFIMPRIMEMPR", "Fim 1º Emprego : "},
                                                       {"DATULTPROMOCAO", "Última Promoção : "},
                                                       {"DIASSEMANA", "Dias por Semana : "},
                                                       {"HORASSEMANA", "Horas por Semana : "},
                                                       {"DIASFERIAS", "Dias de Férias : "},
                                                       {"TURNO", "Turno : "},
                                                       {"CARTAONRO", "Cartão de Ponto Nº : "},
                                                       {"TIPOCONTRACTO", "Tipo Contrato : "},
                                                       {"REGDURTRAB", "Reg.Duração Trab. : "},
                                                       {"DURTRAB", "Duração Trabalho : "},
                                                       {"ORGTMPTRAB", "Org.Tempo Trabalho : "},
                                                       {"IRCT", "IRCT : "},
                                                       {"APLIC_IRCT", "Aplicação IRCT : "},
                                                       {"LEI2098", "Regi.Reforma Aplicado : "}},
                                                      {{"HABILLITER", "Habilitações : "},
                                                       {"PROFISSAO", "Profissão : "},
                                                       {"SITPROFISSAO", "Sit.Profissão : "},
                                                       {"NIVELQUALIF", "Nível Qualif. : "},
                                                       {"CATEGORIA", "Categoria : "},
                                                       {"DEPART", "Departamento : "},
                                                       {"SECTOR", "Sector : "},
                                                       {"SITEMPRESA", "Sit.Empresa : "},
                                                       {"FORMAPAG", "Pagam./NIB :"},
                                                       {"BANCOCONTA", ""},
                                                       {"BANCO", "Banco : "},
                                                       {"BANCO2", "Banco do Funcionário : "},
                                                       {"CCUSTO", "C.Custo : "}}};
    return p;
}

// Typing hints of status-bar panel 0.
const QHash<QString, QString> &hints()
{
    // Keyed by column name. A field listed here has its hint shown by fieldEntered and the status
    // text cleared again by fieldLeft.
    static const QHash<QString, QString> h{
        {QStringLiteral("ESTADOCIVIL"),
         QStringLiteral("Digite [S]-Solteiro, [C]-Casado, [D]-Divorciado, [O]-Outros, [V]-Viuvo")},
        {QStringLiteral("REFORMADO"), QStringLiteral("Digite [S]-Sim, [N]-Não")},
        {QStringLiteral("MAIORIDADE"), QStringLiteral("Digite [S]-Sim, [N]-Não")},
        {QStringLiteral("DEFICIENTE"), QStringLiteral("Digite [S]-Sim, [N]-Não")},
        {QStringLiteral("PRIMEMPREGO"), QStringLiteral("Digite [S]-Sim, [N]-Não")},
        {QStringLiteral("SEXO"), QStringLiteral("Digite [F]-Feminino, [M]-Masculino")},
        {QStringLiteral("LEI2098"), QStringLiteral("Digite [0;3;5]")},
        {QStringLiteral("FORMAPAG"), QStringLiteral("Digite, [C]-Cheque, [D]-Dinheiro, [T]-Transferência")}};
    return h;
}

// The search dialog of each coded field: the table's columns and their titles.
struct SearchDef
{
    // The two lists run in parallel: lookUp fills the cells from the columns and heads them with
    // the titles, so both need the same length and order.
    QStringList columns;
    QStringList titles;
};
// Being listed here does more than describe a dialog: addField gives such a field a description
// label and a search action on the Insert key, and lookUp refuses a field that is not listed.
const QHash<QString, SearchDef> &searches()
{
    auto s = [](std::initializer_list<const char *> cols, std::initializer_list<const char *> titles) {
        SearchDef d;
        for (const char *c : cols)
            d.columns << QString::fromLatin1(c);
        for (const char *t : titles)
            d.titles << QString::fromUtf8(t);
        return d;
    };
    static const QHash<QString, SearchDef> d{
        {QStringLiteral("CODPOSTAL"), s({"CODIGO", "DESIGNACAO"}, {"Cód.Postal", "Localidade"})},
        {QStringLiteral("CODIRS"), s({"CODIGO", "DESIGNACAO"}, {"Código IRS", "Designação"})},
        {QStringLiteral("CODFISCAL"), s({"CODIGO", "DESIGNACAO"}, {"Cód.Fiscal", "Designação"})},
        {QStringLiteral("CXAPREV"), s({"CODIGO", "DESIGNACAO", "TIPOCAIXA", "PRCDESCEMPR", "PRCDESCFUNC"},
                                      {"Cxa.Prev.", "Designação", "Tipo", "% Empresa", "% Funcion."})},
        {QStringLiteral("SINDICATO"), s({"CODIGO", "DESIGNACAO"}, {"Código", "Sindicato"})},
        {QStringLiteral("HABILLITER"), s({"CODIGO", "DESIGNACAO", "SIGLA"}, {"Código", "Designação", "Sigla"})},
        {QStringLiteral("PROFISSAO"), s({"CODIGO", "DESIGNACAO"}, {"Código", "Profissão"})},
        {QStringLiteral("SITPROFISSAO"),
         s({"CODIGO", "DESIGNACAO", "SIGLA"}, {"Código", "Situação na Profissão", "Sigla"})},
        {QStringLiteral("NIVELQUALIF"), s({"CODIGO", "DESIGNACAO"}, {"Código", "Nível de Qualificação"})},
        {QStringLiteral("CATEGORIA"), s({"CODIGO", "CATPROF", "DESIGNACAO"}, {"Código", "Categoria", "Designação"})},
        {QStringLiteral("DEPART"), s({"CODIGO", "DESIGNACAO"}, {"Código", "Departamento"})},
        {QStringLiteral("SECTOR"), s({"CODIGO", "DESIGNACAO"}, {"Código", "Sector"})},
        {QStringLiteral("SITEMPRESA"),
         s({"CODIGO", "ACTIVIDADE", "DESIGNACAO"}, {"Código", "Actividade", "Designação"})},
        {QStringLiteral("BANCO"), s({"CODIGO", "NOME", "AGENCIA"}, {"Código", "Nome", "Agência"})},
        {QStringLiteral("BANCO2"), s({"CODIGO", "NOME", "AGENCIA"}, {"Código", "Nome", "Agência"})},
        {QStringLiteral("NACIONALIDADE"), s({"CODIGO", "DESIGNACAO"}, {"Código Nº", "Nacionalidade"})},
        {QStringLiteral("CCUSTO"), s({"CODIGO", "DESIGN", "TIPO"}, {"CCusto Nº", "Designação", "Tipo"})},
        {QStringLiteral("TURNO"), s({"CODIGO", "DESIGNACAO", "DESCRED"}, {"Turno Nº", "Designação", "D.Red."})}};
    return d;
}

// Tooltips of the buttons that open a reference table. The keys match tableCommands(); a field
// missing here would get a button with an empty tooltip.
const QHash<QString, QString> &tableHints()
{
    static const QHash<QString, QString> h{{QStringLiteral("CODPOSTAL"), QStringLiteral("Códigos Postais")},
                                           {QStringLiteral("CODFISCAL"), QStringLiteral("Códigos Fiscais")},
                                           {QStringLiteral("CODIRS"), QStringLiteral("Códigos do IRS")},
                                           {QStringLiteral("CXAPREV"), QStringLiteral("Caixas de Previdência")},
                                           {QStringLiteral("SINDICATO"), QStringLiteral("Sindicatos")},
                                           {QStringLiteral("HABILLITER"), QStringLiteral("Habilitações Literárias")},
                                           {QStringLiteral("PROFISSAO"), QStringLiteral("Profissões")},
                                           {QStringLiteral("SITPROFISSAO"), QStringLiteral("Situação na Profissão")},
                                           {QStringLiteral("NIVELQUALIF"), QStringLiteral("Níveis de Qualificação")},
                                           {QStringLiteral("CATEGORIA"), QStringLiteral("Categorias Profissionais")},
                                           {QStringLiteral("DEPART"), QStringLiteral("Departamentos")},
                                           {QStringLiteral("SECTOR"), QStringLiteral("Setores")},
                                           {QStringLiteral("SITEMPRESA"), QStringLiteral("Situação na Empresa")},
                                           {QStringLiteral("BANCO"), QStringLiteral("Bancos")},
                                           {QStringLiteral("CCUSTO"), QStringLiteral("Centros de Custo")},
                                           {QStringLiteral("TURNO"), QStringLiteral("Turnos")},
                                           {QStringLiteral("NACIONALIDADE"), QStringLiteral("Nacionalidades")}};
    return h;
}

// A table's window opens from here on the rights the main menu reads for it.
bool tableAllowed(const RightsLookup &lookup, const QString &field)
{
    // A command without a rights key counts as refused, so a new entry in tableCommands() stays
    // hidden until its command has one.
    const RightsKey key = rightsKeyOf(EmployeeRegisterWindow::tableCommands().value(field));
    return !key.isNull() && accessAllowed(lookup, key.chapter, key.program);
}

void paintEdit(QLineEdit *e, const QColor &colour)
{
    // Base is the palette role a line edit paints its background with. The palette is copied
    // first, so its other colours stay as they are.
    QPalette p = e->palette();
    p.setColor(QPalette::Base, colour);
    e->setPalette(p);
}

// Insert counts as editing, so a creation in progress blocks the same actions as an edit does:
// changing the filter, searching for an employee, deleting, and working on the photo.
bool isEditState(const Dataset &ds)
{
    return ds.state() == Dataset::State::Edit || ds.state() == Dataset::State::Insert;
}

// Gives the declared type of a FUNC column in lower case, such as varchar(40). An unknown table or
// column gives an empty string, which addField and parse treat as plain text. The table definition
// is looked up once and kept.
QString columnType(const QString &field)
{
    static const TableDef *func = findFullTable(QStringLiteral("FUNC"), DbKind::Company);
    const ColumnDef *c = func ? func->column(field) : nullptr;
    return c ? c->type.toLower() : QString();
}
} // namespace

// Maps a field to the command that opens its reference table. addField gives a button to the
// fields listed here, and tableAllowed derives the right from the same command, so the button and
// the right cannot name different tables. BANCO2 has a search but no entry here, and so no button.
const QHash<QString, QString> &EmployeeRegisterWindow::tableCommands()
{
    static const QHash<QString, QString> c{{QStringLiteral("CODPOSTAL"), QStringLiteral("TAB001")},
                                           {QStringLiteral("CODFISCAL"), QStringLiteral("TAB002")},
                                           {QStringLiteral("CODIRS"), QStringLiteral("TAB013")},
                                           {QStringLiteral("CXAPREV"), QStringLiteral("TAB011")},
                                           {QStringLiteral("SINDICATO"), QStringLiteral("TAB012")},
                                           {QStringLiteral("HABILLITER"), QStringLiteral("TAB009")},
                                           {QStringLiteral("PROFISSAO"), QStringLiteral("TAB004")},
                                           {QStringLiteral("SITPROFISSAO"), QStringLiteral("TAB010")},
                                           {QStringLiteral("NIVELQUALIF"), QStringLiteral("TAB003")},
                                           {QStringLiteral("CATEGORIA"), QStringLiteral("TAB008")},
                                           {QStringLiteral("DEPART"), QStringLiteral("TAB006")},
                                           {QStringLiteral("SECTOR"), QStringLiteral("TAB005")},
                                           {QStringLiteral("SITEMPRESA"), QStringLiteral("TAB007")},
                                           {QStringLiteral("BANCO"), QStringLiteral("TAB020")},
                                           {QStringLiteral("CCUSTO"), QStringLiteral("TAB015")},
                                           {QStringLiteral("TURNO"), QStringLiteral("TAB016")},
                                           {QStringLiteral("NACIONALIDADE"), QStringLiteral("TAB022")}};
    return c;
}

// Builds the controls and actions and prepares the datasets without opening the grid or the two
// search lists. FormShow opens those once the rights, the general parameters and the reference
// tables have been read.
EmployeeRegisterWindow::EmployeeRegisterWindow(QWidget *owner) : SystemForm(owner)
{
    setObjectName(QStringLiteral("TSALF030"));
    setWindowTitle(QStringLiteral("Ficha do Funcionário"));
    // FormShow hands this to requireParGer while m_ready is still false, so reject() finds nothing
    // to save and asks no question before the event loop is told to end with code 1.
    terminate = [this] {
        reject();
        QCoreApplication::exit(1);
    };

    auto *outer = new QVBoxLayout(body());
    auto *top = new QHBoxLayout;
    outer->addLayout(top);
    auto *key = new QGridLayout;
    top->addLayout(key, 1);

    m_keyCaption = new QLabel(QStringLiteral("Func.Nº : "), body());
    m_keyCaption->setAutoFillBackground(true);
    paintCaption(m_keyCaption, windowColour());
    // What is typed stays shown; leaving the key says why it cannot be taken.
    m_ui.establishment = new NumberInput(body(), 0, std::numeric_limits<int>::max());
    m_ui.establishment->setObjectName(QStringLiteral("Edit_Estabel"));
    m_ui.employee = new NumberInput(body(), 0, std::numeric_limits<int>::max());
    m_ui.employee->setObjectName(QStringLiteral("Edit_Codigo"));
    key->addWidget(m_keyCaption, 0, 0);
    key->addWidget(m_ui.establishment, 0, 1);
    key->addWidget(m_ui.employee, 0, 2);
    // The key boxes are not entered in m_fieldOf. eventFilter knows them by pointer and sends
    // their leaving to estabelLeft and codigoLeft, and then only while a new employee is being
    // created.
    for (QLineEdit *e : {m_ui.establishment, m_ui.employee}) {
        e->installEventFilter(this);
        e->setContextMenuPolicy(Qt::ActionsContextMenu);
    }
    auto *procEstabel = new QAction(QStringLiteral("Procurar"), m_ui.establishment);
    procEstabel->setShortcut(QKeySequence(Qt::Key_Insert));
    // Insert is bound again on the grid and on each searchable field. A context wider than the
    // focused widget would make the key ambiguous within the window.
    procEstabel->setShortcutContext(Qt::WidgetShortcut);
    m_ui.establishment->addAction(procEstabel);
    connect(procEstabel, &QAction::triggered, this, [this] {
        Dataset &est = DTTABELAS().ESTABEL;
        if (!est.isOpen())
            est.open();
        // The names are copied into plain rows first, so the dialog works on a snapshot and does
        // not move the row of the shared ESTABEL dataset.
        QList<QStringList> rows;
        for (int r = 0; r < est.recordCount(); ++r)
            rows << QStringList{est.text(r, est.fieldIndex(QStringLiteral("CODIGO"))),
                                est.text(r, est.fieldIndex(QStringLiteral("NOME")))};
        bool cancelled = false;
        const QString code = LookupDialog::pick(this, QStringLiteral("Localizar"),
                                                {QStringLiteral("Estabel.Nº"), QStringLiteral("Designação")}, rows, 0,
                                                m_ui.establishment->text(), &cancelled);
        // Only the text is set here. The establishment is checked, and an employee number
        // proposed, when the box is left and estabelLeft runs.
        if (!cancelled && !code.isEmpty())
            m_ui.establishment->setText(code);
    });

    auto *nameCaption = new QLabel(QStringLiteral("Nome : "), body());
    nameCaption->setAutoFillBackground(true);
    paintCaption(nameCaption, windowColour());
    key->addWidget(nameCaption, 1, 0);
    auto *nome = new QLineEdit(body());
    auto *sigla = new QLineEdit(body());
    key->addWidget(nome, 1, 1, 1, 3);
    key->addWidget(sigla, 1, 4);
    // NOME and SIGLA sit above the notebook and share one caption. They are added to m_order
    // before the page fields, so checks and writes reach them first.
    for (auto [e, f] : {std::pair{nome, QStringLiteral("NOME")}, std::pair{sigla, QStringLiteral("SIGLA")}}) {
        e->setObjectName(QStringLiteral("Edit_") + f);
        e->setMaxLength(f == QLatin1String("NOME") ? 40 : 15);
        e->installEventFilter(this);
        m_edits.insert(f, e);
        m_captions.insert(f, nameCaption);
        m_fieldOf.insert(e, f);
        m_order << f;
    }

    m_ui.photo = new QLabel(body());
    m_ui.photo->setObjectName(QStringLiteral("Foto"));
    m_ui.photo->setFixedSize(100, 120);
    m_ui.photo->setFrameShape(QFrame::Box);
    top->addWidget(m_ui.photo);
    auto *photoButtons = new QVBoxLayout;
    top->addLayout(photoButtons);
    auto photoButton = [this, photoButtons](QPushButton *&b, const QString &text, const QString &hint,
                                            const QString &name) {
        b = new QPushButton(text, body());
        b->setObjectName(name);
        b->setToolTip(hint);
        // A click on such a button leaves the focus where it is. Taking it from a field would run
        // fieldLeft, and taking it from the grid would run leaveGrid, which opens the record and
        // disables these buttons.
        b->setFocusPolicy(Qt::NoFocus);
        photoButtons->addWidget(b);
    };
    photoButton(m_ui.locate, QStringLiteral("&Localizar"), QStringLiteral("Localizar Fotografia"),
                QStringLiteral("BotLocalizar"));
    photoButton(m_ui.scan, QStringLiteral("Scanne&r"), QStringLiteral("Digitalizar"), QStringLiteral("BotScan"));
    photoButton(m_ui.chooseScanner, QStringLiteral("Sel.Sca&n"), QStringLiteral("Seleccionar Scanner"),
                QStringLiteral("BotScanSelect"));
    photoButton(m_ui.removePhoto, QStringLiteral("X"), QStringLiteral("Eliminar Foto"),
                QStringLiteral("BotDeleteFoto"));
    photoButtons->addStretch(1);
    connect(m_ui.locate, &QPushButton::clicked, this, &EmployeeRegisterWindow::locatePhoto);
    connect(m_ui.scan, &QPushButton::clicked, this, &EmployeeRegisterWindow::scanPhoto);
    connect(m_ui.chooseScanner, &QPushButton::clicked, this, &EmployeeRegisterWindow::pickScanner);
    connect(m_ui.removePhoto, &QPushButton::clicked, this, &EmployeeRegisterWindow::deletePhoto);
    // Kept as a replaceable callback. An empty path means the clerk chose nothing, and locatePhoto
    // treats an unset callback the same way.
    pickPhotoFile = [](QWidget *parent) {
        return files::openFileName(parent, QStringLiteral("Localizar Fotografia"), rootFolder(),
                                   QStringLiteral("Fotografias (*.bmp *.jpg *.jpeg)"));
    };

    auto *toolbar = new QHBoxLayout;
    m_toolbar = toolbar;
    outer->addLayout(toolbar);
    auto button = [this, toolbar](QPushButton *&b, const QString &text, const QString &name) {
        b = new QPushButton(text, body());
        b->setObjectName(name);
        b->setFocusPolicy(Qt::NoFocus);
        toolbar->addWidget(b);
    };
    button(m_ui.insert, QStringLiteral("&Inserir"), QStringLiteral("BotInserir"));
    button(m_ui.cancel, QStringLiteral("&Cancelar"), QStringLiteral("BotCancelar"));
    button(m_ui.remove, QStringLiteral("&Eliminar"), QStringLiteral("BotDelete"));
    button(m_ui.search, QStringLiteral("&Proc. (Num)"), QStringLiteral("BitProcurar"));
    button(m_ui.searchByName, QStringLiteral("Proc. (Al&fa)"), QStringLiteral("BitProcurarAlfa"));
    button(m_ui.exportSheet, QStringLiteral("Exportar para Excel"), QStringLiteral("BotExcel"));
    m_ui.count = new QLabel(body());
    m_ui.count->setObjectName(QStringLiteral("LabelCount"));
    toolbar->addWidget(m_ui.count);
    toolbar->addStretch(1);
    button(m_ui.close, QStringLiteral("&Terminar"), QStringLiteral("BitTerminar"));
    connect(m_ui.insert, &QPushButton::clicked, this, &EmployeeRegisterWindow::insertEmployee);
    connect(m_ui.cancel, &QPushButton::clicked, this, &EmployeeRegisterWindow::cancelChanges);
    connect(m_ui.remove, &QPushButton::clicked, this, &EmployeeRegisterWindow::removeEmployee);
    connect(m_ui.search, &QPushButton::clicked, this, &EmployeeRegisterWindow::findByNumber);
    connect(m_ui.searchByName, &QPushButton::clicked, this, &EmployeeRegisterWindow::findByName);
    connect(m_ui.exportSheet, &QPushButton::clicked, this, &EmployeeRegisterWindow::exportToSpreadsheet);
    markWayOut(m_ui.close);
    connect(m_ui.close, &QPushButton::clicked, this, &EmployeeRegisterWindow::closeWindow);

    m_ui.pages = new QTabWidget(body());
    m_ui.pages->setObjectName(QStringLiteral("NB"));
    m_ui.pages->setFocusPolicy(Qt::NoFocus);
    outer->addWidget(m_ui.pages, 3);
    buildRecordPages();
    buildOtherPages();
    // Connected after the pages are built. The notebook reports a current tab as soon as the first
    // one is added, and pageChanged would otherwise run while m_pages is still being filled.
    connect(m_ui.pages, &QTabWidget::currentChanged, this, &EmployeeRegisterWindow::pageChanged);

    m_ui.employeeType = new QLabel(QStringLiteral("Tipo de Remuneração\n"
                                                  "E - P/ conta de outrém\n"
                                                  "L - Profissional liberal\n"
                                                  "T - Bolsa de estágio\n"
                                                  "N - Não Residentes"),
                                   body());
    m_ui.employeeType->setObjectName(QStringLiteral("PanelTipoFunc"));
    m_ui.employeeType->setFrameStyle(QFrame::Box);
    m_ui.employeeType->hide();
    outer->addWidget(m_ui.employeeType);

    m_ui.grid = new QTableView(body());
    m_ui.grid->setObjectName(QStringLiteral("DbGrid1"));
    m_ui.grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_ui.grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_ui.grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab moves on to the next control instead of the next cell. That leaves the grid and so opens
    // the record for typing.
    m_ui.grid->setTabKeyNavigation(false);
    // Reached by a click or by the window, never by Tab or Enter: entering it saves.
    m_ui.grid->setFocusPolicy(Qt::ClickFocus);
    m_ui.grid->verticalHeader()->hide();
    m_ui.grid->installEventFilter(this);
    m_ui.grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    outer->addWidget(m_ui.grid, 2);
    auto gridAction = [this](const QString &text, const QKeySequence &keys, std::function<void()> f) {
        auto *a = new QAction(text, m_ui.grid);
        a->setShortcut(keys);
        // The function keys and Insert act only while the grid has the focus, so they do not
        // filter or search from within a field of the record.
        a->setShortcutContext(Qt::WidgetShortcut);
        m_ui.grid->addAction(a);
        connect(a, &QAction::triggered, this, [f = std::move(f)] { f(); });
    };
    gridAction(QStringLiteral("&Procura Numérica"), QKeySequence(Qt::Key_Insert), [this] { findByNumber(); });
    gridAction(QStringLiteral("&Procura Alfabética"), QKeySequence(Qt::CTRL | Qt::Key_Insert),
               [this] { findByName(); });
    gridAction(QStringLiteral("Só os Activos"), QKeySequence(Qt::Key_F1), [this] { showOnlyActive(); });
    gridAction(QStringLiteral("Só os Inactivos"), QKeySequence(Qt::Key_F2), [this] { showOnlyInactive(); });
    gridAction(QStringLiteral("Só os Demitidos"), QKeySequence(Qt::Key_F3), [this] { showDismissed(); });
    gridAction(QStringLiteral("Todos os Funcionários"), QKeySequence(Qt::Key_F4), [this] { showAll(); });

    m_ui.status = addStatusPanel();

    Database *pay = DTDATABASE().SALARIOS.get();
    for (Dataset *ds : {&m_grid, &m_byNumber, &m_byName})
        ds->setDatabase(pay);
    // m_grid gets no SQL here: its text depends on whether a filter is in force, so reopenGrid
    // sets it each time.
    m_byNumber.setSql(employeesByCodeSql());
    m_byName.setSql(employeesByNameSql());
    m_model = new DatasetModel(m_grid, this);
    m_model->setColumns({QStringLiteral("TIPOFUNC"), QStringLiteral("ACTUAL"), QStringLiteral("ESTABEL"),
                         QStringLiteral("CODIGO"), QStringLiteral("NOME"), QStringLiteral("SIGLA")});
    m_ui.grid->setModel(m_model);
    m_model->bindView(m_ui.grid);
    connect(&m_grid, &Dataset::currentChanged, this, &EmployeeRegisterWindow::gridRowChanged);
    // One look-up over the shared reference tables serves both the checks of the coded fields and
    // the descriptions beside them, so the two agree on which codes exist.
    m_lookup = datasetLookup(DTTABELAS());
    resize(900, 720);
}

EmployeeRegisterWindow::~EmployeeRegisterWindow()
{
    // Taken down first, so that focus or dataset signals raised during the teardown meet handlers
    // that return at once.
    m_ready = false;
    // Nothing of the shared datasets stays half-edited behind the window.
    Dataset &f = DTFILES().FUNC;
    if (isEditState(f))
        f.cancel();
}

Database &EmployeeRegisterWindow::company() const { return *DTDATABASE().SALARIOS; }
// This is the FUNC dataset of the shared data module, not a copy. Its current row and its edit
// state are therefore seen by whatever else uses it while the window is open.
Dataset &EmployeeRegisterWindow::func() const { return DTFILES().FUNC; }
bool EmployeeRegisterWindow::editing() const { return isEditState(func()); }

// Gives null both for an unknown title and for a title whose page was not registered. The window
// keeps ownership, so the pointer is good only while the window lives.
EmployeePage *EmployeeRegisterWindow::page(const QString &title) const
{
    for (const auto &p : m_pages)
        if (p.first == title)
            return p.second.get();
    return nullptr;
}

// Creates the input that fits the column's schema type and enters it in m_edits, m_captions,
// m_fieldOf and m_order. Checks, writes and focus handling go through those maps, so an input
// missing from them would be neither validated nor saved. Counted from col, the grid columns are
// caption, input, table button and description, which is why the right half of a page starts at
// column 4.
QLineEdit *EmployeeRegisterWindow::addField(QGridLayout *grid, int row, int col, const QString &field,
                                            const QString &captionText, QLabel *sharedCaption)
{
    QWidget *parent = grid->parentWidget();
    QLabel *label = sharedCaption;
    if (!label) {
        label = new QLabel(captionText, parent);
        label->setObjectName(QStringLiteral("Label_") + field);
        label->setAutoFillBackground(true);
        paintCaption(label, windowColour());
        grid->addWidget(label, row, col);
    }
    const QString type = columnType(field);
    QLineEdit *e = nullptr;
    // The ranges follow the column type: 32767 is the largest smallint, and the limit for int is
    // that of the C++ int to which parse() casts the number.
    if (type == QLatin1String("smallint"))
        e = new NumberInput(parent, 0, 32767);
    else if (type == QLatin1String("int"))
        e = new NumberInput(parent, 0, std::numeric_limits<int>::max());
    else if (type == QLatin1String("float"))
        e = new NumberInput(parent, 0, 999999999.9999, 4);
    else if (type == QLatin1String("datetime"))
        e = new DateInput(parent);
    else
        e = new QLineEdit(parent);
    // The prefix up to the bracket has 8 characters and the closing bracket is one more.
    // varchar(40) has 11 characters, so mid(8, 2) gives 40.
    if (type.startsWith(QLatin1String("varchar(")))
        e->setMaxLength(type.mid(8, type.size() - 9).toInt());
    e->setObjectName(QStringLiteral("Edit_") + field);
    markBound(e, func(), field);
    // A long text with no look-up beside it (the address, the e-mail) takes the look-up's
    // columns too, so that it shows whole.
    const bool longText = type.startsWith(QLatin1String("varchar(")) && e->maxLength() >= 25;
    if (longText && !searches().contains(field) && !tableCommands().contains(field))
        grid->addWidget(e, row, col + 1, 1, 3);
    else
        grid->addWidget(e, row, col + 1);
    if (upperCaseFields().contains(field))
        setUpperCase(e);
    e->installEventFilter(this);
    // Looking at a record is no editing: the edit begins with the first change to a field.
    if (field != QLatin1String("INDICATIVO"))
        connect(e, &QLineEdit::textChanged, this, [this] {
            // showRecord and codigoLeft raise m_showing while they fill the inputs, so their
            // setText calls start no edit. The edit has to exist before the field is left, because
            // fieldLeft and writeField do nothing without one.
            if (!m_showing)
                beginEdit();
        });
    m_edits.insert(field, e);
    m_captions.insert(field, label);
    m_fieldOf.insert(e, field);
    m_order << field;

    // The description uses column col + 3, beyond the table button in col + 2. That is why a
    // searchable field is not given the wide input above, which spans the same columns.
    if (searches().contains(field)) {
        auto *desc = new QLabel(parent);
        desc->setObjectName(QStringLiteral("Label") + field + QStringLiteral("Des"));
        desc->setMinimumWidth(160);
        grid->addWidget(desc, row, col + 3);
        m_descriptions.insert(field, desc);
        e->setContextMenuPolicy(Qt::ActionsContextMenu);
        auto *a = new QAction(QStringLiteral("Procurar"), e);
        a->setShortcut(QKeySequence(Qt::Key_Insert));
        a->setShortcutContext(Qt::WidgetShortcut);
        e->addAction(a);
        connect(a, &QAction::triggered, this, [this, field] { lookUp(field); });
    }
    // The button is made for each field that has a table command, whatever the user's rights.
    // applyRights later decides whether it is visible and enabled.
    if (tableCommands().contains(field)) {
        auto *b = new QToolButton(parent);
        b->setObjectName(QStringLiteral("Bot") + field);
        b->setText(QStringLiteral("..."));
        b->setToolTip(tableHints().value(field));
        b->setFocusPolicy(Qt::NoFocus);
        grid->addWidget(b, row, col + 2);
        m_tableButtons.insert(field, b);
        connect(b, &QToolButton::clicked, this, [this, field] { openTable(field); });
    }
    return e;
}

void EmployeeRegisterWindow::buildRecordPages()
{
    for (int p = 0; p < kRecordPages.size(); ++p) {
        auto *page = new QWidget;
        page->setObjectName(QStringLiteral("Page%1").arg(p + 1));
        auto *grid = new QGridLayout(page);
        const auto &defs = pageFields().at(static_cast<size_t>(p));
        // Rounded up, so the left half takes the odd field. The 15 fields of Desc.Legais give 8:
        // fields 0 to 7 fill the left block, and field 8 starts again at row 0 in column 4.
        const int half = static_cast<int>((defs.size() + 1) / 2);
        QLabel *previous = nullptr;
        for (int i = 0; i < static_cast<int>(defs.size()); ++i) {
            const QString field = QString::fromLatin1(defs[static_cast<size_t>(i)].field);
            const QString text = QString::fromUtf8(defs[static_cast<size_t>(i)].caption);
            const int row = i < half ? i : i - half;
            const int col = i < half ? 0 : 4;
            // An empty caption shares the one before (second address line, account number).
            addField(grid, row, col, field, text, text.isEmpty() ? previous : nullptr);
            // Read back from m_captions rather than from the text, so a field that borrowed a
            // caption passes the same label on to the next one without a caption.
            previous = m_captions.value(field);
        }
        // Row half is left free for the Indicativo line, which is added to the first page further
        // down. The stretch therefore sits one row below it.
        grid->setRowStretch(half + 1, 1);
        m_ui.pages->addTab(page, kRecordPages.at(p));
    }
    // Kept apart because setIdentCaptions rewrites both captions when the type of identity
    // document changes.
    m_labelBiNro = m_captions.value(QStringLiteral("BINRO"));
    m_labelBiData = m_captions.value(QStringLiteral("BIDATEMI"));
    // Taken from the postal code, never typed.
    QWidget *first = m_edits.value(QStringLiteral("CODPOSTAL"))->parentWidget();
    auto *firstGrid = static_cast<QGridLayout *>(first->layout());
    // The 16 fields of the first page give 8, the first row below both blocks, which fill rows 0
    // to 7.
    const int below = static_cast<int>((pageFields().front().size() + 1) / 2);
    firstGrid->addWidget(new QLabel(QStringLiteral("Indicativo : "), first), below, 0);
    auto *indicativo = new QLineEdit(first);
    indicativo->setObjectName(QStringLiteral("Edit_INDICATIVO"));
    indicativo->setReadOnly(true);
    indicativo->setFocusPolicy(Qt::NoFocus);
    indicativo->setMaximumWidth(60);
    firstGrid->addWidget(indicativo, below, 1);
    // Entered in m_edits but not in m_order or m_fieldOf. showRecord fills it like the others,
    // while the field checks, writeAllFields and the focus handling pass it by. Its value comes
    // from showDescription when the postal code is looked up.
    m_edits.insert(QStringLiteral("INDICATIVO"), indicativo);
}

// Adds a tab and an m_pages entry for each title, even where no page is registered. The null entry
// keeps the positions in step, so the tab index less the number of record pages stays a correct
// index into m_pages.
void EmployeeRegisterWindow::buildOtherPages()
{
    for (const QString &title : employeePageTitles()) {
        const EmployeePageEntry *entry = employeePage(title);
        // The factory receives the window while its constructor is still running. The record pages
        // exist by now, but the employee grid, the status panel and m_lookup are set up later, so
        // a factory must not use them.
        std::unique_ptr<EmployeePage> page = entry ? entry->create(*this) : nullptr;
        QWidget *w = page ? page->widget() : new QWidget;
        const int index = m_ui.pages->addTab(w, title);
        // A page whose part is not built shows nothing and cannot be chosen.
        m_ui.pages->setTabEnabled(index, page != nullptr);
        m_pages.emplace_back(title, std::move(page));
    }
}

// ---------------------------------------------------------------------------------------
// Set-up, rights, activation

void EmployeeRegisterWindow::FormShow()
{
    // Stays down until the parameters, the reference tables and the notice settings have been
    // read. A return or an error before that point leaves it false, and the handlers that test it
    // then do nothing. It has to go up before reopenGrid, which refuses to run without it.
    m_ready = false;
    const Session &s = session();
    applyRights();
    m_ui.pages->setCurrentIndex(0);
    // The grid's first focus belongs to the set-up. enterGrid sees this flag, clears it and
    // enables the key boxes and buttons without going through the save.
    m_firstEntry = true;
    m_inserting = false;
    try {
        if (!requireParGer(this, terminate))
            return;
        Dataset &parger = DTTABELAS().PARGER;
        m_vencBase = parger.value(QStringLiteral("VENCBASE")).toInt();
        m_lastMonth = parger.value(QStringLiteral("ULTMES")).toInt();
        m_photoFolder = parger.value(QStringLiteral("PATHFOTO")).toString();
        openReferenceDatasets();
        // Read for the current user. changeLogged needs these settings to send the notice of a
        // change, so the form does not become ready without them.
        const std::optional<employees::NoticeSettings> notice = employees::readNoticeSettings(company(), s.UtilActual);
        if (!notice) {
            Messages::error(QStringLiteral("Erro grave, Utilizador Emissor Inexistente : ") + s.UtilActual);
            return;
        }
        m_notice = *notice;
        // A starting value. gridRowChanged replaces it with that of the first employee shown; in
        // an empty register it is the establishment proposed for the first creation.
        m_establishment = 1;
        m_ui.establishment->setText(QStringLiteral("1"));
        func().open();
        // The grid opens on the rows selected by S. The filter can be changed from the grid's
        // menu, and pickEmployee clears it when the chosen employee lies outside it.
        m_filter = QStringLiteral("S");
        m_ready = true;
        reopenGrid();
        m_byNumber.open();
        m_byName.open();
        // Counts the rows of FUNC, not those the filter leaves in the grid.
        m_ui.count->setText(QString::number(func().recordCount()));
        showRecord();
    } catch (const Error &e) {
        Messages::error(e.message());
        return;
    }
    m_ui.grid->setFocus(Qt::OtherFocusReason);
    // Where the platform gives the grid the focus later (the window not yet active), the
    // first entry still only ends the set-up.
    if (!m_ui.grid->hasFocus())
        QTimer::singleShot(0, this, [this] {
            // The awaited focus event may have come before the timer and ended the set-up already.
            // A second call would then take the saving path, so the flag is tested again.
            if (m_firstEntry)
                enterGrid();
        });
}

void EmployeeRegisterWindow::FormActivate()
{
    // The rights follow the user's current rows at every activation.
    if (m_ready)
        applyRights();
}

// Describes who is making a change, as of now: the approval right is the one applyRights read
// last. Anything but S, both for the logging switch and for the approval, counts as no.
employees::ChangeAuthor EmployeeRegisterWindow::changeAuthor() const
{
    const Session &s = session();
    employees::ChangeAuthor a;
    a.empNro = s.EmpNroActual;
    a.util = s.UtilActual;
    a.logged = s.FlagLogGeral == QLatin1String("S");
    a.mayApprove = m_approval == QLatin1String("S");
    return a;
}

// Follows up a change that has been logged: without a subject nothing was logged, and nothing is
// sent. A notice that cannot be sent is reported and no more; enterGrid calls this once the record
// is in the database, so the change itself stands.
void EmployeeRegisterWindow::changeLogged(const std::optional<QString> &subject, const employees::ChangeAuthor &author,
                                          int estabel, int codigo)
{
    if (!subject)
        return;
    Dataset &f = func();
    // The register writes the whole record when it saves: its copy must not lift the
    // waiting just written.
    if (!author.mayApprove && isEditState(f) && f.value(QStringLiteral("ESTABEL")).toInt() == estabel
        && f.value(QStringLiteral("CODIGO")).toInt() == codigo)
        f.setValue(QStringLiteral("APROVADO"), QStringLiteral("N"));
    const QString failed = employees::sendChangeNotice(m_notice, author.util, *subject);
    if (!failed.isEmpty())
        Messages::error(failed);
}

// Turns the user's rights into visible and hidden controls. For the toolbar and photo buttons it
// touches visibility only; whether they are enabled belongs to setBrowseButtons and holdRecord. It
// may run in the middle of an edit or a creation, at an activation or after a detour, and does not
// write to the record.
void EmployeeRegisterWindow::applyRights()
{
    const RightsLookup &lookup = sessionRightsLookup();
    for (auto it = m_tableButtons.cbegin(); it != m_tableButtons.cend(); ++it) {
        it.value()->setVisible(tableAllowed(lookup, it.key()));
        // A reference table whose window is not built yet cannot be opened.
        it.value()->setEnabled(CommandRegistry::instance().has(tableCommands().value(it.key())));
    }
    const RightsFlags approval =
        ReadAcessosUtil(QStringLiteral("Log"), QStringLiteral("Aprovacao Alteracoes"), {QStringLiteral("INSERIR")});
    // Reduced to S or N, so that a missing right or any other value counts as no approval.
    // changeAuthor and beginNewEmployee both take it from here.
    m_approval =
        approval.value(QStringLiteral("INSERIR")) == QLatin1String("S") ? QStringLiteral("S") : QStringLiteral("N");
    const RightsFlags r = ReadAcessosUtil(
        QStringLiteral("Funcionarios"), QStringLiteral("Ficha dos Funcionarios"),
        {QStringLiteral("INSERIR"), QStringLiteral("ELIMINAR"), QStringLiteral("SCANNER"), QStringLiteral("IMPORTAR")});
    // Refilled before the call to setKeyBoxesEnabled below, which looks INSERIR up in it, and
    // before the pages are told that the rights have changed.
    m_rights.clear();
    for (auto it = r.cbegin(); it != r.cend(); ++it)
        m_rights.insert(it.key(), it.value());
    const bool insert = r.value(QStringLiteral("INSERIR")) == QLatin1String("S");
    m_ui.insert->setVisible(insert);
    m_ui.cancel->setVisible(insert);
    m_ui.remove->setVisible(r.value(QStringLiteral("ELIMINAR")) == QLatin1String("S"));
    m_ui.removePhoto->setVisible(r.value(QStringLiteral("ELIMINAR")) == QLatin1String("S"));
    m_ui.scan->setVisible(r.value(QStringLiteral("SCANNER")) == QLatin1String("S"));
    m_ui.chooseScanner->setVisible(r.value(QStringLiteral("SCANNER")) == QLatin1String("S"));
    // The key of a stored employee cannot be retyped while his record is open or being edited, so
    // the boxes are off then. Taking a typed key is the business of a creation.
    setKeyBoxesEnabled(insert && !((editing() || m_recordOpen) && !m_inserting));
    for (auto &[title, page] : m_pages)
        if (page)
            page->rightsChanged();
}

// The last two items of the layout are the stretch and the Terminar button. With the nine items
// the constructor adds, the first new button goes in at position 7 and the next at 8, so they line
// up in the order they are added.
QPushButton *EmployeeRegisterWindow::addToolbarButton(const QString &text, const QString &name, const QString &hint)
{
    auto *b = new QPushButton(text, body());
    b->setObjectName(name);
    b->setToolTip(hint);
    b->setFocusPolicy(Qt::NoFocus);
    // Before the stretch that keeps "&Terminar" on the right.
    m_toolbar->insertWidget(m_toolbar->count() - 2, b);
    return b;
}

// The right to insert is applied here as well, so callers such as enterGrid and cancelChanges may
// pass true without looking at it.
void EmployeeRegisterWindow::setKeyBoxesEnabled(bool on)
{
    const bool insert = m_rights.value(QStringLiteral("INSERIR")) == QLatin1String("S");
    m_ui.establishment->setEnabled(on && insert);
    m_ui.employee->setEnabled(on && insert);
}

void EmployeeRegisterWindow::openReferenceDatasets()
{
    TDTTABELAS &t = DTTABELAS();
    // The cost centres depend on the working year, so the parameter is set on the closed dataset
    // before the loop opens it with the others.
    t.CCUSTO.close();
    t.CCUSTO.setParam(QStringLiteral("WAno"), session().AnoTrabalho);
    for (Dataset *ds : {&t.IRSMAS, &t.CAIXAPREV, &t.SINDICATOS, &t.CODPOSTAL, &t.CODFISCAL, &t.HABILITACOES,
                        &t.PROFISSOES, &t.SITPROFISSAO, &t.NIVQUALIF, &t.CATEGORIAS, &t.NACIONAL, &t.DEPART,
                        &t.SECTORES, &t.SITEMPR, &t.BANCOS, &t.CCUSTO, &t.TURNOSMAS, &t.TRANS, &t.ESTABEL}) {
        // A table form may leave its dataset with changes it did not write: read it again.
        if (ds->isOpen() && ds->updatesPending())
            ds->cancelUpdates();
        // Also called on datasets that are already open: afterDetour relies on this to bring in
        // the codes just added in a table's window.
        ds->open();
    }
}

void EmployeeRegisterWindow::afterDetour()
{
    // Back from a form opened from here: the rights and the reference tables are read
    // again, and the edit or creation in progress goes on with the codes just added.
    if (!m_ready)
        return;
    applyRights();
    try {
        openReferenceDatasets();
    } catch (const Error &e) {
        Messages::error(e.message());
    }
    // Until the number of a new employee is accepted there are no codes to describe, and
    // insertEmployee has cleared the labels.
    if (!m_inserting || m_keyAccepted)
        showDescriptions();
}

// ---------------------------------------------------------------------------------------
// Grid

void EmployeeRegisterWindow::reopenGrid()
{
    if (!m_ready)
        return;
    // Closing and opening the grid moves its row. The flag keeps gridRowChanged from taking those
    // moves for a choice of the clerk; the row finally reached is handled once, by the direct call
    // below.
    m_showing = true;
    m_grid.close();
    // An empty filter asks for the SQL without its condition, so WActual is set only when there is
    // a value to bind to it.
    m_grid.setSql(registerGridSql(!m_filter.isEmpty()));
    if (!m_filter.isEmpty())
        m_grid.setParam(QStringLiteral("WActual"), m_filter);
    m_grid.setDisplayLabel(QStringLiteral("TIPOFUNC"), QStringLiteral("TP"));
    m_grid.setDisplayLabel(QStringLiteral("ACTUAL"), QStringLiteral("Ativ?"));
    m_grid.setDisplayLabel(QStringLiteral("ESTABEL"), QStringLiteral("Est.Nº"));
    m_grid.setDisplayLabel(QStringLiteral("CODIGO"), QStringLiteral("Func. Nº"));
    m_grid.setDisplayLabel(QStringLiteral("NOME"), QStringLiteral("Nome do Funcionário"));
    m_grid.setDisplayLabel(QStringLiteral("SIGLA"), QStringLiteral("Sigla"));
    m_grid.open();
    m_showing = false;
    // The reopened grid may have lost its last row or gained a first one. Whether the inputs are
    // read-only is worked out again before the record is shown.
    holdRecord();
    gridRowChanged();
    // No employee left to stand on: the record he showed goes with him.
    if (!gridOnEmployee() && !m_recordOpen && !m_inserting)
        showRecord();
}

// A filter asked for during an edit is dropped, not kept for later: reopening the grid then could
// take it off the employee being edited.
void EmployeeRegisterWindow::setFilter(const QString &filter)
{
    if (editing())
        return;
    m_filter = filter;
    reopenGrid();
}

// False when the grid is closed or the employee is not among its rows, for instance because of the
// filter. pickEmployee uses that answer to widen the filter.
bool EmployeeRegisterWindow::locateGrid(int estabel, int codigo)
{
    if (!m_grid.isOpen())
        return false;
    return m_grid.locate(QStringLiteral("ESTABEL;CODIGO"), {estabel, codigo});
}

// Brings FUNC and the inputs to the grid's row. It runs from the dataset's signal and also by
// direct call after a reopen or a search, so it may run twice for one row; the second run just
// shows the same employee again.
void EmployeeRegisterWindow::gridRowChanged()
{
    if (m_showing || !m_ready || m_grid.isEmpty() || m_grid.recNo() < 0)
        return;
    Dataset &f = func();
    if (m_recordOpen || isEditState(f)) {
        // The form still holds the record the grid was left on (a value refused, a click on
        // another row or a key in the grid meanwhile): the grid stays on his row.
        if (m_returnEmployee != 0) {
            // Moving the grid back raises the same signal once more. The flag makes that inner
            // call return at once.
            m_showing = true;
            locateGrid(m_returnEstablishment, m_returnEmployee);
            m_showing = false;
        }
        return;
    }
    const int estabel = m_grid.value(QStringLiteral("ESTABEL")).toInt();
    const int codigo = m_grid.value(QStringLiteral("CODIGO")).toInt();
    // An employee missing from the rows FUNC has loaded leaves the shown record and m_employee as
    // they were.
    if (!f.locate(QStringLiteral("ESTABEL;CODIGO"), {estabel, codigo}))
        return;
    m_establishment = estabel;
    m_employee = codigo;
    showRecord();
}

// Opens the employee on the grid's row for typing. It remembers his key in m_returnEstablishment
// and m_returnEmployee, moves FUNC to him, shows him and locks the key boxes. During a creation
// just the buttons change, because insertEmployee has already put FUNC on the new row.
void EmployeeRegisterWindow::leaveGrid()
{
    // Still open: the grid refused the record's close and the focus goes back to it.
    if (!m_ready || m_recordOpen)
        return;
    if (!m_inserting) {
        // An empty grid has no employee to edit.
        if (m_grid.isEmpty() || m_grid.recNo() < 0)
            return;
        m_returnEstablishment = m_grid.value(QStringLiteral("ESTABEL")).toInt();
        m_returnEmployee = m_grid.value(QStringLiteral("CODIGO")).toInt();
        Dataset &f = func();
        if (!f.locate(QStringLiteral("ESTABEL;CODIGO"), {m_returnEstablishment, m_returnEmployee})) {
            // m_recordOpen stays false on this path, so beginEdit will not start an edit on
            // whatever row FUNC happens to stand on.
            setBrowseButtons(false);
            Messages::error(kMsgErroGrave);
            return;
        }
        showRecord();
        // The record stands open; its edit begins when the clerk changes something.
        m_recordOpen = true;
        m_employee = m_returnEmployee;
        m_ui.employee->setText(QString::number(m_employee));
        setKeyBoxesEnabled(false);
        // A click straight into a field or a page's control leaves the focus there. If it went
        // anywhere else, such as nowhere at all, the clerk is put on the name.
        QWidget *now = QApplication::focusWidget();
        if (!m_fieldOf.contains(qobject_cast<QLineEdit *>(now)) && !m_pageControls.contains(now))
            refocus(m_edits.value(QStringLiteral("NOME")));
    }
    setBrowseButtons(false);
}

void EmployeeRegisterWindow::setBrowseButtons(bool on)
{
    // "&Terminar" is never among them: closing writes what was typed or asks to leave without it.
    m_browsing = on;
    // These do not act on one employee, so browsing alone decides them. The buttons that do are
    // set by holdRecord, which also asks whether there is an employee to act on.
    for (QPushButton *b : {m_ui.insert, m_ui.search, m_ui.searchByName, m_ui.exportSheet, m_ui.chooseScanner})
        b->setEnabled(on);
    // Those acting for the employee follow him too.
    holdRecord();
}

// Puts FUNC in edit for a stored record that stands open. It may be called on each keystroke, so
// an edit already begun is left alone. A creation needs no call, since append() has put the
// dataset in insert state.
void EmployeeRegisterWindow::beginEdit()
{
    Dataset &f = func();
    if (!m_recordOpen || m_inserting || !f.isOpen() || f.isEmpty() || isEditState(f))
        return;
    f.edit();
}

// Entering the grid is the save. The pages write what was typed into them, the inputs are checked
// and written to the row, the row is posted to the cache, and applyUpdates sends it to the
// database. Then FUNC and the lists are read again and the grid goes back to the employee it was
// left on. returnToGrid and saveBeforeClose call it directly as well, so it must also cope with
// nothing having been edited.
void EmployeeRegisterWindow::enterGrid()
{
    if (!m_ready)
        return;
    // A page's value refused: the record stays open on it, the grid's click goes nowhere.
    if (m_recordOpen && !pagesSaveTyped())
        return;
    // Dropped before the grid is reopened, so that gridRowChanged follows the row again. If a
    // field is refused below, the dataset's edit state is enough to hold the grid on the old row.
    m_recordOpen = false;
    Dataset &f = func();
    setStatus(QString());
    m_ui.employeeType->hide();
    if (m_firstEntry) {
        m_firstEntry = false;
        m_inserting = false;
        setKeyBoxesEnabled(true);
        setBrowseButtons(true);
        return;
    }
    // Taken once before the write, so that the approval mark, the log entry and the notice all
    // rest on the same rights.
    const employees::ChangeAuthor author = changeAuthor();
    bool creating = false;
    std::optional<QString> logged;
    try {
        if (isEditState(f)) {
            // On a refusal FUNC stays in edit and nothing is posted; checkTypedFields has already
            // arranged for the focus to go back to the input.
            if (!checkTypedFields())
                return;
            writeAllFields();
            if (m_inserting) {
                if (!m_keyAccepted) {
                    f.cancel(); // a creation that never got its number writes nothing
                } else {
                    creating = true;
                    // Set after the inputs are written and just before the post, so a new employee
                    // is stored as active whatever fieldLeft took from his SITEMPRESA row.
                    f.setValue(QStringLiteral("ACTUAL"), QStringLiteral("S"));
                    f.setValue(QStringLiteral("APROVADO"), employees::newEmployeeApproval(author));
                    f.post();
                }
            } else if (f.modified()) {
                f.post();
            } else {
                f.cancel(); // an edit that changed nothing writes nothing
            }
        }
        // Also true for a row that an earlier attempt posted but could not apply. Coming back to
        // the grid then tries the write again, even without a new edit.
        if (f.updatesPending()) {
            // The key is read while FUNC still stands on the row just written. Opening the dataset
            // again below may leave it on another one.
            const int estabel = f.value(QStringLiteral("ESTABEL")).toInt();
            const int codigo = f.value(QStringLiteral("CODIGO")).toInt();
            if (creating && author.logged) {
                // The entry of the new employee commits with his record.
                employees::Change change;
                change.kind = employees::ChangeKind::NewEmployee;
                change.estabel = estabel;
                change.codigo = codigo;
                change.name = f.value(QStringLiteral("NOME")).toString();
                f.applyUpdates([&] { logged = employees::writeChangeLog(company(), author, change); });
            } else {
                f.applyUpdates();
            }
            m_establishment = estabel;
            m_employee = codigo;
        }
        f.open();
        m_byNumber.open();
        m_byName.open();
        reopenGrid();
        m_ui.count->setText(QString::number(f.recordCount()));
        // A return key of 0, as employeeGone sets it, leaves the grid on the row the reopen gave
        // it. The same happens when the filter now excludes the employee.
        if (m_returnEmployee != 0 && locateGrid(m_returnEstablishment, m_returnEmployee))
            gridRowChanged();
        changeLogged(logged, author, m_establishment, m_employee);
    } catch (const Error &e) {
        // The change stays in the cache; the clerk may correct it and come back.
        Messages::error(e.message());
    }
    // Reached after a failed write too. The form goes back to browsing, while the change that
    // could not be written waits in FUNC.
    m_inserting = false;
    m_keyAccepted = false;
    setKeyBoxesEnabled(true);
    setBrowseButtons(true);
    for (const auto &p : m_pages)
        if (p.second)
            p.second->recordChanged();
}

// ---------------------------------------------------------------------------------------
// The record on the window

void EmployeeRegisterWindow::showRecord()
{
    // Fills the inputs from FUNC's current row. During a creation the key boxes, the photo and the
    // descriptions are left alone, since insertEmployee and codigoLeft see to them. The pages are
    // told last, when the record they may ask about is complete.
    Dataset &f = func();
    if (!f.isOpen())
        return;
    // Only the employee the grid opened is shown; with none the record is blank.
    int estabel = 0, codigo = 0;
    // shownEmployee compares FUNC's row with the employee the grid stands for. Where the two
    // differ, a blank record is shown rather than someone else's data.
    const bool blank = f.isEmpty() || (!m_inserting && !shownEmployee(&estabel, &codigo));
    m_showing = true;
    for (auto it = m_edits.cbegin(); it != m_edits.cend(); ++it) {
        const int i = f.fieldIndex(it.key());
        // An input whose name is not a column of FUNC has an index below 0 and is left empty.
        it.value()->setText(i < 0 || blank ? QString() : Dataset::textOf(f.value(i), f.field(i).type));
    }
    // A blank record passes an empty type, which leaves the captions as they were.
    setIdentCaptions(blank ? QString() : f.value(QStringLiteral("TIPO_IDENT")).toString());
    if (!m_inserting) {
        m_ui.establishment->setText(blank ? QString() : QString::number(estabel));
        m_ui.employee->setText(blank ? QString() : QString::number(codigo));
        showEmployeePhoto(m_ui.photo, m_photoFolder,
                          blank ? QString() : f.value(QStringLiteral("NOMEFOTO")).toString());
        showDescriptions();
    }
    m_showing = false;
    for (const auto &p : m_pages)
        if (p.second)
            p.second->recordChanged();
}

void EmployeeRegisterWindow::showDescriptions()
{
    for (auto it = m_descriptions.cbegin(); it != m_descriptions.cend(); ++it)
        showDescription(it.key());
}

// Refreshes the text beside a coded field from what the input shows. The postal code also fills
// Indicativo and, during an edit, stores it in the record: that field has no other way in, as
// writeField skips it.
void EmployeeRegisterWindow::showDescription(const QString &field)
{
    QLabel *label = m_descriptions.value(field);
    if (!label)
        return;
    const QString text = m_edits.value(field)->text();
    label->setText(describe(field, text, m_lookup));
    if (field == QLatin1String("CODPOSTAL")) {
        const FieldRule *rule = ruleFor(field);
        std::optional<CodeRow> row;
        if (!text.trimmed().isEmpty())
            row = m_lookup(*rule, text.trimmed());
        const QString indicativo = row ? row->indicativo : QString();
        m_edits.value(QStringLiteral("INDICATIVO"))->setText(indicativo);
        Dataset &f = func();
        // Only a postal code found in its table changes the stored value, and an equal value is
        // not written again, so the row is not marked as changed for nothing.
        if (row && isEditState(f) && f.value(QStringLiteral("INDICATIVO")).toString() != indicativo)
            f.setValue(QStringLiteral("INDICATIVO"), indicativo);
    }
}

void EmployeeRegisterWindow::clearDescriptions()
{
    for (QLabel *l : std::as_const(m_descriptions))
        l->clear();
}

// B is captioned as a BI with its date of issue, and C as a citizen card with its date of
// validity. Any other value keeps the captions that are there.
void EmployeeRegisterWindow::setIdentCaptions(const QString &tipo)
{
    if (tipo == QLatin1String("B")) {
        m_labelBiNro->setText(QStringLiteral("BI Nº : "));
        m_labelBiData->setText(QStringLiteral("Data Emis. : "));
    } else if (tipo == QLatin1String("C")) {
        m_labelBiNro->setText(QStringLiteral("Cartão Cidadão Nº : "));
        m_labelBiData->setText(QStringLiteral("Data Valid. : "));
    }
}

// Gives the input's own reason for not accepting its text, or an empty string when there is none.
// Plain text inputs have no such reason. parse, fieldLeft and checkTypedFields all ask here, so
// they agree on what is unfinished.
QString EmployeeRegisterWindow::typedRefusal(const QString &field) const
{
    QLineEdit *e = m_edits.value(field);
    if (auto *d = qobject_cast<DateInput *>(e))
        return d->refusal();
    if (auto *n = qobject_cast<NumberInput *>(e))
        return n->refusal();
    return QString();
}

// Turns an input's text into the value for its column. A null value has two meanings, which ok
// tells apart: true for an emptied field, false for text that must not be written. The refusal is
// tested first because the number and date conversions below are dereferenced without a test and
// rely on the input having accepted the text.
QVariant EmployeeRegisterWindow::parse(const QString &field, const QString &text, bool *ok) const
{
    *ok = typedRefusal(field).isEmpty();
    const QString t = text.trimmed();
    const QString type = columnType(field);
    if (!*ok || t.isEmpty())
        return QVariant();
    if (type == QLatin1String("smallint") || type == QLatin1String("int"))
        return static_cast<int>(*NumberText::toWhole(t));
    if (type == QLatin1String("float"))
        return *NumberText::toNumber(t);
    if (type == QLatin1String("datetime")) {
        // The text of a date input may be non-empty and still hold no date. It then counts as an
        // emptied field.
        if (DateText::isBlank(t))
            return QVariant();
        // The column holds a date and time, so the typed date is given midnight and compares equal
        // to a stored value of the same day at midnight.
        return QDateTime(*DateText::toDate(t), QTime(0, 0));
    }
    // Text columns get the text as typed. The trimmed copy only served to recognise an empty
    // field.
    return text;
}

// Stops at the first input, in m_order, that refuses its text, shows its page, says why and asks
// for the focus. It has to run before writeAllFields: writeField passes over refused text, so the
// record would be saved without it.
bool EmployeeRegisterWindow::checkTypedFields()
{
    for (const QString &field : std::as_const(m_order)) {
        const QString refused = typedRefusal(field);
        if (refused.isEmpty())
            continue;
        QLineEdit *e = m_edits.value(field);
        // NOME and SIGLA lie outside the notebook, so for them the loop finds no page and the
        // current one stays.
        for (int p = 0; p < m_ui.pages->count(); ++p)
            if (m_ui.pages->widget(p)->isAncestorOf(e))
                m_ui.pages->setCurrentIndex(p);
        Messages::error(refused);
        refocus(e);
        return false;
    }
    return true;
}

// Applies the exit checks of fieldLeft to the whole record at closing, when the field still
// holding the focus has not been left. Where checkTypedFields asks whether the text can be read,
// this asks whether checkField accepts its value.
bool EmployeeRegisterWindow::checkChangedFields()
{
    Dataset &f = func();
    const QHash<QString, QVariant> record = recordValues();
    for (const QString &field : std::as_const(m_order)) {
        QLineEdit *e = m_edits.value(field);
        const int i = f.fieldIndex(field);
        // An emptied field is the clerk's own choice; a disabled one he could not type into.
        if (!e || !e->isEnabled() || e->text().trimmed().isEmpty() || i < 0)
            continue;
        // A stored value the clerk did not touch is not judged, so an old code that has since gone
        // from its table does not keep him in the window. In a creation there is nothing stored to
        // compare with, so each filled field is checked.
        if (!m_inserting && e->text() == Dataset::textOf(f.oldValue(i), f.field(i).type))
            continue;
        const FieldCheck r = checkField(field, e->text(), record, m_lookup);
        if (r.ok)
            continue;
        for (int p = 0; p < m_ui.pages->count(); ++p)
            if (m_ui.pages->widget(p)->isAncestorOf(e))
                m_ui.pages->setCurrentIndex(p);
        if (r.beep)
            Messages::beep();
        if (!r.message.isEmpty())
            Messages::show(r.message);
        refocus(e);
        return false;
    }
    return true;
}

// Carries one input into the row being edited and does nothing when there is no edit. INDICATIVO
// is left to showDescription.
void EmployeeRegisterWindow::writeField(const QString &field)
{
    Dataset &f = func();
    if (!isEditState(f) || field == QLatin1String("INDICATIVO"))
        return;
    bool ok = true;
    const QVariant v = parse(field, m_edits.value(field)->text(), &ok);
    if (!ok)
        return; // an unfinished date or number is not written
    const QVariant old = f.value(field);
    // An input left empty over nothing stored, or over an empty text, changes nothing.
    if (v.isNull() && (old.isNull() || Dataset::textOf(old, f.fieldByName(field).type).trimmed().isEmpty()))
        return;
    // Writing only a real difference keeps modified() false for an edit that changed nothing, and
    // enterGrid then cancels it instead of posting. Emptying a field that held 12 sets null
    // against 12 and is written as null.
    if (old.isNull() != v.isNull() || old != v)
        f.setValue(field, v);
}

void EmployeeRegisterWindow::writeAllFields()
{
    for (const QString &field : std::as_const(m_order))
        writeField(field);
}

QHash<QString, QVariant> EmployeeRegisterWindow::recordValues() const
{
    // checkField gets just this one other value beside the field it judges. It is taken from the
    // input, not the dataset, so a payment form typed but not yet written counts.
    QHash<QString, QVariant> r;
    r.insert(QStringLiteral("FORMAPAG"), m_edits.value(QStringLiteral("FORMAPAG"))->text());
    return r;
}

// ---------------------------------------------------------------------------------------
// Entering and leaving fields

bool EmployeeRegisterWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Sorts the focus moves: the grid to enterGrid and leaveGrid, the key boxes to estabelLeft and
    // codigoLeft, the bound fields to fieldEntered and fieldLeft. Each path still hands the event
    // on to SystemForm, so the controls get their focus as usual.
    if (event->type() != QEvent::FocusIn && event->type() != QEvent::FocusOut)
        return SystemForm::eventFilter(watched, event);
    // A message box, a menu or another window taking the focus is no leaving of the control.
    if (!focusMovesWithin(watched, event))
        return SystemForm::eventFilter(watched, event);
    const bool in = event->type() == QEvent::FocusIn;
    if (watched == m_ui.grid) {
        // While a check runs or refocus moves the focus, m_checking is up. Without this test, a
        // focus change made by the check itself would open or save a record in the middle of it.
        if (!m_checking) {
            if (in)
                enterGrid();
            else
                leaveGrid();
        }
        return SystemForm::eventFilter(watched, event);
    }
    if (watched == m_ui.establishment || watched == m_ui.employee) {
        paintCaption(m_keyCaption, in ? focusColour() : windowColour());
        // Outside a creation the boxes merely show the current key, so leaving them checks
        // nothing.
        if (!in && !m_checking && m_inserting) {
            m_checking = true;
            if (watched == m_ui.establishment)
                estabelLeft();
            else
                codigoLeft();
            m_checking = false;
        }
        return SystemForm::eventFilter(watched, event);
    }
    auto *e = qobject_cast<QLineEdit *>(watched);
    // A watched object that is no line edit, or one not entered in m_fieldOf, gives an empty name
    // and is left alone.
    const QString field = m_fieldOf.value(e);
    if (!field.isEmpty()) {
        if (in) {
            fieldEntered(field);
        } else {
            paintCaption(m_captions.value(field), windowColour());
            if (!m_checking) {
                // Held up around fieldLeft, so that a page turn or a message raised there does not
                // set off the check of a second field.
                m_checking = true;
                fieldLeft(field);
                m_checking = false;
            }
        }
    }
    return SystemForm::eventFilter(watched, event);
}

void EmployeeRegisterWindow::setStatus(const QString &text) { m_ui.status->setText(text); }

// The move waits for the next turn of the event loop, because the callers often run inside a focus
// event whose own move is not finished. The timer belongs to this window and does not fire once
// the window is gone.
void EmployeeRegisterWindow::refocus(QWidget *w)
{
    // The control the focus passes through on its way is not being left by the clerk:
    // its checks do not run.
    QTimer::singleShot(0, this, [this, w] {
        // The former value is put back rather than false: the timer may fire inside the event loop
        // of a message box, while the check that showed the box is still running.
        const bool was = m_checking;
        m_checking = true;
        w->setFocus(Qt::OtherFocusReason);
        if (auto *e = qobject_cast<QLineEdit *>(w))
            e->selectAll();
        m_checking = was;
    });
}

// Marks the field's caption and shows what helps with typing: the hint, the list of remuneration
// types for TIPOFUNC, or the warning for SITEMPRESA. Nothing here changes the record.
void EmployeeRegisterWindow::fieldEntered(const QString &field)
{
    paintCaption(m_captions.value(field), focusColour());
    if (hints().contains(field))
        setStatus(hints().value(field));
    if (field == QLatin1String("TIPOFUNC"))
        m_ui.employeeType->show();
    if (field == QLatin1String("SITEMPRESA")) {
        QLineEdit *e = m_edits.value(field);
        // m_lastMonth, read from ULTMES, is compared with the month number of DataProc. The value
        // 5 with a date in May leaves the field white; with a date in June the field turns red and
        // the warning is shown.
        if (m_lastMonth == session().DataProc.date().month()) {
            setStatus(QString());
            paintEdit(e, Qt::white);
        } else {
            Messages::beep();
            setStatus(kMsgSitEmpresa);
            paintEdit(e, Qt::red);
            Messages::beep();
        }
    }
}

// The exit check of a field. Text the input refuses stops it first; then the value is written, and
// only after that does checkField judge it. A refused code is therefore already in the row, and
// the focus goes back so that the next exit overwrites it. The description, the captions, the
// account, ACTUAL and the page turn follow only when the check passes.
void EmployeeRegisterWindow::fieldLeft(const QString &field)
{
    if (hints().contains(field))
        setStatus(QString());
    if (field == QLatin1String("TIPOFUNC"))
        m_ui.employeeType->hide();
    Dataset &f = func();
    // Without an edit the clerk has just passed through, so nothing is checked, no message appears
    // and no page is turned.
    if (!isEditState(f) || m_showing)
        return;
    QLineEdit *e = m_edits.value(field);
    const QString refused = typedRefusal(field);
    if (!refused.isEmpty()) {
        // Nothing is written until the text is mended or emptied. Going to the grid, its
        // save refuses it (once).
        if (QApplication::focusWidget() != m_ui.grid) {
            Messages::error(refused);
            refocus(e);
        }
        return;
    }
    // Written before the check, so that a later step reading the row sees the same value as the
    // input.
    writeField(field);
    const FieldCheck r = checkField(field, e->text(), recordValues(), m_lookup);
    if (field == QLatin1String("TIPOFUNC"))
        applyTipoFunc(e->text());
    if (!r.ok) {
        if (r.beep)
            Messages::beep();
        if (!r.message.isEmpty())
            Messages::show(r.message);
        refocus(e);
        return;
    }
    if (m_descriptions.contains(field))
        showDescription(field);
    if (field == QLatin1String("TIPO_IDENT"))
        setIdentCaptions(e->text());
    // Some payment forms go without an account number. It is cleared in the row together with the
    // input, because clear() does not pass through the exit check that would write it.
    if (field == QLatin1String("FORMAPAG") && paymentClearsAccount(e->text())) {
        m_edits.value(QStringLiteral("BANCOCONTA"))->clear();
        f.setValue(QStringLiteral("BANCOCONTA"), QVariant());
    }
    // ACTUAL has no input of its own. It takes the activity flag of the SITEMPRESA row just found,
    // and keeps its value when no row was found.
    if (field == QLatin1String("SITEMPRESA") && r.row)
        f.setValue(QStringLiteral("ACTUAL"), r.row->actividade);
    // Page flow: the last field of a page goes on to the next.
    int next = -1;
    if (field == QLatin1String("BENEFICIARIO"))
        next = 1;
    else if (field == QLatin1String("CODSINDICATO"))
        next = 2;
    else if (field == QLatin1String("LEI2098"))
        next = 3;
    if (next >= 0) {
        m_ui.pages->setCurrentIndex(next);
        // The target is the first field listed for that page. Leaving BENEFICIARIO gives 1, which
        // shows Desc.Legais and puts the focus on TIPOFUNC.
        const QString first = QString::fromLatin1(pageFields().at(static_cast<size_t>(next)).front().field);
        refocus(m_edits.value(first));
    }
    // Put off like refocus, but without raising m_checking, because here entering the grid is
    // meant to run the save.
    if (field == QLatin1String("CCUSTO")) {
        // A valid cost centre ends the record: back to the grid, which saves.
        QTimer::singleShot(0, this, [this] { m_ui.grid->setFocus(Qt::OtherFocusReason); });
    }
}

void EmployeeRegisterWindow::applyTipoFunc(const QString &tipo)
{
    // The names returned must be keys of m_edits, since the inputs are used without a test for
    // null. A disabled input keeps its text: checkChangedFields passes over it, but writeAllFields
    // still writes it.
    const TipoFuncFields t = TrataTipoFunc(tipo);
    for (const QString &f : t.enabled)
        m_edits.value(f)->setEnabled(true);
    for (const QString &f : t.disabled)
        m_edits.value(f)->setEnabled(false);
}

// ---------------------------------------------------------------------------------------
// Creating

void EmployeeRegisterWindow::insertEmployee()
{
    // Tested here too, because applyRights only hides the button.
    if (!m_ready || m_rights.value(QStringLiteral("INSERIR")) != QLatin1String("S"))
        return;
    Dataset &f = func();
    if (isEditState(f))
        return;
    clearDescriptions();
    m_ui.photo->clear();
    m_ui.pages->setCurrentIndex(0);
    m_edits.value(QStringLiteral("INDICATIVO"))->clear();
    // Has to be set before the focus leaves the grid. leaveGrid then keeps FUNC on the appended
    // row instead of moving it to the employee on the grid's row.
    m_inserting = true;
    // Until codigoLeft accepts the key, entering the grid cancels the appended row instead of
    // posting it.
    m_keyAccepted = false;
    setKeyBoxesEnabled(true);
    // The establishment last stood on is proposed. Leaving its box checks it and fills in an
    // employee number.
    m_ui.establishment->setText(QString::number(m_establishment));
    m_ui.employee->clear();
    f.append();
    showRecord();
    setBrowseButtons(false);
    m_ui.establishment->setFocus(Qt::OtherFocusReason);
}

void EmployeeRegisterWindow::estabelLeft()
{
    const std::optional<qint64> n = NumberText::toWhole(m_ui.establishment->text().trimmed());
    // The number is held against the range of int before it is cast: 3000000000 can be read as a
    // whole number of 64 bits but is refused here.
    if (!n || *n <= 0 || *n > std::numeric_limits<int>::max()) {
        Messages::error(QStringLiteral("Estabelecimento Inválido !!!"));
        return refocus(m_ui.establishment);
    }
    Dataset &est = DTTABELAS().ESTABEL;
    if (!est.isOpen())
        est.open();
    if (!est.locate(QStringLiteral("CODIGO"), static_cast<int>(*n))) {
        Messages::error(QStringLiteral("Estabelecimento Inexistente !!!"));
        return refocus(m_ui.establishment);
    }
    m_establishment = static_cast<int>(*n);
    try {
        // Runs each time the establishment box is left during a creation, so a proposal replaces
        // an employee number typed earlier.
        m_ui.employee->setText(QString::number(proposeEmployeeNumber(company(), m_establishment)));
    } catch (const Error &e) {
        Messages::error(e.message());
        return;
    }
    refocus(m_ui.employee);
}

// Settles the key of a new employee. The number is checked, looked for in the database and handed
// to beginNewEmployee for the appended row. From then on m_keyAccepted lets enterGrid post the
// row, and the key boxes are locked.
void EmployeeRegisterWindow::codigoLeft()
{
    const std::optional<qint64> n = NumberText::toWhole(m_ui.employee->text().trimmed());
    const std::optional<qint64> est = NumberText::toWhole(m_ui.establishment->text().trimmed());
    if (!n || *n <= 0 || *n > std::numeric_limits<int>::max() || !est || *est > std::numeric_limits<int>::max()) {
        Messages::error(QStringLiteral("Código Inválido !!!"));
        return refocus(m_ui.employee);
    }
    const int estabel = static_cast<int>(*est);
    const int codigo = static_cast<int>(*n);
    // Two things refuse the key: the employee exists, or the number has history and the clerk does
    // not confirm its use. The question is asked only for a number no employee holds.
    bool refused = false;
    try {
        // Read from the database: another workstation may have saved the number since.
        refused = employeeExists(company(), estabel, codigo)
                  || (keyHasHistory(company(), estabel, codigo) && !Messages::confirm(kMsgHistoryConfirm));
    } catch (const Error &e) {
        Messages::error(e.message());
        return refocus(m_ui.employee);
    }
    if (refused) {
        Messages::error(QStringLiteral("Funcionário já existe"));
        // Put off until this focus event is over and eventFilter has taken m_checking down. While
        // that flag is up, giving the focus to the grid would not run enterGrid.
        QTimer::singleShot(0, this, [this] { cancelChanges(); });
        return;
    }
    m_establishment = estabel;
    m_employee = codigo;
    beginNewEmployee(func(), estabel, codigo, m_approval);
    m_keyAccepted = true;
    // The row now holds the values beginNewEmployee gave it. They are shown under m_showing, so
    // they are not taken for typing.
    m_showing = true;
    for (auto it = m_edits.cbegin(); it != m_edits.cend(); ++it) {
        const int i = func().fieldIndex(it.key());
        it.value()->setText(i < 0 ? QString() : Dataset::textOf(func().value(i), func().field(i).type));
    }
    m_showing = false;
    // Sets the inputs as for type E, so that fields enabled or disabled for the employee shown
    // before do not stay that way.
    applyTipoFunc(QStringLiteral("E"));
    setKeyBoxesEnabled(false);
    refocus(m_edits.value(QStringLiteral("NOME")));
}

// Gives up the edit or creation and goes back through the grid. With the dataset out of edit and
// the flags down, enterGrid finds nothing to write, unless rows of an earlier failed write are
// still pending. If the clerk chooses to keep those, entering the grid tries to apply them again.
void EmployeeRegisterWindow::cancelChanges()
{
    if (!m_ready)
        return;
    // What a page refused is dropped with the rest, before its input loses the focus to the
    // first page: neither that nor the grid's entry tries it again.
    dropPagesTyped();
    m_ui.pages->setCurrentIndex(0);
    paintCaption(m_keyCaption, windowColour());
    m_inserting = false;
    m_keyAccepted = false;
    Dataset &f = func();
    if (isEditState(f))
        f.cancel();
    // Rows a failed write left behind: the clerk may drop them and read the table again.
    if (f.updatesPending() && Messages::confirm(kMsgSairSemGravar))
        dropPending();
    setKeyBoxesEnabled(true);
    returnToGrid();
    showRecord();
}

// Brings the inputs, the employee's buttons and the tabs into line with whether there is an
// employee to work on. It runs after each reopening of the grid and each change of the browse
// buttons. m_recordHeld carries the state holdReadOnly needs for each input from one call to the
// next.
void EmployeeRegisterWindow::holdRecord()
{
    const bool none = !m_inserting && !employeeOpen();
    for (QLineEdit *e : std::as_const(m_edits))
        holdReadOnly(e, none, m_recordHeld[e]);
    for (QWidget *w : std::as_const(m_pageControls))
        if (auto *e = qobject_cast<QLineEdit *>(w))
            holdReadOnly(e, none, m_recordHeld[e]);
    for (QPushButton *b : {m_ui.remove, m_ui.removePhoto, m_ui.scan, m_ui.locate})
        b->setEnabled(m_browsing && !none);
    for (int i = 0; i < static_cast<int>(m_pages.size()); ++i) {
        const auto &[title, page] = m_pages[static_cast<size_t>(i)];
        const EmployeePageEntry *entry = employeePage(title);
        // A page that was not registered stays closed. One that writes rows under the employee's
        // key is closed during a creation, because the new employee is not stored yet and such
        // rows would have no owner.
        const bool closed = !page || (m_inserting && entry && entry->writesUnderKey);
        const int index = kRecordPages.size() + i;
        m_ui.pages->setTabEnabled(index, !closed);
        // Still shown, but nothing on it acts: the tab's enabling above set the page's own.
        if (!closed && none)
            m_ui.pages->widget(index)->setEnabled(false);
    }
}

bool EmployeeRegisterWindow::employeeOpen()
{
    int estabel = 0, codigo = 0;
    return openEmployee(&estabel, &codigo);
}

// Stricter than openEmployee: FUNC must also stand on the same key. Deleting and the photo actions
// ask this first, so the key they act on is the one whose record is on the screen.
bool EmployeeRegisterWindow::shownEmployee(int *estabel, int *codigo)
{
    const Dataset &f = func();
    return openEmployee(estabel, codigo) && f.isOpen() && !f.isEmpty()
           && f.value(QStringLiteral("ESTABEL")).toInt() == *estabel
           && f.value(QStringLiteral("CODIGO")).toInt() == *codigo;
}

// Says which employee counts as current: the one leaveGrid opened while his record is open,
// otherwise the one on the grid's row. A creation has none, as nothing is stored yet. The key may
// be read only after a true result.
bool EmployeeRegisterWindow::openEmployee(int *estabel, int *codigo)
{
    if (!m_ready || m_inserting)
        return false;
    if (m_recordOpen) {
        *estabel = m_returnEstablishment;
        *codigo = m_returnEmployee;
        return m_returnEmployee != 0;
    }
    if (!gridOnEmployee())
        return false;
    *estabel = m_grid.value(QStringLiteral("ESTABEL")).toInt();
    *codigo = m_grid.value(QStringLiteral("CODIGO")).toInt();
    return true;
}

bool EmployeeRegisterWindow::gridOnEmployee() const
{
    return m_grid.isOpen() && !m_grid.isEmpty() && m_grid.recNo() >= 0;
}

void EmployeeRegisterWindow::dropPagesTyped()
{
    for (auto &[title, page] : m_pages)
        if (page)
            page->dropTyped();
}

// Makes sure enterGrid runs. A grid that already has the focus sends no new focus event, so the
// method is called directly; otherwise the event set off by setFocus leads there.
void EmployeeRegisterWindow::returnToGrid()
{
    if (m_ui.grid->hasFocus())
        enterGrid();
    else
        m_ui.grid->setFocus(Qt::OtherFocusReason);
    if (!m_ui.grid->hasFocus())
        enterGrid(); // where the window is not active the focus event never comes
}

// For an employee another workstation has deleted, as the photo actions report it. What was typed
// is dropped first, or entering the grid would try to write to a row that no longer exists. The
// return key is zeroed so that the grid does not look for him.
void EmployeeRegisterWindow::employeeGone()
{
    if (!m_ready)
        return;
    dropPagesTyped();
    dropPending();
    m_returnEstablishment = 0;
    m_returnEmployee = 0;
    setKeyBoxesEnabled(true);
    // Coming back to the grid reads the register again and stands on a stored employee.
    returnToGrid();
}

// Tab 4 is m_pages[0]. The record pages give a negative position and need no call, and a title
// without a page has nobody to tell.
void EmployeeRegisterWindow::pageChanged(int index)
{
    const int other = index - static_cast<int>(kRecordPages.size());
    if (other >= 0 && other < static_cast<int>(m_pages.size()) && m_pages[static_cast<size_t>(other)].second)
        m_pages[static_cast<size_t>(other)].second->shown();
}

// ---------------------------------------------------------------------------------------
// Deleting, searching, exporting, closing

void EmployeeRegisterWindow::removeEmployee()
{
    Dataset &f = func();
    int estabel = 0, codigo = 0;
    // The key comes from shownEmployee, so the question below concerns the employee on the screen.
    // A record being edited or created has to be saved or cancelled before anyone can be deleted.
    if (!m_ready || isEditState(f) || !shownEmployee(&estabel, &codigo))
        return;
    if (!Messages::confirm(QStringLiteral("Eliminação !!! Confirma ?")))
        return;
    m_establishment = estabel;
    m_employee = codigo;
    try {
        deleteEmployee(company(), m_establishment, m_employee, m_photoFolder);
    } catch (const Error &e) {
        Messages::error(e.message());
        return;
    }
    // By now the employee is deleted. An error here comes from reading the tables again, so it is
    // caught apart from a failed deletion.
    try {
        f.open();
        m_byNumber.open();
        m_byName.open();
        reopenGrid();
        m_ui.count->setText(QString::number(f.recordCount()));
        showRecord();
    } catch (const Error &e) {
        Messages::error(e.message());
    }
}

// Serves both searches, which differ in the list and in the order of its columns. It refuses
// during an edit, because moving FUNC to the chosen employee would leave the row being edited.
void EmployeeRegisterWindow::pickEmployee(Dataset &list, const QStringList &headers, const QStringList &columns)
{
    if (!m_ready || editing())
        return;
    if (!list.isOpen())
        list.open();
    QList<QStringList> rows;
    rows.reserve(list.recordCount());
    QList<int> idx;
    for (const QString &c : columns)
        idx << list.fieldIndex(c);
    // The rows go in the list's order with none left out, because the row number chosen in the
    // dialog is used further down to read the key from the list.
    for (int r = 0; r < list.recordCount(); ++r) {
        QStringList row;
        for (int i : idx)
            row << list.text(r, i);
        rows << row;
    }
    LookupDialog d(QStringLiteral("Localizar"), headers, rows, 0, this);
    if (d.exec() != QDialog::Accepted)
        return;
    const int r = d.grid()->currentRow();
    if (r < 0)
        return;
    const int estabel = list.value(r, list.fieldIndex(QStringLiteral("ESTABEL"))).toInt();
    const int codigo = list.value(r, list.fieldIndex(QStringLiteral("CODIGO"))).toInt();
    // FUNC is moved first. If the employee is not among its rows, the grid and its filter are left
    // untouched.
    if (!func().locate(QStringLiteral("ESTABEL;CODIGO"), {estabel, codigo}))
        return;
    // Outside the grid's filter: the grid shows everyone and stands on him.
    if (!locateGrid(estabel, codigo)) {
        m_filter.clear();
        reopenGrid();
        locateGrid(estabel, codigo);
    }
    // Called directly for the case that the grid already stood on him and so reported no change of
    // row.
    gridRowChanged();
}

void EmployeeRegisterWindow::findByNumber()
{
    pickEmployee(m_byNumber,
                 {QStringLiteral("Estabel.Nº"), QStringLiteral("Funcion.Nº"), QStringLiteral("Nome Funcionário")},
                 {QStringLiteral("ESTABEL"), QStringLiteral("CODIGO"), QStringLiteral("NOME")});
}

void EmployeeRegisterWindow::findByName()
{
    pickEmployee(m_byName,
                 {QStringLiteral("Nome Funcionário"), QStringLiteral("Estabel.Nº"), QStringLiteral("Funcion.Nº")},
                 {QStringLiteral("NOME"), QStringLiteral("ESTABEL"), QStringLiteral("CODIGO")});
}

// Offers the reference table of a coded field and writes the chosen code. The edit is begun first,
// so with no record open no dialog appears. A cancelled search may leave an edit without changes,
// which enterGrid later cancels.
void EmployeeRegisterWindow::lookUp(const QString &field)
{
    Dataset &f = func();
    beginEdit();
    if (!isEditState(f) || !searches().contains(field))
        return;
    const FieldRule *rule = ruleFor(field);
    Dataset *ds = nullptr;
    // The rule names the table and the dataset is found by that name. A field without a rule, or a
    // table not among the shared datasets, ends the search quietly.
    for (Dataset *d : DTTABELAS().datasets())
        if (rule && d->name() == rule->table)
            ds = d;
    if (!ds)
        return;
    if (!ds->isOpen())
        ds->open();
    const SearchDef &def = searches().value(field);
    QList<int> idx;
    for (const QString &c : def.columns)
        idx << ds->fieldIndex(c);
    QList<QStringList> rows;
    for (int r = 0; r < ds->recordCount(); ++r) {
        QStringList row;
        // A column the table does not have gives an empty cell, so the cells stay under their
        // titles.
        for (int i : idx)
            row << (i < 0 ? QString() : ds->text(r, i));
        rows << row;
    }
    QLineEdit *e = m_edits.value(field);
    bool cancelled = false;
    const QString code =
        LookupDialog::pick(this, QStringLiteral("Localizar"), def.titles, rows, 0, e->text(), &cancelled);
    if (cancelled || code.isEmpty())
        return; // Escape writes nothing
    // The focus has not left the field, so its exit check has not run. The code is written and
    // described here, and fieldLeft checks it later.
    e->setText(code);
    writeField(field);
    showDescription(field);
}

void EmployeeRegisterWindow::openTable(const QString &field)
{
    const QString command = tableCommands().value(field);
    // The button shows the state applyRights found last. The command and the right are tested
    // again at the moment of the click.
    if (!m_ready || !CommandRegistry::instance().has(command) || !tableAllowed(sessionRightsLookup(), field))
        return;
    // What was typed so far stays in the record while the table's window is open.
    writeAllFields();
    // The tables are read again as soon as run() returns, which counts on the table's window being
    // closed by then.
    CommandRegistry::instance().run(command, this);
    afterDetour();
}

void EmployeeRegisterWindow::exportToSpreadsheet()
{
    Dataset &f = func();
    if (!f.isOpen())
        return;
    setStatus(QStringLiteral("Exportação para Excel em Curso, aguarde por favor ..."));
    try {
        // Gets FUNC rather than the grid's dataset, so the grid's filter does not narrow what is
        // exported.
        exportEmployees(f);
    } catch (const Error &e) {
        Messages::error(e.message());
    }
    setStatus(QString());
}

void EmployeeRegisterWindow::listCalculationTypes()
{
    showCalculationTypes(this);
    afterDetour();
}

void EmployeeRegisterWindow::closeWindow() { close(); }

// Drops both the row under edit and the posted rows waiting in the cache, then reads FUNC again.
// After it there is neither an edit nor a pending update, and no creation in progress.
void EmployeeRegisterWindow::dropPending()
{
    Dataset &f = func();
    if (isEditState(f))
        f.cancel();
    f.cancelUpdates();
    m_inserting = false;
    m_keyAccepted = false;
    try {
        f.open();
    } catch (const Error &e) {
        Messages::error(e.message());
    }
}

// Decides for closeEvent and reject whether the window may close: yes when nothing is unsaved,
// when the save succeeds, or when the clerk agrees to leave without it. The pages are asked first,
// then the changed fields are checked, and the write itself goes through enterGrid. A form whose
// set-up did not finish has nothing to save and closes at once.
bool EmployeeRegisterWindow::saveBeforeClose()
{
    if (!m_ready)
        return true;
    Dataset &f = func();
    // Closing runs no exit check: a value a field or a page refuses is not written by it. The
    // clerk stays to mend it, or leaves without the record's changes and the page's value.
    if (!pagesSaveTyped()) {
        if (!Messages::confirm(kMsgSairSemGravar))
            return false;
        dropPagesTyped();
        if (isEditState(f) || f.updatesPending())
            dropPending();
        return true;
    }
    if (!isEditState(f) && !f.updatesPending())
        return true;
    if (isEditState(f) && !checkChangedFields()) {
        if (!Messages::confirm(kMsgSairSemGravar))
            return false;
        dropPending();
        return true;
    }
    // A change typed and not yet saved is written, as coming back to the grid would.
    m_firstEntry = false;
    // The set-up flag was cleared so that this call takes the saving path. enterGrid reports its
    // errors itself and returns nothing, so the dataset's state afterwards tells whether the write
    // succeeded.
    enterGrid();
    if (!isEditState(f) && !f.updatesPending())
        return true;
    // The write failed and said why: the clerk may leave without it.
    if (!Messages::confirm(kMsgSairSemGravar))
        return false;
    dropPending();
    return true;
}

// Stops at the first page that refuses and brings it to the front. The pages before it have
// already saved theirs and are not undone.
bool EmployeeRegisterWindow::pagesSaveTyped()
{
    for (auto &[title, page] : m_pages) {
        if (!page || page->saveTyped())
            continue;
        m_ui.pages->setCurrentWidget(page->widget());
        return false;
    }
    return true;
}

void EmployeeRegisterWindow::closeEvent(QCloseEvent *e)
{
    if (!saveBeforeClose()) {
        e->ignore();
        return;
    }
    // Taken down before the base class closes the dialog, so that a reject() set off by the
    // closing finds nothing to save and does not ask again.
    m_ready = false;
    SystemForm::closeEvent(e);
}

void EmployeeRegisterWindow::reject()
{
    if (!saveBeforeClose())
        return;
    m_ready = false;
    SystemForm::reject();
}

// Gives the columns whose value differs from what was read, keyed by name. The inputs are written
// to the row first, so the field still holding the focus is included. The edit itself stays open;
// recordWritten ends it once the values are stored.
QHash<QString, QVariant> EmployeeRegisterWindow::pendingChanges()
{
    QHash<QString, QVariant> out;
    Dataset &f = func();
    if (!isEditState(f))
        return out;
    writeAllFields();
    for (int i = 0; i < f.fieldCount(); ++i) {
        // Fields that are not data of the table have nothing to be written and are left out.
        if (!f.field(i).isData())
            continue;
        const QVariant now = f.value(i);
        const QVariant was = f.oldValue(i);
        // Null against null is no change, while null against a value is one in either direction: a
        // field that was null and now holds 5 is listed, and so is one emptied to null.
        if (now.isNull() != was.isNull() || (!now.isNull() && now != was))
            out.insert(f.field(i).name, now);
    }
    return out;
}

void EmployeeRegisterWindow::recordWritten(int estabel, int codigo)
{
    Dataset &f = func();
    // What the edit held is written; the record stays open and the clerk's next change begins
    // another edit. Nothing of the row as read now is written back unless he changes it.
    if (isEditState(f))
        f.cancel();
    try {
        f.open();
        m_byNumber.open();
        m_byName.open();
        reopenGrid();
        m_ui.count->setText(QString::number(f.recordCount()));
        if (locateGrid(estabel, codigo))
            gridRowChanged();
        // With the record still open, gridRowChanged only puts the grid back on its row. The
        // inputs are refreshed here, once FUNC stands on the employee again.
        if (f.locate(QStringLiteral("ESTABEL;CODIGO"), {estabel, codigo}))
            showRecord();
    } catch (const Error &e) {
        Messages::error(e.message());
    }
}

// ---------------------------------------------------------------------------------------
// The photo

bool EmployeeRegisterWindow::photoPreconditions(bool toStatusBar)
{
    // Refuses with a beep and a message where the caller wants it: locatePhoto uses the status bar
    // and scanPhoto a message box. A form that is not ready, or a record being edited, is refused
    // without a word.
    const auto refuse = [this, toStatusBar](const QString &message) {
        Messages::beep();
        if (toStatusBar)
            setStatus(message);
        else
            Messages::show(message);
        return false;
    };
    if (!m_ready || editing())
        return false;
    int estabel = 0, codigo = 0;
    if (m_ui.employee->text().trimmed().isEmpty() || !shownEmployee(&estabel, &codigo))
        return refuse(toStatusBar ? QStringLiteral("Funcionário ainda não tem Código !!!")
                                  : QStringLiteral("O Funcionário ainda não tem Código ..."));
    if (m_photoFolder.trimmed().isEmpty())
        return refuse(toStatusBar ? QStringLiteral("AINDA NÃO INDICOU A LOCALIZAÇÃO DO ARQUIVO !!!")
                                  : QStringLiteral("AINDA NÃO INDICOU A LOCALIZAÇÃO DO ARQUIVO (Parâmetros Gerais)"));
    return true;
}

void EmployeeRegisterWindow::reloadRecord(int estabel, int codigo)
{
    // The photo's name is stored in the employee's row, so FUNC is read again. Opening it may
    // leave it on another row, hence the search by key before the record is shown.
    try {
        func().open();
        func().locate(QStringLiteral("ESTABEL;CODIGO"), {estabel, codigo});
    } catch (const Error &e) {
        Messages::error(e.message());
    }
    showRecord();
}

void EmployeeRegisterWindow::deletePhoto()
{
    int estabel = 0, codigo = 0;
    if (!m_ready || editing() || !shownEmployee(&estabel, &codigo))
        return;
    if (!Messages::confirm(QStringLiteral("ELIMINAÇÃO FOTOGRAFIA !!! Confirma ?")))
        return;
    try {
        deleteEmployeePhoto(company(), m_photoFolder, estabel, codigo);
    } catch (const Error &e) {
        Messages::error(e.message());
    }
    // Done after an error as well, so that the screen shows what the database holds now.
    reloadRecord(estabel, codigo);
}

void EmployeeRegisterWindow::scanPhoto()
{
    int estabel = 0, codigo = 0;
    if (!photoPreconditions(false) || !shownEmployee(&estabel, &codigo))
        return;
    // Declared outside the block, so that the image outlives the Scanner, which is released before
    // the photo is stored.
    ScanOutcome outcome;
    {
        // SANE lives only for this press.
        Scanner scanner;
        QString error;
        const QList<ScanDevice> devices = scanner.devices(&error);
        if (!scanner.ready() || devices.isEmpty()) {
            // The scanner's own failure comes first, then an error from listing the devices, and
            // the plain message that there is no scanner when neither gave a reason.
            Messages::error(!scanner.ready() ? scanner.error() : error.isEmpty() ? kMsgNoScanner : error);
            return;
        }
        outcome = scanWithDialog(this, scanner, scannerToUse(devices, chosenScanner()));
    }
    if (outcome.status == ScanOutcome::Status::Cancelled)
        return;
    if (outcome.status == ScanOutcome::Status::Failed) {
        Messages::error(outcome.error);
        return;
    }
    try {
        storeScannedPhoto(company(), m_photoFolder, session().EmpNroActual, estabel, codigo, outcome.image);
    } catch (const RowGone &e) {
        // A colleague removed the employee: the register is read again.
        Messages::error(e.message());
        // Drops what was typed for him and goes back to the grid. reloadRecord would look for a
        // row that no longer exists.
        employeeGone();
        return;
    } catch (const Error &e) {
        Messages::error(e.message());
        return;
    }
    reloadRecord(estabel, codigo);
}

void EmployeeRegisterWindow::pickScanner()
{
    if (!m_ready || editing())
        return;
    QList<QStringList> rows;
    {
        // Lives in its own block, so it is released before the dialog opens; the rows are copies
        // and do not need it.
        Scanner scanner;
        QString error;
        const QList<ScanDevice> devices = scanner.devices(&error);
        if (!scanner.ready() || devices.isEmpty()) {
            Messages::error(!scanner.ready() ? scanner.error() : error.isEmpty() ? kMsgNoScanner : error);
            return;
        }
        // Vendor, model and type are joined into one description. trimmed() removes the blank that
        // an empty first or last part would leave.
        for (const ScanDevice &d : devices)
            rows << QStringList{d.name, QStringList{d.vendor, d.model, d.type}.join(QLatin1Char(' ')).trimmed()};
    }
    bool cancelled = false;
    const QString device = LookupDialog::pick(this, QStringLiteral("Seleccionar Scanner"),
                                              {QStringLiteral("Digitalizador"), QStringLiteral("Descrição")}, rows, 0,
                                              chosenScanner(), &cancelled);
    if (!cancelled && !device.isEmpty())
        setChosenScanner(device);
}

void EmployeeRegisterWindow::locatePhoto()
{
    int estabel = 0, codigo = 0;
    if (!photoPreconditions(true) || !shownEmployee(&estabel, &codigo))
        return;
    Dataset &f = func();
    const QString nomeFoto = f.value(QStringLiteral("NOMEFOTO")).toString();
    // An empty path means there is no present photo to replace, so neither question is asked. With
    // one in place, declining either question ends the method before the file dialog opens.
    if (!employeePhotoPath(m_photoFolder, nomeFoto).isEmpty()) {
        if (!Messages::confirm(QStringLiteral("ESTA FOTOGRAFIA JÁ EXISTE !!! Deseja Continuar ?")))
            return;
        // The old photo goes only once the new one is in place: a cancel keeps it.
        if (!Messages::confirm(QStringLiteral("A FOTOGRAFIA VAI SER ELIMINADA !!! Confirma Eliminação ?")))
            return;
    }
    const QString picked = pickPhotoFile ? pickPhotoFile(this) : QString();
    if (picked.isEmpty())
        return;
    try {
        copyPhotoFile(company(), m_photoFolder, session().EmpNroActual, estabel, codigo, picked);
    } catch (const RowGone &e) {
        // A colleague removed the employee: the register is read again.
        Messages::error(e.message());
        employeeGone();
        return;
    } catch (const Error &e) {
        Messages::error(e.message());
        return;
    }
    reloadRecord(estabel, codigo);
}

// The pages must be in the registry before a window is built, because buildOtherPages asks for
// them only in the constructor. Each run of FUNC000 makes a new window for the given owner.
void registerEmployeeCommands()
{
    registerRegisterPages();
    registerSalaryChangeCommand();
    registerChangeLogCommands();
    registerHoursRegisterCommand();
    registerHoursConsultCommand();
    registerHoursReceiptsCommand();
    addFormCommand(QStringLiteral("FUNC000"), [](QWidget *o) -> QDialog * { return new EmployeeRegisterWindow(o); });
}

} // namespace zz::employees
