#include "employees/ui/SalaryChangeWindow.h"
#include "employees/store/EmployeeLookupsStore.h"

#include "data/DataModules.h"
#include "data/Database.h"
#include "data/ui/DatasetModel.h"
#include "data/ReadParGer.h"
#include "data/Session.h"
#include "data/UnitDtDatabase.h"
#include "data/UnitDtTabelas.h"
#include "platform/Amount.h"
#include "platform/Error.h"
#include "platform/Format.h"
#include "platform/Messages.h"
#include "platform/NumberText.h"
#include "shell/core/CommandRegistry.h"
#include "shell/ui/EmployeeInfoPanel.h"
#include "shell/ui/EmployeePhoto.h"
#include "shell/ui/LookupDialog.h"
#include "shell/jobs/Rights.h"
#include "shell/ui/TypedInputs.h"

#include <QAction>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace zz {

namespace {
Database &company() { return *DTDATABASE().SALARIOS; }

// The typed number; a text that is none, or an empty input, is refused with a message.
std::optional<int> whole(QLineEdit *e)
{
    auto *input = static_cast<NumberInput *>(e);
    const QString why = input->isBlank() ? employees::kMsgCodigoFuncInvalido : input->refusal();
    if (!why.isEmpty()) {
        Messages::error(why);
        return std::nullopt;
    }
    return static_cast<int>(*input->number());
}
} // namespace

