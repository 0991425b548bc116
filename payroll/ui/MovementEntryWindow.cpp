#include "payroll/ui/MovementEntryWindow.h"

#include "data/DataModules.h"
#include "data/Database.h"
#include "data/Session.h"
#include "data/UnitDtDatabase.h"
#include "payroll/store/MovementImportStore.h"
#include "payroll/store/PayrollLookupsStore.h"
#include "payroll/store/ReceiptRunStore.h"
#include "payroll/ui/AnomalyCalendarWindow.h"
#include "payroll/ui/MovementImportWindow.h"
#include "platform/DateText.h"
#include "platform/Error.h"
#include "platform/Format.h"
#include "platform/Messages.h"
#include "platform/NumberText.h"
#include "shell/core/CommandRegistry.h"
#include "shell/ui/EmployeePhoto.h"
#include "shell/ui/FieldWatch.h"
#include "shell/ui/LookupDialog.h"
#include "shell/jobs/Rights.h"
#include "shell/ui/TypedInputs.h"

#include <QAction>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <limits>

namespace zz {

using namespace payroll;

namespace {
const QString kDateFormat = QStringLiteral("dd/MM/yyyy");
const QString kHintDate = QStringLiteral("«F1» Importar Movimentos de Excel");
const QString kHintEmployee = QStringLiteral("«INSERT» Busca Numérica, «CTRL+INSERT» Busca Alfa, «F1» Alterar Data");
const QString kHintTransaction =
    QStringLiteral("Tecla «INS» Todas as Transacções, «F2» Só Faltas,  «F3» Só Horas Extra, «F1» Alterar Func.");
const QString kHintMapCxa = QStringLiteral("Tecla «F7» Cancelar, , «F2» Calendário");
const QString kHintValue = QStringLiteral("Tecla «F7» Cancelar ...");

QTableWidget *makeGrid(QWidget *parent, const QString &name, const QStringList &headers)
{
    auto *g = new QTableWidget(0, static_cast<int>(headers.size()), parent);
    g->setObjectName(name);
    g->setHorizontalHeaderLabels(headers);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setFocusPolicy(Qt::NoFocus);
    g->verticalHeader()->hide();
    return g;
}

void fillGrid(QTableWidget *g, const QList<QStringList> &rows)
{
    g->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows.at(r).size() && c < g->columnCount(); ++c)
            g->setItem(r, c, new QTableWidgetItem(rows.at(r).at(c)));
    g->resizeColumnsToContents();
}

QString plain(double v) { return Format::plain(v); }
} // namespace