SalaryChangeWindow::SalaryChangeWindow(QWidget *owner) : SystemForm(owner)
{
    setObjectName(QStringLiteral("TSALF036"));
    setWindowTitle(QStringLiteral("Alteração de Remunerações"));
    noticeSender = employees::defaultSalaryNoticeSender();
    auto *outer = new QHBoxLayout(body());
    auto *left = new QVBoxLayout;
    outer->addLayout(left, 3);

    auto *sel = new QGridLayout;
    left->addLayout(sel);
    const auto input = [this, sel](QLineEdit *&e, const char *name, const char *caption, int row, int col) {
        sel->addWidget(new QLabel(QString::fromUtf8(caption), body()), row, col);
        e = new NumberInput(body(), 0, 99999999);
        e->setObjectName(QString::fromLatin1(name));
        sel->addWidget(e, row, col + 1);
    };
    input(Edit_Estabel1, "Edit_Estabel1", "Do Estabel. Nº : ", 0, 0);
    input(Edit_Estabel2, "Edit_Estabel2", "Ao Estabel. Nº : ", 0, 2);
    input(Edit_Codigo1, "Edit_Codigo1", "Do Func.Nº : ", 1, 0);
    input(Edit_Codigo2, "Edit_Codigo2", "Ao Func.Nº : ", 1, 2);
    input(Edit_Categoria, "Edit_Categoria", "Categoria : ", 2, 0);
    LabelCategoria = new QLabel(body());
    LabelCategoria->setObjectName(QStringLiteral("LabelCategoria"));
    sel->addWidget(LabelCategoria, 2, 2, 1, 2);
    for (QLineEdit *e : {Edit_Estabel1, Edit_Estabel2, Edit_Categoria})
        e->setToolTip(QStringLiteral("«INSERT» Procurar"));
    for (QLineEdit *e : {Edit_Codigo1, Edit_Codigo2})
        e->setToolTip(QStringLiteral("«INSERT» Busca Numérica, «CTRL+INSERT» Busca Alfabética"));
    addLookup(Edit_Estabel1, QKeySequence(Qt::Key_Insert), [this] { ProcEstabelClick(Edit_Estabel1); });
    addLookup(Edit_Estabel2, QKeySequence(Qt::Key_Insert), [this] { ProcEstabelClick(Edit_Estabel2); });
    addLookup(Edit_Codigo1, QKeySequence(Qt::Key_Insert), [this] { ProcuraNumericaClick(Edit_Codigo1); });
    addLookup(Edit_Codigo1, QKeySequence(Qt::CTRL | Qt::Key_Insert), [this] { ProcuraAlfabeticaClick(Edit_Codigo1); });
    addLookup(Edit_Codigo2, QKeySequence(Qt::Key_Insert), [this] { ProcuraNumericaClick(Edit_Codigo2); });
    addLookup(Edit_Codigo2, QKeySequence(Qt::CTRL | Qt::Key_Insert), [this] { ProcuraAlfabeticaClick(Edit_Codigo2); });
    addLookup(Edit_Categoria, QKeySequence(Qt::Key_Insert), [this] { ProcCategoriaClick(); });
    onExit(Edit_Estabel1, [this] { Edit_Estabel1Exit(); });
    onExit(Edit_Estabel2, [this] { Edit_Estabel2Exit(); });
    onExit(Edit_Codigo1, [this] { Edit_Codigo1Exit(); });
    onExit(Edit_Codigo2, [this] { Edit_Codigo2Exit(); });
    onExit(Edit_Categoria, [this] { Edit_CategoriaExit(); });

    DBGrid1 = new QTableView(body());
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->verticalHeader()->hide();
    m_simula.setDatabase(&company());
    m_simula.setSql(employees::salarySimulationSql());
    auto *model = new DatasetModel(m_simula, DBGrid1);
    const std::pair<const char *, const char *> cols[] = {{"ESTABEL", "Est.Nº"},
                                                          {"CODIGO", "Código"},
                                                          {"NOME", "Nome do Funcionário"},
                                                          {"TIPOFUNC", "TP"},
                                                          {"VALOR", "Venc.Base"}};
    QStringList names;
    for (const auto &[f, label] : cols) {
        names << QString::fromLatin1(f);
        m_simula.setDisplayLabel(QString::fromLatin1(f), QString::fromUtf8(label));
    }
    model->setColumns(names);
    model->bindView(DBGrid1);
    connect(&m_simula, &Dataset::currentChanged, this, [this] { Edit_FuncNroChange(); });
    onEnter(DBGrid1, [this] { statusBar()->clearMessage(); });
    left->addWidget(DBGrid1, 1);

    auto *raise = new QGridLayout;
    left->addLayout(raise);
    raise->addWidget(new QLabel(QStringLiteral("Aumentar em (%) : "), body()), 0, 0);
    Edit_Perc = new QLineEdit(body());
    Edit_Perc->setObjectName(QStringLiteral("Edit_Perc"));
    raise->addWidget(Edit_Perc, 0, 1);
    raise->addWidget(new QLabel(QStringLiteral("Aumentar em (€) : "), body()), 1, 0);
    Edit_Valor = new QLineEdit(body());
    Edit_Valor->setObjectName(QStringLiteral("Edit_Valor"));
    raise->addWidget(Edit_Valor, 1, 1);

    const auto totals = [this](QVBoxLayout *into, const char *title, QLabel *&m, QLabel *&a, QLabel *&x) {
        auto *box = new QGroupBox(QString::fromUtf8(title), body());
        auto *g = new QGridLayout(box);
        int row = 0;
        for (auto [caption, label] :
             {std::pair<const char *, QLabel **>{"Mensal : ", &m}, {"Anual : ", &a}, {"x 14 / 11 : ", &x}}) {
            g->addWidget(new QLabel(QString::fromUtf8(caption), box), row, 0);
            *label = new QLabel(box);
            (*label)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            g->addWidget(*label, row++, 1);
        }
        into->addWidget(box);
    };
    auto *right = new QVBoxLayout;
    outer->addLayout(right, 2);
    Foto = new QLabel(body());
    Foto->setObjectName(QStringLiteral("Foto"));
    Foto->setFixedSize(120, 140);
    Foto->setFrameStyle(QFrame::Box);
    right->addWidget(Foto, 0, Qt::AlignHCenter);
    Informacao = new EmployeeInfoPanel(body());
    right->addWidget(Informacao);
    totals(right, "Total Seleccão (€ur)", TotMensal, TotAnual, Tot14);
    totals(right, "Ordenado Base (€ur)", FuncMensal, FuncAnual, Func14);

    auto *buttons = new QHBoxLayout;
    left->addLayout(buttons);
    const auto button = [this, buttons](QPushButton *&b, const char *text, const char *name, const char *hint) {
        b = new QPushButton(QString::fromUtf8(text), body());
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(QString::fromUtf8(hint));
        b->setFocusPolicy(Qt::NoFocus);
        buttons->addWidget(b);
    };
    button(BotSimular, "&Simular", "BotSimular", "Simular Novo Vencimento");
    button(BotGravar, "&Gravar", "BotGravar", "Gravar o Novo Vencimento");
    button(BotAnular, "&Anular", "BotAnular", "Anular Simulação");
    buttons->addStretch(1);
    button(BitTerminar, "&Terminar", "BitTerminar", "");
    connect(BotSimular, &QPushButton::clicked, this, &SalaryChangeWindow::BotSimularClick);
    connect(BotGravar, &QPushButton::clicked, this, &SalaryChangeWindow::BotGravarClick);
    connect(BotAnular, &QPushButton::clicked, this, &SalaryChangeWindow::BotAnularClick);
    connect(BitTerminar, &QPushButton::clicked, this, &QDialog::close);
}