MovementEntryWindow::MovementEntryWindow(Database &company, QWidget *owner) : SystemForm(owner), m_company(company)
{
    setObjectName(QStringLiteral("TSALF040"));
    setWindowTitle(QStringLiteral("Recolha de Movimentos"));
    m_watch = new FieldWatch(this);
    m_watch->onEntered([this](QWidget *f) { fieldEntered(static_cast<QLineEdit *>(f)); });
    m_watch->onLeft([this](QWidget *f) { fieldLeft(static_cast<QLineEdit *>(f)); });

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

    Edit_DataProc = new DateInput(body());
    addField(0, 0, QStringLiteral("Data Process. : "), Edit_DataProc, QStringLiteral("Edit_DataProc"));
    BotData = new QPushButton(QStringLiteral("&D"), body());
    BotData->setObjectName(QStringLiteral("BotData"));
    grid->addWidget(BotData, 0, 2);
    Edit_Estabel = new QLineEdit(body());
    Edit_Estabel->setReadOnly(true);
    Edit_Estabel->setFocusPolicy(Qt::NoFocus);
    addField(1, 0, QStringLiteral("Estabel. Nº : "), Edit_Estabel, QStringLiteral("Edit_Estabel"));
    Edit_Codigo = new QLineEdit(body());
    addField(2, 0, QStringLiteral("Func.Nº : "), Edit_Codigo, QStringLiteral("Edit_Codigo"));
    LabelNome = new QLabel(body());
    LabelNome->setObjectName(QStringLiteral("LabelNome"));
    grid->addWidget(LabelNome, 2, 2, 1, 3);
    Edit_TrsNro = new QLineEdit(body());
    addField(3, 0, QStringLiteral("Transação Nº : "), Edit_TrsNro, QStringLiteral("Edit_TrsNro"));
    LabelTrsDes = new QLabel(body());
    LabelTrsDes->setObjectName(QStringLiteral("LabelTrsDes"));
    grid->addWidget(LabelTrsDes, 3, 2);
    LabelTipo = new QLabel(body());
    LabelTipo->setObjectName(QStringLiteral("LabelTipo"));
    grid->addWidget(LabelTipo, 3, 3);
    LabelcalculoDes = new QLabel(body());
    LabelcalculoDes->setObjectName(QStringLiteral("LabelcalculoDes"));
    grid->addWidget(LabelcalculoDes, 4, 2, 1, 3);
    Edit_Ano = new QLineEdit(body());
    Edit_Ano->setMaxLength(4);
    addField(4, 0, QStringLiteral("Ano dos Rendimentos : "), Edit_Ano, QStringLiteral("Edit_Ano"));
    Edit_MapCxaDias = new QLineEdit(body());
    addField(5, 0, QStringLiteral("Dias para efeito do Mapa da Caixa : "), Edit_MapCxaDias,
             QStringLiteral("Edit_MapCxaDias"), 6);
    Edit_SubAlim = new QLineEdit(body());
    addField(6, 0, QStringLiteral("Dias a Deduzir Subs.Alimentação : "), Edit_SubAlim, QStringLiteral("Edit_SubAlim"),
             6);
    Edit_Horas = new QLineEdit(body());
    addField(7, 0, QStringLiteral("Nº Horas : "), Edit_Horas, QStringLiteral("Edit_Horas"), 6);
    Edit_Dias = new QLineEdit(body());
    addField(7, 2, QStringLiteral("Nº Dias : "), Edit_Dias, QStringLiteral("Edit_Dias"), 6);
    Edit_Perc = new QLineEdit(body());
    addField(8, 0, QStringLiteral("( % ) : "), Edit_Perc, QStringLiteral("Edit_Perc"), 6);
    Edit_Qtd = new QLineEdit(body());
    addField(8, 2, QStringLiteral("Quantidade : "), Edit_Qtd, QStringLiteral("Edit_Qtd"), 6);
    Edit_Valor = new QLineEdit(body());
    addField(9, 0, QStringLiteral("Valor : "), Edit_Valor, QStringLiteral("Edit_Valor"), 11);
    Edit_Confirma = new QLineEdit(body());
    setUpperCase(Edit_Confirma);
    addField(10, 0, QStringLiteral("Confirma ? "), Edit_Confirma, QStringLiteral("Edit_Confirma"), 1);

    // Popup commands and their keys.
    addShortcut(Edit_DataProc, QStringLiteral("Importar do Excel"), QKeySequence(Qt::Key_F1),
                [this] { BotExcelClick(); });
    addShortcut(Edit_Codigo, QStringLiteral("&Procura Numérica"), QKeySequence(Qt::Key_Insert),
                [this] { ProcNumericaClick(); });
    addShortcut(Edit_Codigo, QStringLiteral("&Procura Alfabética"), QKeySequence(Qt::CTRL | Qt::Key_Insert),
                [this] { ProcuraAlfabticaClick(); });
    addShortcut(Edit_Codigo, QStringLiteral("Alterar a Data de Processamento"), QKeySequence(Qt::Key_F1),
                [this] { AlteraodeData1Click(); });
    addShortcut(Edit_TrsNro, QStringLiteral("&Procurar Todas"), QKeySequence(Qt::Key_Insert),
                [this] { OpenTrans({}); });
    addShortcut(Edit_TrsNro, QStringLiteral("Procurar Faltas"), QKeySequence(Qt::Key_F2), [this] {
        OpenTrans({QStringLiteral("FI"), QStringLiteral("FJ")});
    });
    addShortcut(Edit_TrsNro, QStringLiteral("Procurar Extras"), QKeySequence(Qt::Key_F3),
                [this] { OpenTrans({QStringLiteral("EX")}); });
    addShortcut(Edit_TrsNro, QStringLiteral("Alteração de  Funcionário"), QKeySequence(Qt::Key_F1),
                [this] { AlteraodeFuncionrio1Click(); });
    for (QLineEdit *f :
         {Edit_Ano, Edit_MapCxaDias, Edit_SubAlim, Edit_Horas, Edit_Dias, Edit_Perc, Edit_Qtd, Edit_Valor})
        addShortcut(f, QStringLiteral("&Cancelar"), QKeySequence(Qt::Key_F7), [this] { ProcCancelarClick(); });

    auto *gridTitle = new QLabel(QStringLiteral("Movimentos Mensais"), body());
    outer->addWidget(gridTitle);
    DbGrid1 = makeGrid(body(), QStringLiteral("DbGrid1"),
                       {QStringLiteral("DATAPROC"), QStringLiteral("Est."), QStringLiteral("CODIGO"),
                        QStringLiteral("TRSNRO"), QStringLiteral("DESCRED"), QStringLiteral("CALCULO"),
                        QStringLiteral("T"), QStringLiteral("Dias S.Alim"), QStringLiteral("C"), QStringLiteral("I"),
                        QStringLiteral("S"), QStringLiteral("Horas"), QStringLiteral("Dias"), QStringLiteral("( % )"),
                        QStringLiteral("Qtd."), QStringLiteral("VALOR"), QStringLiteral("M")});
    outer->addWidget(DbGrid1, 2);
    DbGrid2 = makeGrid(body(), QStringLiteral("DbGrid2"),
                       {QStringLiteral("Dia"), QStringLiteral("Movimento"), QStringLiteral("Nº Horas"),
                        QStringLiteral("%"), QStringLiteral("Qtd")});
    outer->addWidget(DbGrid2, 1);
    connect(DbGrid1, &QTableWidget::currentCellChanged, this, [this] { reloadDays(); });

    auto *buttons = new QHBoxLayout;
    BotTransaccao = new QPushButton(QStringLiteral("Transacções"), body());
    BotTransaccao->setObjectName(QStringLiteral("BotTransaccao"));
    BotExcel = new QPushButton(QStringLiteral("&Importar"), body());
    BotExcel->setObjectName(QStringLiteral("BotExcel"));
    BotDelete = new QPushButton(QStringLiteral("&Eliminar"), body());
    BotDelete->setObjectName(QStringLiteral("BotDelete"));
    BitTerminar = new QPushButton(QStringLiteral("&Terminar"), body());
    BitTerminar->setObjectName(QStringLiteral("BitTerminar"));
    buttons->addWidget(BotTransaccao);
    buttons->addWidget(BotExcel);
    buttons->addStretch(1);
    buttons->addWidget(BotDelete);
    buttons->addWidget(BitTerminar);
    outer->addLayout(buttons);
    // Buttons take no focus, so pressing one is no leaving of the field being typed.
    for (QPushButton *b : {BotData, BotTransaccao, BotExcel, BotDelete, BitTerminar})
        b->setFocusPolicy(Qt::NoFocus);

    StatusPanel0 = addStatusPanel();

    connect(BotData, &QPushButton::clicked, this, &MovementEntryWindow::BotDataClick);
    connect(BotDelete, &QPushButton::clicked, this, &MovementEntryWindow::BotDeleteClick);
    connect(BotTransaccao, &QPushButton::clicked, this, &MovementEntryWindow::BotTransaccaoClick);
    connect(BotExcel, &QPushButton::clicked, this, &MovementEntryWindow::BotExcelClick);
    connect(BitTerminar, &QPushButton::clicked, this, &MovementEntryWindow::BitTerminarClick);
    resize(860, 640);
}