SalaryChangeWindow::~SalaryChangeWindow() = default;

void SalaryChangeWindow::addLookup(QLineEdit *e, const QKeySequence &key, std::function<void()> f)
{
    connect(addFieldAction(e, QStringLiteral("Procurar"), key), &QAction::triggered, this, std::move(f));
}

void SalaryChangeWindow::readRights()
{
    const RightsFlags r = ReadAcessosUtil(QStringLiteral("Funcionarios"), QStringLiteral("Alteracao de Remuneracoes"),
                                          {QStringLiteral("INSERIR")});
    BotGravar->setEnabled(r.value(QStringLiteral("INSERIR")) == QLatin1String("S"));
}

void SalaryChangeWindow::FormShow()
{
    m_ready = false;
    readRights();
    Foto->clear();
    Informacao->clear();
    LabelCategoria->clear();
    Edit_Categoria->clear();
    m_sel.categoria = 0;
    try {
        if (!requireParGer(this))
            return;
        Dataset &parger = DTTABELAS().PARGER;
        m_vencBase = parger.value(QStringLiteral("VENCBASE")).toInt();
        m_pathFoto = parger.value(QStringLiteral("PATHFOTO")).toString();
        if (m_vencBase == 0) {
            Messages::beep();
            Messages::show(employees::kMsgVencBaseNaoParametrizado);
            QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
            return;
        }
        TDTTABELAS &t = DTTABELAS();
        for (Dataset *ds : {&t.CATEGORIAS, &t.HABILITACOES, &t.PROFISSOES, &t.ESTABEL})
            if (!ds->isOpen())
                ds->open();
        const QVariant first = employees::firstEstablishment(company());
        const QVariant last = employees::lastEstablishment(company());
        m_sel.estabel1 = first.isNull() ? 1 : first.toInt();
        m_sel.estabel2 = last.isNull() ? 1 : last.toInt();
        m_sel.codigo1 = 1;
        m_sel.codigo2 = 99999999;
        Edit_Estabel1->setText(QString::number(m_sel.estabel1));
        Edit_Estabel2->setText(QString::number(m_sel.estabel2));
        Edit_Codigo1->setText(QString::number(m_sel.codigo1));
        Edit_Codigo2->setText(QString::number(m_sel.codigo2));
        m_ready = true;
        TipoOrdenacao();
    } catch (const Error &e) {
        Messages::error(e.message());
    }
}

void SalaryChangeWindow::FormActivate()
{
    readRights();
    if (!m_ready)
        return;
    Edit_FuncNroChange();
    refocus(Edit_Estabel1);
}

void SalaryChangeWindow::closeEvent(QCloseEvent *e)
{
    m_ready = false;
    m_simula.close();
    SystemForm::closeEvent(e);
}

void SalaryChangeWindow::refocus(QWidget *w)
{
    QTimer::singleShot(0, this, [this, w] {
        const bool was = m_busy;
        m_busy = true;
        w->setFocus(Qt::OtherFocusReason);
        if (auto *e = qobject_cast<QLineEdit *>(w))
            e->selectAll();
        m_busy = was;
    });
}

void SalaryChangeWindow::TipoOrdenacao()
{
    if (!m_ready)
        return;
    try {
        employees::buildSalarySimulation(company(), session().UtilActual, m_vencBase, m_sel);
        m_simula.setParam(QStringLiteral("WUtil"), session().UtilActual);
        m_simula.open();
    } catch (const Error &e) {
        Messages::error(e.message());
    }
    showTotals();
    Edit_FuncNroChange();
}

void SalaryChangeWindow::showTotals()
{
    employees::SalaryTotals all;
    employees::SalaryTotals one;
    try {
        all = employees::simulationTotals(company(), session().UtilActual);
    } catch (const Error &e) {
        Messages::error(e.message());
    }
    if (m_simula.isOpen() && !m_simula.isEmpty())
        one = employees::salaryTotals(Money::amountOf(m_simula.value(QStringLiteral("VALOR")).toDouble()));
    TotMensal->setText(Format::money(Money::toDouble(all.monthly)));
    TotAnual->setText(Format::money(Money::toDouble(all.annual)));
    Tot14->setText(Format::money(Money::toDouble(all.x14by11)));
    FuncMensal->setText(Format::money(Money::toDouble(one.monthly)));
    FuncAnual->setText(Format::money(Money::toDouble(one.annual)));
    Func14->setText(Format::money(Money::toDouble(one.x14by11)));
}