MovementEntryWindow::~MovementEntryWindow() = default;

QLabel *MovementEntryWindow::addField(int row, int column, const QString &caption, QLineEdit *edit, const QString &name,
                                      int maxLength)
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
    if (maxLength > 0)
        edit->setMaxLength(maxLength);
    grid->addWidget(label, row, column);
    grid->addWidget(edit, row, column + 1);
    m_watch->add(edit, label);
    return label;
}

void MovementEntryWindow::addShortcut(QLineEdit *field, const QString &text, const QKeySequence &key,
                                      std::function<void()> handler)
{
    field->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *a = new QAction(text, field);
    a->setShortcut(key);
    a->setShortcutContext(Qt::WidgetShortcut);
    field->addAction(a);
    connect(a, &QAction::triggered, this, [handler = std::move(handler)] { handler(); });
}

void MovementEntryWindow::FormShow()
{
    const Session &s = session();
    // The transactions window, when it exists and the user may open it.
    BotTransaccao->setVisible(transactionsFormAllowed());
    const RightsFlags rights =
        ReadAcessosUtil(QStringLiteral("Processamentos"), QStringLiteral("Recolha de Movimentos"),
                        {QStringLiteral("ACEDER"), QStringLiteral("INSERIR"), QStringLiteral("ELIMINAR"),
                         QStringLiteral("IMPRIMIR"), QStringLiteral("IMPORTAR")});
    BotDelete->setVisible(rights.value(QStringLiteral("ELIMINAR")) == QLatin1String("S"));
    BotExcel->setVisible(rights.value(QStringLiteral("IMPORTAR")) == QLatin1String("S"));
    m_insert = rights.value(QStringLiteral("INSERIR"));
    m_estabel.reset();
    try {
        const std::optional<YearParameters> p = readYearParameters(m_company, s.AnoTrabalho);
        if (!p)
            return parGerMissing(this);
        m_openMonth = p->ultMes;
        m_pathFoto = yearPhotoFolder(m_company, s.AnoTrabalho).toString();
    } catch (const Error &e) {
        Messages::error(e.message());
        QTimer::singleShot(0, this, &QDialog::reject);
        return;
    }
    setValueFieldsEnabled(false);
    Edit_MapCxaDias->setEnabled(false);
    Edit_SubAlim->setEnabled(false);
    BotDelete->setEnabled(false);
    BotExcel->setEnabled(false); // until the date field has the focus
    Edit_DataProc->setText(s.DataProc.date().toString(kDateFormat));
    m_watch->setActive(true);
    Edit_DataProc->setFocus(Qt::OtherFocusReason);
}

void MovementEntryWindow::closeEvent(QCloseEvent *e)
{
    m_watch->setActive(false);
    SystemForm::closeEvent(e);
}

void MovementEntryWindow::setStatus(const QString &text) { StatusPanel0->setText(text); }

void MovementEntryWindow::fieldEntered(QLineEdit *field)
{
    if (field == Edit_DataProc) {
        setStatus(kHintDate);
        BotExcel->setEnabled(true);
        Foto->clear();
    } else if (field == Edit_Codigo) {
        setStatus(kHintEmployee);
        LabelTrsDes->clear();
        LabelTipo->clear();
        LabelcalculoDes->clear();
        BotDelete->setEnabled(false);
    } else if (field == Edit_TrsNro) {
        setStatus(kHintTransaction);
        LabelTrsDes->clear();
        LabelTipo->clear();
        LabelcalculoDes->clear();
        BotDelete->setEnabled(false);
        setValueFieldsEnabled(false);
    } else if (field == Edit_MapCxaDias) {
        setStatus(kHintMapCxa);
    } else if (field != Edit_Confirma) {
        setStatus(kHintValue);
    }
}

void MovementEntryWindow::fieldLeft(QLineEdit *field)
{
    if (field == Edit_DataProc) {
        BotExcel->setEnabled(false);
        return dateLeft();
    }
    if (field == Edit_Codigo)
        return employeeLeft();
    if (field == Edit_TrsNro) {
        transactionLeft();
        setStatus(QString());
        return;
    }
    if (field == Edit_Ano) {
        setStatus(QString());
        return yearLeft();
    }
    if (field == Edit_Confirma)
        return confirmLeft();
    setStatus(QString());
    valueLeft(field);
}

std::optional<double> MovementEntryWindow::number(QLineEdit *field)
{
    const QString t = field->text().trimmed();
    if (t.isEmpty())
        return 0.0;
    return NumberText::toNumber(t);
}

MovementKey MovementEntryWindow::currentKey() const
{
    return MovementKey{m_date, m_employee ? m_employee->estabel : 0, m_employee ? m_employee->codigo : 0,
                       m_trans ? m_trans->codigo : 0};
}

void MovementEntryWindow::dateLeft()
{
    const QDate d = DateText::toDate(Edit_DataProc->text()).value_or(QDate());
    const QString refused = checkProcessingDate(d, session().AnoTrabalho, m_openMonth);
    if (!refused.isEmpty())
        return m_watch->refuse(Edit_DataProc, refused);
    if (d != m_date) {
        m_date = d;
        reloadMovements();
    }
}