void SalaryChangeWindow::Edit_FuncNroChange()
{
    if (!m_simula.isOpen() || m_simula.isEmpty()) {
        Informacao->clear();
        Foto->clear();
        showTotals();
        return;
    }
    const int estabel = m_simula.value(QStringLiteral("ESTABEL")).toInt();
    const int codigo = m_simula.value(QStringLiteral("CODIGO")).toInt();
    try {
        Informacao->showInfo(readEmployeeInfo(company(), estabel, codigo, session().DataProc.date()));
        const QString nomeFoto = employees::employeePhotoName(company(), estabel, codigo).toString();
        showEmployeePhoto(Foto, m_pathFoto, nomeFoto);
    } catch (const Error &e) {
        Messages::error(e.message());
    }
    showTotals();
}

bool SalaryChangeWindow::Edit_Estabel1Exit()
{
    if (m_busy)
        return true;
    const std::optional<int> n = whole(Edit_Estabel1);
    if (!n) {
        refocus(Edit_Estabel1);
        return false;
    }
    if (*n == 0) {
        Messages::beep();
        Messages::show(employees::kMsgCodigoFuncInvalido);
        refocus(Edit_Estabel1);
        return false;
    }
    m_sel.estabel1 = *n;
    return true;
}

bool SalaryChangeWindow::Edit_Estabel2Exit()
{
    if (m_busy)
        return true;
    const std::optional<int> n = whole(Edit_Estabel2);
    if (!n) {
        refocus(Edit_Estabel1);
        return false;
    }
    if (*n < m_sel.estabel1) {
        Messages::beep();
        Messages::show(employees::kMsgCodigoFuncInvalido);
        refocus(Edit_Estabel2);
        return false;
    }
    m_sel.estabel2 = *n;
    TipoOrdenacao();
    return true;
}

bool SalaryChangeWindow::Edit_Codigo1Exit()
{
    if (m_busy)
        return true;
    const std::optional<int> n = whole(Edit_Codigo1);
    if (!n) {
        refocus(Edit_Estabel2);
        return false;
    }
    if (*n == 0) {
        Messages::beep();
        Messages::show(employees::kMsgCodigoFuncInvalido);
        refocus(Edit_Codigo1);
        return false;
    }
    m_sel.codigo1 = *n;
    return true;
}

bool SalaryChangeWindow::Edit_Codigo2Exit()
{
    if (m_busy)
        return true;
    const std::optional<int> n = whole(Edit_Codigo2);
    if (!n) {
        refocus(Edit_Codigo1);
        return false;
    }
    if (*n < m_sel.codigo1) {
        Messages::beep();
        Messages::show(employees::kMsgCodigoFuncInvalido);
        refocus(Edit_Codigo1);
        return false;
    }
    m_sel.codigo2 = *n;
    TipoOrdenacao();
    return true;
}

bool SalaryChangeWindow::Edit_CategoriaExit()
{
    if (m_busy)
        return true;
    if (Edit_Categoria->text().trimmed().isEmpty()) {
        m_sel.categoria = 0;
        LabelCategoria->clear();
        TipoOrdenacao();
        return true;
    }
    const std::optional<int> n = whole(Edit_Categoria);
    Dataset &cat = DTTABELAS().CATEGORIAS;
    if (!n || !cat.isOpen() || !cat.locate(QStringLiteral("CODIGO"), *n)) {
        refocus(Edit_Categoria);
        return false;
    }
    LabelCategoria->setText(cat.value(QStringLiteral("DESIGNACAO")).toString());
    m_sel.categoria = *n;
    TipoOrdenacao();
    return true;
}

void SalaryChangeWindow::ProcEstabelClick(QLineEdit *target)
{
    Dataset &e = DTTABELAS().ESTABEL;
    QList<QStringList> rows;
    for (int r = 0; r < e.recordCount(); ++r)
        rows << QStringList{e.text(r, e.fieldIndex(QStringLiteral("CODIGO"))),
                            e.text(r, e.fieldIndex(QStringLiteral("NOME")))};
    bool cancelled = false;
    const QString code =
        LookupDialog::pick(this, QStringLiteral("Localizar"), {QStringLiteral("Código"), QStringLiteral("Nome")}, rows,
                           0, target->text(), &cancelled);
    if (!cancelled && !code.isEmpty())
        target->setText(code);
}