void MovementEntryWindow::employeeLeft()
{
    const QString t = Edit_Codigo->text().trimmed();
    if (t.isEmpty())
        return m_watch->refocus(Edit_DataProc);
    const std::optional<qint64> n = NumberText::toWhole(t);
    if (!n || *n <= 0 || *n > std::numeric_limits<int>::max())
        return m_watch->refuse(Edit_Codigo, QStringLiteral("Código de Funcionário Inválido !!!"));
    if (!ShowFunc(static_cast<int>(*n)))
        m_watch->refocus(Edit_Codigo);
}

bool MovementEntryWindow::ShowFunc(int codigo)
{
    EmployeeInfo e;
    const QString refused = checkEmployee(m_company, m_estabel, codigo, &e);
    m_employee.reset();
    if (refused.isEmpty() || e.codigo != 0)
        LabelNome->setText(e.nome);
    if (!refused.isEmpty()) {
        Messages::error(refused);
        reloadMovements();
        return false;
    }
    m_employee = e;
    Edit_Estabel->setText(QString::number(e.estabel));
    showEmployeePhoto(Foto, m_pathFoto, e.nomeFoto);
    reloadMovements();
    Edit_Ano->setText(session().AnoTrabalho);
    return true;
}

void MovementEntryWindow::setValueFieldsEnabled(bool on)
{
    for (QLineEdit *f : {Edit_Horas, Edit_Dias, Edit_Perc, Edit_Qtd, Edit_Valor})
        f->setEnabled(on);
}

void MovementEntryWindow::CleanFields()
{
    for (QLineEdit *f : {Edit_MapCxaDias, Edit_SubAlim, Edit_Horas, Edit_Dias, Edit_Perc, Edit_Qtd, Edit_Valor})
        f->clear();
    Edit_Confirma->setText(QStringLiteral("S"));
}

void MovementEntryWindow::transactionLeft()
{
    const QString t = Edit_TrsNro->text().trimmed();
    if (t.isEmpty())
        return m_watch->refocus(Edit_Codigo);
    if (!m_employee)
        return m_watch->refocus(Edit_Codigo);
    const std::optional<qint64> n = NumberText::toWhole(t);
    if (!n || *n <= 0 || *n > 32767)
        return m_watch->refuse(Edit_TrsNro, QStringLiteral("Código de Transacção Inválido !!!"));
    CleanFields();
    m_located = false;
    m_trans = readTransaction(m_company, static_cast<int>(*n));
    if (!m_trans)
        return m_watch->refuse(Edit_TrsNro, QStringLiteral("Transaccao Inexistente !!!"));
    LabelTrsDes->setText(m_trans->descred);
    if (m_trans->valFixo != 0)
        Edit_Valor->setText(plain(m_trans->valFixo));
    LabelTipo->setText(typeWord(m_trans->tipo));
    const CalcCode *code = calcCode(m_trans->calculo);
    LabelcalculoDes->setText(code ? code->caption : QString());

    const MovementKey key = currentKey();
    const std::optional<MovementRow> m = readMovement(m_company, key);
    if (m) {
        m_located = true;
        m_locatedKey = key;
        BotDelete->setEnabled(true);
        Edit_MapCxaDias->setText(QString::number(m->mapCxaDias));
        Edit_SubAlim->setText(QString::number(m->subAlim));
        Edit_Horas->setText(plain(m->horas));
        Edit_Dias->setText(plain(m->dias));
        Edit_Perc->setText(plain(m->perc));
        Edit_Qtd->setText(plain(m->qtd));
        Edit_Valor->setText(plain(m->valor));
        Edit_Ano->setText(m->ano);
        for (int r = 0; r < DbGrid1->rowCount(); ++r) {
            if (DbGrid1->item(r, 3) && DbGrid1->item(r, 3)->text() == QString::number(key.trsnro))
                DbGrid1->setCurrentCell(r, 0);
        }
        if (m->processed()) {
            m_trans.reset();
            return m_watch->refuse(Edit_TrsNro, kMsgNaoPodeAlterar);
        }
    } else {
        Edit_Ano->setText(session().AnoTrabalho);
    }

    if (m_trans->detDias == QLatin1String("S")) {
        // The weekly hours and days as they are now.
        if (std::optional<EmployeeInfo> now = readEmployee(m_company, m_employee->estabel, m_employee->codigo))
            m_employee = *now;
        const double perDay = hoursPerDay(*m_employee);
        if (perDay == 0) {
            Messages::error(QStringLiteral("Nº de Horas Diárias Errado"));
            return;
        }
        DaySums sums;
        if (m_dayRegister) {
            sums = m_dayRegister(key, *m_trans, *m_employee, perDay);
        } else {
            AnomalyCalendarWindow reg(m_company, key, *m_trans, *m_employee, perDay, session().AnoTrabalho, m_pathFoto,
                                      this);
            reg.exec();
            sums = reg.sums();
        }
        reloadDays();
        if (sums.horas != 0)
            Edit_Horas->setText(plain(sums.horas));
        if (sums.dias != 0)
            Edit_Dias->setText(plain(sums.dias));
        if (sums.perc != 0)
            Edit_Perc->setText(plain(sums.perc));
        if (sums.qtd != 0)
            Edit_Qtd->setText(plain(sums.qtd));
    }
}

void MovementEntryWindow::yearLeft()
{
    if (!m_trans)
        return m_watch->refocus(Edit_TrsNro);
    if (Edit_Ano->text().trimmed().isEmpty()) {
        Messages::beep();
        return m_watch->refocus(Edit_TrsNro);
    }
    PutFieldsOnOff();
}

void MovementEntryWindow::PutFieldsOnOff()
{
    const CalcCode *code = calcCode(m_trans->calculo);
    if (code) {
        Edit_Horas->setEnabled(code->horas);
        Edit_Dias->setEnabled(code->dias);
        Edit_Perc->setEnabled(code->perc);
        Edit_Qtd->setEnabled(code->qtd);
        Edit_Valor->setEnabled(code->valor);
    }
    const QString natRem = m_trans->natRem;
    Edit_MapCxaDias->setEnabled(natRem == QLatin1String("P") || natRem == QLatin1String("0")
                                || natRem == QLatin1String("2"));
    Edit_SubAlim->setEnabled(m_trans->subAlim == QLatin1String("S"));
    QLineEdit *first = nullptr;
    for (QLineEdit *f : {Edit_MapCxaDias, Edit_SubAlim, Edit_Horas, Edit_Dias, Edit_Perc, Edit_Qtd, Edit_Valor}) {
        if (f->isEnabled()) {
            first = f;
            break;
        }
    }
    m_watch->refocus(first ? first : Edit_Confirma);
}

QLineEdit *MovementEntryWindow::firstEnabledValueField() const
{
    for (QLineEdit *f : {Edit_Horas, Edit_Dias, Edit_Perc, Edit_Qtd, Edit_Valor})
        if (f->isEnabled())
            return f;
    return Edit_Confirma;
}

void MovementEntryWindow::valueLeft(QLineEdit *field)
{
    if (!m_trans)
        return;
    const QString t = field->text().trimmed();
    const bool mayBeEmpty = field == Edit_Perc || field == Edit_MapCxaDias || field == Edit_SubAlim;
    if (t.isEmpty()) {
        if (mayBeEmpty)
            return;
        Messages::beep();
        return m_watch->refocus(Edit_TrsNro);
    }
    const bool whole = field == Edit_MapCxaDias || field == Edit_SubAlim;
    const bool ok = whole ? NumberText::toWhole(t).has_value() : NumberText::toNumber(t).has_value();
    if (!ok)
        m_watch->refuse(field, QStringLiteral("'%1' não é um número válido").arg(t));
}

void MovementEntryWindow::confirmLeft()
{
    const QString t = Edit_Confirma->text().trimmed();
    if (t == QLatin1String("N"))
        return m_watch->refocus(firstEnabledValueField());
    if (t != QLatin1String("S")) {
        Messages::beep();
        return m_watch->refocus(Edit_Confirma);
    }
    GravaFields();
}