void SalaryChangeWindow::ProcuraNumericaClick(QLineEdit *target)
{
    QList<QStringList> rows;
    try {
        QSqlQuery q = employees::employeesByCode(company(), false);
        while (q.next())
            rows << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
    } catch (const Error &e) {
        Messages::error(e.message());
        return;
    }
    bool cancelled = false;
    const QString code = LookupDialog::pick(
        this, QStringLiteral("Localizar"), {QStringLiteral("Código"), QStringLiteral("Nome"), QStringLiteral("Est.Nº")},
        rows, 0, target->text(), &cancelled);
    if (!cancelled && !code.isEmpty())
        target->setText(code);
}

void SalaryChangeWindow::ProcuraAlfabeticaClick(QLineEdit *target)
{
    QList<QStringList> rows;
    try {
        QSqlQuery q = employees::employeesByEstablishment(company(), true);
        while (q.next())
            rows << QStringList{q.value(2).toString(), q.value(1).toString(), q.value(0).toString()};
    } catch (const Error &e) {
        Messages::error(e.message());
        return;
    }
    bool cancelled = false;
    const QString code = LookupDialog::pick(
        this, QStringLiteral("Localizar"), {QStringLiteral("Nome"), QStringLiteral("Código"), QStringLiteral("Est.Nº")},
        rows, 1, target->text(), &cancelled);
    if (!cancelled && !code.isEmpty())
        target->setText(code);
}

void SalaryChangeWindow::ProcCategoriaClick()
{
    Dataset &c = DTTABELAS().CATEGORIAS;
    QList<QStringList> rows;
    for (int r = 0; r < c.recordCount(); ++r)
        rows << QStringList{c.text(r, c.fieldIndex(QStringLiteral("CODIGO"))),
                            c.text(r, c.fieldIndex(QStringLiteral("DESIGNACAO")))};
    bool cancelled = false;
    const QString code =
        LookupDialog::pick(this, QStringLiteral("Localizar"), {QStringLiteral("Código"), QStringLiteral("Designação")},
                           rows, 0, Edit_Categoria->text(), &cancelled);
    if (!cancelled && !code.isEmpty())
        Edit_Categoria->setText(code);
}

void SalaryChangeWindow::BotSimularClick()
{
    const auto read = [](QLineEdit *e, double *out) {
        const QString t = e->text().trimmed();
        if (t.isEmpty()) {
            *out = 0;
            return true;
        }
        const std::optional<double> n = NumberText::toNumber(t);
        if (!n) {
            Messages::error(QStringLiteral("'%1' não é um valor numérico válido").arg(t));
            return false;
        }
        *out = *n;
        return true;
    };
    double perc = 0, amount = 0;
    if (!read(Edit_Perc, &perc) || !read(Edit_Valor, &amount))
        return;
    try {
        if (!employees::simulateRaise(company(), session().UtilActual, perc, Money::amountOf(amount))) {
            Messages::beep();
            Messages::show(employees::kMsgIndiquePercValor);
            refocus(Edit_Perc);
            return;
        }
        const int row = m_simula.recNo();
        m_simula.open();
        if (row >= 0)
            m_simula.moveTo(std::min(row, m_simula.recordCount() - 1));
    } catch (const Error &e) {
        Messages::error(e.message());
    }
    showTotals();
}

void SalaryChangeWindow::BotGravarClick()
{
    if (!BotGravar->isEnabled() || !m_ready)
        return;
    if (!Messages::confirm(employees::kMsgConfirmaOrdenado))
        return;
    try {
        employees::saveSalaryChange(company(), session().UtilActual, m_vencBase, m_sel, noticeSender);
    } catch (const Error &e) {
        Messages::error(e.message());
        return;
    }
    try {
        m_simula.open();
    } catch (const Error &e) {
        Messages::error(e.message());
    }
    showTotals();
}

void SalaryChangeWindow::BotAnularClick()
{
    Informacao->clear();
    Foto->clear();
    try {
        employees::clearSalarySimulation(company(), session().UtilActual);
        m_simula.open();
    } catch (const Error &e) {
        Messages::error(e.message());
    }
    Edit_Perc->clear();
    Edit_Valor->clear();
    showTotals();
    refocus(Edit_Estabel1);
}

namespace employees {

void registerSalaryChangeCommand()
{
    CommandRegistry::instance().add(QStringLiteral("FUNC006"), [](QWidget *owner) {
        runCommandForms(owner, {}, [](QWidget *o) -> QDialog * { return new SalaryChangeWindow(o); });
    });
}

} // namespace employees

} // namespace zz