void MovementEntryWindow::GravaFields()
{
    if (!m_trans || !m_employee)
        return m_watch->refocus(Edit_TrsNro);
    if (m_insert != QLatin1String("S"))
        return m_watch->refuse(Edit_TrsNro, QStringLiteral("Sem permissão para gravar movimentos"));
    EntryValues v;
    v.ano = Edit_Ano->text().trimmed();
    // Every field counts, enabled or not: a fixed value or a sum shown in a disabled field is stored too.
    const std::optional<qint64> mapCxa = Edit_MapCxaDias->text().trimmed().isEmpty()
                                             ? std::optional<qint64>(0)
                                             : NumberText::toWhole(Edit_MapCxaDias->text());
    const std::optional<qint64> subAlim =
        Edit_SubAlim->text().trimmed().isEmpty() ? std::optional<qint64>(0) : NumberText::toWhole(Edit_SubAlim->text());
    if (!mapCxa || !subAlim || *mapCxa > std::numeric_limits<int>::max() || *mapCxa < std::numeric_limits<int>::min()
        || *subAlim > std::numeric_limits<int>::max() || *subAlim < std::numeric_limits<int>::min())
        return m_watch->refuse(Edit_Confirma, QStringLiteral("Os dias têm de ser números inteiros"));
    v.mapCxaDias = static_cast<int>(*mapCxa);
    v.subAlim = static_cast<int>(*subAlim);
    struct Target
    {
        QLineEdit *field;
        double *value;
    };
    for (const Target &t : {Target{Edit_Horas, &v.horas}, Target{Edit_Dias, &v.dias}, Target{Edit_Perc, &v.perc},
                            Target{Edit_Qtd, &v.qtd}, Target{Edit_Valor, &v.valor}}) {
        const std::optional<double> n = number(t.field);
        if (!n)
            return m_watch->refuse(t.field->isEnabled() ? t.field : Edit_Confirma,
                                   QStringLiteral("'%1' não é um número válido").arg(t.field->text().trimmed()));
        *t.value = *n;
    }
    try {
        storeEntry(m_company, currentKey(), v, session().AnoTrabalho);
    } catch (const Error &e) {
        return m_watch->refuse(Edit_TrsNro, e.message());
    }
    const int trsnro = currentKey().trsnro;
    reloadMovements();
    for (int r = 0; r < DbGrid1->rowCount(); ++r) {
        if (DbGrid1->item(r, 3) && DbGrid1->item(r, 3)->text() == QString::number(trsnro))
            DbGrid1->setCurrentCell(r, 0);
    }
    CleanFields();
    Edit_TrsNro->clear();
    m_trans.reset();
    m_located = false;
    m_watch->refocus(Edit_TrsNro);
}

void MovementEntryWindow::BotDeleteClick()
{
    // A processed movement is located too (the transaction is then let go), so that the
    // clerk hears why it stays.
    if (!m_located || !m_employee)
        return;
    const MovementKey key = m_locatedKey;
    const std::optional<MovementRow> m = readMovement(m_company, key);
    if (m && m->processed())
        return m_watch->refuse(Edit_TrsNro, kMsgNaoPodeEliminar);
    if (!Messages::confirm(QStringLiteral("ELIMINAÇÃO !!! Confirma ?")))
        return;
    try {
        deleteMovement(m_company, key);
    } catch (const Error &e) {
        return m_watch->refuse(Edit_TrsNro, e.message());
    }
    reloadMovements();
    CleanFields();
    Edit_TrsNro->clear();
    Edit_Ano->setText(session().AnoTrabalho);
    m_trans.reset();
    m_located = false;
    BotDelete->setEnabled(false);
    Edit_TrsNro->setEnabled(true);
    m_watch->refocus(Edit_TrsNro);
}

void MovementEntryWindow::ProcCancelarClick()
{
    CleanFields();
    Edit_TrsNro->clear();
    m_trans.reset();
    m_located = false;
    // Back to the transaction without the checks of the field being left.
    m_watch->focus(Edit_TrsNro);
}

void MovementEntryWindow::clearEmployee()
{
    m_employee.reset();
    m_trans.reset();
    m_located = false;
    Edit_Codigo->clear();
    LabelNome->clear();
    Foto->clear();
}

void MovementEntryWindow::AlteraodeFuncionrio1Click()
{
    clearEmployee();
    Edit_TrsNro->clear();
    CleanFields();
    reloadMovements();
    m_watch->focus(Edit_Codigo);
}

void MovementEntryWindow::AlteraodeData1Click()
{
    clearEmployee();
    reloadMovements();
    m_watch->focus(Edit_DataProc);
}

void MovementEntryWindow::showEmployeeFromLookup(int estabel, int codigo)
{
    if (!readEmployee(m_company, estabel, codigo))
        return;
    m_estabel = estabel;
    Edit_Estabel->setText(QString::number(estabel));
    Edit_Codigo->setText(QString::number(codigo));
}

void MovementEntryWindow::ProcNumericaClick()
{
    LookupDialog d(QStringLiteral("Procurar ..."),
                   {QStringLiteral("Estabel.Nº"), QStringLiteral("Funcion.Nº"), QStringLiteral("Nome Funcionário"),
                    QStringLiteral("TF")},
                   activeEmployeeLookupRows(m_company, false), 1, this);
    d.exec();
    const int r = d.grid()->currentRow();
    if (r >= 0)
        showEmployeeFromLookup(d.grid()->item(r, 0)->text().toInt(), d.grid()->item(r, 1)->text().toInt());
}

void MovementEntryWindow::ProcuraAlfabticaClick()
{
    LookupDialog d(QStringLiteral("Procurar ..."),
                   {QStringLiteral("Nome Funcionário"), QStringLiteral("Estabel.Nº"), QStringLiteral("Funcion.Nº"),
                    QStringLiteral("TF")},
                   activeEmployeeLookupRows(m_company, true), 2, this);
    d.exec();
    const int r = d.grid()->currentRow();
    if (r >= 0)
        showEmployeeFromLookup(d.grid()->item(r, 1)->text().toInt(), d.grid()->item(r, 2)->text().toInt());
}

void MovementEntryWindow::OpenTrans(const QStringList &families)
{
    const QString key = LookupDialog::pick(
        this, QStringLiteral("Procurar ..."),
        {QStringLiteral("Trans.Nº"), QStringLiteral("Designação"), QStringLiteral("Tipo"), QStringLiteral("Cálculo")},
        transactionLookupRows(m_company, families), 0, Edit_TrsNro->text().trimmed());
    if (!key.isEmpty())
        Edit_TrsNro->setText(key);
}

void MovementEntryWindow::reloadMovements()
{
    QList<QStringList> rows;
    if (m_employee && m_date.isValid()) {
        for (const MovementRow &m : employeeMovements(m_company, m_date, m_employee->estabel, m_employee->codigo))
            rows << QStringList{Format::date(m.key.date),
                                QString::number(m.key.estabel),
                                QString::number(m.key.codigo),
                                QString::number(m.key.trsnro),
                                m.descred,
                                QString::number(m.calculo),
                                m.tipo,
                                QString::number(m.subAlim),
                                m.caixa,
                                m.irs,
                                m.sindicato,
                                plain(m.horas),
                                plain(m.dias),
                                plain(m.perc),
                                plain(m.qtd),
                                Format::money(m.valor),
                                m.tipMov};
    }
    fillGrid(DbGrid1, rows);
    reloadDays();
}

void MovementEntryWindow::reloadDays()
{
    QList<QStringList> rows;
    const int r = DbGrid1->currentRow();
    if (m_employee && r >= 0 && DbGrid1->item(r, 3)) {
        const MovementKey key{m_date, m_employee->estabel, m_employee->codigo, DbGrid1->item(r, 3)->text().toInt()};
        for (const DayRow &d : dayRows(m_company, key))
            rows << QStringList{QString::number(d.dia), d.descred, plain(d.horas), plain(d.perc), plain(d.qtd)};
    }
    fillGrid(DbGrid2, rows);
}

void MovementEntryWindow::BotDataClick() { Edit_DataProc->setText(session().DataProc.date().toString(kDateFormat)); }

void MovementEntryWindow::BitTerminarClick() { close(); }

void MovementEntryWindow::BotTransaccaoClick()
{
    if (transactionsFormAllowed())
        CommandRegistry::instance().run(QStringLiteral("TAB019"), this);
}

void MovementEntryWindow::BotExcelClick()
{
    if (!BotExcel->isVisible())
        return;
    const Session &s = session();
    ImportRequest rq;
    rq.date = DateText::toDate(Edit_DataProc->text()).value_or(QDate());
    rq.workingYear = s.AnoTrabalho;
    rq.openMonth = m_openMonth;
    rq.user = s.UtilActual;
    MovementImportWindow w(m_company, rq, this);
    w.exec();
    reloadMovements();
}

namespace payroll {

void registerMovementCommands()
{
    addFormCommand(QStringLiteral("PROC001"),
                   [](QWidget *o) -> QDialog * { return new MovementEntryWindow(*DTDATABASE().SALARIOS, o); });
}

} // namespace payroll

} // namespace zz
