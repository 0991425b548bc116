#include "employees/ui/HistoryPages.h"
#include "employees/store/EmployeeLookupsStore.h"

#include "data/DataModules.h"
#include "data/Database.h"
#include "data/ui/DatasetModel.h"
#include "data/UnitDtDatabase.h"
#include "data/UnitDtTabelas.h"
#include "employees/store/HistoryStore.h"
#include "employees/ui/EmployeeRegisterWindow.h"
#include "employees/ui/SalaryHistoryRebuildWindow.h"
#include "platform/Error.h"
#include "platform/Messages.h"
#include "platform/NumberText.h"
#include "shell/ui/SystemForm.h"
#include "shell/ui/LookupDialog.h"
#include "shell/ui/TypedInputs.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace zz::employees {

namespace {
bool flag(const EmployeeRegisterWindow &form, const char *right)
{
    return form.rights().value(QString::fromLatin1(right)) == QLatin1String("S");
}

QTableView *readOnlyGrid(QWidget *parent, const QString &name)
{
    auto *g = new QTableView(parent);
    g->setObjectName(name);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->hide();
    return g;
}

QVariant numberOrNull(const QString &text)
{
    const std::optional<double> n = NumberText::toNumber(text.trimmed());
    return n ? QVariant(*n) : QVariant();
}
} // namespace

// ---------------------------------------------------------------------------------------
// "Histórico"

HistoryPage::HistoryPage(EmployeeRegisterWindow &form) : m_form(form)
{
    m_widget = new QWidget;
    m_widget->setObjectName(QStringLiteral("PageHistorico"));
    auto *v = new QVBoxLayout(m_widget);
    v->addWidget(new QLabel(QStringLiteral("Histórico movimentos por funcionário"), m_widget));
    auto *h = new QHBoxLayout;
    v->addLayout(h, 1);
    auto *left = new QVBoxLayout;
    h->addLayout(left, 1);
    left->addWidget(new QLabel(QStringLiteral("Seleccione a Transação"), m_widget));
    GridTrans = readOnlyGrid(m_widget, QStringLiteral("GridTransHistorico"));
    left->addWidget(GridTrans, 1);
    Dataset &trans = DTTABELAS().TRANS;
    auto *tm = new DatasetModel(trans, GridTrans);
    tm->setColumns({QStringLiteral("CODIGO"), QStringLiteral("DESIGNACAO")});
    tm->bindView(GridTrans);
    QObject::connect(&trans, &Dataset::currentChanged, this, [this] {
        if (m_widget->isVisible())
            Edit_TrsNroChChange();
    });

    auto *right = new QVBoxLayout;
    h->addLayout(right, 1);
    DBGrid5 = readOnlyGrid(m_widget, QStringLiteral("DBGrid5"));
    DBGrid5->setToolTip(QStringLiteral("Click c/ o botão do lado direito do Rato para alterar Categoria"));
    m_history.setDatabase(&m_form.company());
    m_history.setSql(historySelect());
    bindDatasetColumns(m_history, DBGrid5, historyColumnTitles(), DBGrid5).release();
    DBGrid5->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *proc = new QAction(QStringLiteral("&Procurar"), DBGrid5);
    proc->setShortcut(QKeySequence(Qt::Key_Insert));
    proc->setShortcutContext(Qt::WidgetShortcut);
    DBGrid5->addAction(proc);
    QObject::connect(proc, &QAction::triggered, this, [this] { ProcCategoria1Click(); });
    right->addWidget(DBGrid5, 1);
    BotExcelHistorico = new QPushButton(QStringLiteral("Exportar para Excel"), m_widget);
    BotExcelHistorico->setObjectName(QStringLiteral("BotExcelHistorico"));
    BotExcelHistorico->setToolTip(QStringLiteral("Exportar para Excel, Histórico Funcionários"));
    BotExcelHistorico->setFocusPolicy(Qt::NoFocus);
    right->addWidget(BotExcelHistorico, 0, Qt::AlignLeft);
    QObject::connect(BotExcelHistorico, &QPushButton::clicked, this, [this] { BotExcelHistoricoClick(); });
    m_form.addPageControl(GridTrans);
    m_form.addPageControl(DBGrid5);

    BotImportarHistorico =
        m_form.addToolbarButton(QStringLiteral("Importar"), QStringLiteral("BotImportarHistorico"),
                                QStringLiteral("Importar Histórico de Vencimentos (todos os funcionários)"));
    QObject::connect(BotImportarHistorico, &QPushButton::clicked, this, [this] { BotImportarHistoricoClick(); });
    rightsChanged();
}

HistoryPage::~HistoryPage() = default;

void HistoryPage::rightsChanged() { BotImportarHistorico->setEnabled(flag(m_form, "IMPORTAR")); }

void HistoryPage::shown()
{
    // Each showing starts on the base salary.
    Dataset &trans = DTTABELAS().TRANS;
    try {
        if (!trans.isOpen())
            trans.open();
        if (trans.locate(QStringLiteral("CODIGO"), m_form.vencBase()))
            Edit_TrsNroChChange();
        else
            reopen();
    } catch (const Error &e) {
        Messages::error(e.message());
    }
}

void HistoryPage::recordChanged()
{
    if (m_widget->isVisible())
        reopen();
}

void HistoryPage::Edit_TrsNroChChange()
{
    Dataset &trans = DTTABELAS().TRANS;
    m_trsNro = trans.isOpen() && !trans.isEmpty() ? trans.value(QStringLiteral("CODIGO")).toInt() : 0;
    reopen();
}

void HistoryPage::reopen()
{
    Dataset &f = m_form.func();
    m_history.close();
    if (!f.isOpen() || f.isEmpty() || m_form.inserting())
        return;
    m_history.setParam(QStringLiteral("WEstabel"), f.value(QStringLiteral("ESTABEL")));
    m_history.setParam(QStringLiteral("WCodigo"), f.value(QStringLiteral("CODIGO")));
    m_history.setParam(QStringLiteral("WTrsNro"), m_trsNro);
    try {
        m_history.open();
    } catch (const Error &e) {
        Messages::error(e.message());
    }
}

void HistoryPage::ProcCategoria1Click()
{
    if (!m_history.isOpen() || m_history.isEmpty())
        return;
    Dataset &cat = DTTABELAS().CATEGORIAS;
    try {
        if (!cat.isOpen())
            cat.open();
    } catch (const Error &e) {
        Messages::error(e.message());
        return;
    }
    QList<QStringList> rows;
    const int c = cat.fieldIndex(QStringLiteral("CODIGO"));
    const int n = cat.fieldIndex(QStringLiteral("CATEGORIA"));
    const int d = cat.fieldIndex(QStringLiteral("DESIGNACAO"));
    for (int r = 0; r < cat.recordCount(); ++r)
        rows << QStringList{cat.text(r, c), n >= 0 ? cat.text(r, n) : QString(), cat.text(r, d)};
    bool cancelled = false;
    const QString code =
        LookupDialog::pick(m_widget, QStringLiteral("Localizar"),
                           {QStringLiteral("Código"), QStringLiteral("Categoria"), QStringLiteral("Designação")}, rows,
                           0, m_history.value(QStringLiteral("CATEGORIA")).toString(), &cancelled);
    // Only a confirmed choice is written; Escape changes nothing.
    const std::optional<qint64> categoria = NumberText::toWhole(code);
    if (cancelled || !categoria)
        return;
    try {
        changeHistoryCategory(m_form.company(), m_history.value(QStringLiteral("ESTABEL")).toInt(),
                              m_history.value(QStringLiteral("CODIGO")).toInt(),
                              m_history.value(QStringLiteral("ANO")).toInt(), static_cast<int>(*categoria));
    } catch (const Error &e) {
        Messages::error(e.message());
        return;
    }
    reopen();
}

void HistoryPage::BotExcelHistoricoClick()
{
    if (!m_history.isOpen())
        return;
    m_form.StatusPanel0->setText(kMsgExportacaoEmCurso);
    m_form.StatusPanel0->repaint();
    try {
        exportHistory(m_history);
    } catch (const Error &e) {
        Messages::error(e.message());
    }
    m_form.StatusPanel0->clear();
}

void HistoryPage::BotImportarHistoricoClick()
{
    if (!flag(m_form, "IMPORTAR") || m_form.inserting())
        return;
    SalaryHistoryRebuildWindow dialog(&m_form);
    dialog.rebuilt = [this] { reopen(); };
    dialog.exec();
}

// ---------------------------------------------------------------------------------------
// "Ações Formação"

TrainingPage::TrainingPage(EmployeeRegisterWindow &form) : m_form(form)
{
    m_widget = new QWidget;
    m_widget->setObjectName(QStringLiteral("PageFormacao"));
    auto *v = new QVBoxLayout(m_widget);
    DBGridFormacao = readOnlyGrid(m_widget, QStringLiteral("DBGridFormacao"));
    m_actions.setDatabase(&m_form.company());
    m_actions.setSql(trainingActionsSql());
    auto *model = new DatasetModel(m_actions, DBGridFormacao);
    const std::pair<const char *, const char *> columns[] = {{"NOMEACCAO", "Nome da Acção"},
                                                             {"TEMPO", "Duração (Hrs)"},
                                                             {"ENTIDADE_FORM", "Entidade Formadora"},
                                                             {"MES", "Mês"},
                                                             {"ANO", "Ano"},
                                                             {"CLASSIF", "Class.(%)"},
                                                             {"OBSERV", "Observações"}};
    QStringList names;
    for (const auto &[field, label] : columns) {
        names << QString::fromLatin1(field);
        m_actions.setDisplayLabel(QString::fromLatin1(field), QString::fromUtf8(label));
    }
    model->setColumns(names);
    model->bindView(DBGridFormacao);
    QObject::connect(&m_actions, &Dataset::currentChanged, this, [this] {
        if (m_mode == Mode::None)
            showSelected();
    });
    v->addWidget(DBGridFormacao, 1);
    m_form.addPageControl(DBGridFormacao);

    auto *g = new QGridLayout;
    v->addLayout(g);
    // A whole number up to `high` when it is not zero, a text otherwise.
    const auto input = [this, g](QLineEdit *&e, const char *name, const char *caption, int row, int col, int length,
                                 int high = 0) {
        g->addWidget(new QLabel(QString::fromUtf8(caption), m_widget), row, col);
        e = high > 0 ? new NumberInput(m_widget, 0, high) : new QLineEdit(m_widget);
        e->setObjectName(QString::fromLatin1(name));
        if (length > 0)
            e->setMaxLength(length);
        g->addWidget(e, row, col + 1);
        m_form.addPageControl(e);
    };
    input(Edit_NomeAccao, "Edit_NomeAccao", "Nome da Ação", 0, 0, 30);
    input(Edit_Tempo, "Edit_Tempo", "Duração (Hrs)", 1, 0, 0, 32767);
    input(Edit_Entidade, "Edit_Entidade", "Entidade Formadora", 2, 0, 30);
    input(Edit_Mes, "Edit_Mes", "Mês", 3, 0, 2);
    input(Edit_Ano, "Edit_AnoFormacao", "Ano", 0, 2, 4, 9999);
    input(Edit_Classif, "Edit_Classif", "% Classificação", 1, 2, 0, 999);
    input(Edit_Observ, "Edit_Observ", "Observações", 2, 2, 30);
    input(Edit_Confirma, "Edit_Confirma", "Confirma?", 3, 2, 1);
    for (QLineEdit *e : {Edit_Tempo, Edit_Ano, Edit_Classif})
        onExit(e, [this, e] {
            if (!m_busy && e->isEnabled())
                static_cast<NumberInput *>(e)->check();
        });
    Edit_Confirma->setText(QStringLiteral("S"));
    onExit(Edit_Mes, [this] { Edit_MesExit(); });
    onExit(Edit_Confirma, [this] { Edit_ConfirmaExit(); });

    auto *buttons = new QHBoxLayout;
    v->addLayout(buttons);
    const auto button = [this, buttons](QPushButton *&b, const char *text, const char *name,
                                        void (TrainingPage::*f)()) {
        b = new QPushButton(QString::fromUtf8(text), m_widget);
        b->setObjectName(QString::fromLatin1(name));
        b->setFocusPolicy(Qt::NoFocus);
        buttons->addWidget(b);
        QObject::connect(b, &QPushButton::clicked, this, [this, f] { (this->*f)(); });
    };
    button(BotInsForm, "Inserir", "BotInsForm", &TrainingPage::BotInsFormClick);
    button(BotAlteraForm, "Alterar", "BotAlteraForm", &TrainingPage::BotAlteraFormClick);
    button(BotEliminaForm, "Eliminar", "BotEliminaForm", &TrainingPage::BotEliminaFormClick);
    button(BotCancForm, "Cancelar", "BotCancForm", &TrainingPage::BotCancFormClick);
    buttons->addStretch(1);
    DisableFormacaoFileds();
    rightsChanged();
}

TrainingPage::~TrainingPage() = default;

QList<QLineEdit *> TrainingPage::inputs() const
{
    return {Edit_NomeAccao, Edit_Tempo, Edit_Entidade, Edit_Mes, Edit_Ano, Edit_Classif, Edit_Observ};
}

void TrainingPage::rightsChanged()
{
    const bool insert = flag(m_form, "INSERIR");
    BotInsForm->setVisible(insert);
    BotAlteraForm->setVisible(insert);
    BotCancForm->setVisible(insert);
    BotEliminaForm->setVisible(flag(m_form, "ELIMINAR"));
}

void TrainingPage::EnableFormacaoFileds()
{
    for (QLineEdit *e : inputs())
        e->setEnabled(true);
    Edit_Confirma->setEnabled(true);
}

void TrainingPage::DisableFormacaoFileds()
{
    for (QLineEdit *e : inputs())
        e->setEnabled(false);
    Edit_Confirma->setEnabled(false);
}

void TrainingPage::shown()
{
    m_mode = Mode::None;
    reopen();
}

void TrainingPage::recordChanged()
{
    // The same employee read again keeps an action being typed.
    Dataset &f = m_form.func();
    const bool same = f.isOpen() && !f.isEmpty() && m_actions.isOpen()
                      && m_actions.param(QStringLiteral("WESTABEL")) == f.value(QStringLiteral("ESTABEL"))
                      && m_actions.param(QStringLiteral("WCODIGO")) == f.value(QStringLiteral("CODIGO"));
    if (same && m_mode != Mode::None)
        return;
    m_mode = Mode::None;
    reopen();
}

void TrainingPage::reopen()
{
    Dataset &f = m_form.func();
    m_actions.close();
    if (f.isOpen() && !f.isEmpty() && !m_form.inserting()) {
        m_actions.setParam(QStringLiteral("WESTABEL"), f.value(QStringLiteral("ESTABEL")));
        m_actions.setParam(QStringLiteral("WCODIGO"), f.value(QStringLiteral("CODIGO")));
        try {
            m_actions.open();
        } catch (const Error &e) {
            Messages::error(e.message());
        }
    }
    showSelected();
}

void TrainingPage::showSelected()
{
    const bool has = m_actions.isOpen() && !m_actions.isEmpty();
    const auto text = [this, has](const char *field) {
        return has ? Dataset::textOf(m_actions.value(QString::fromLatin1(field)), FieldType::Unknown) : QString();
    };
    Edit_NomeAccao->setText(text("NOMEACCAO"));
    Edit_Tempo->setText(text("TEMPO"));
    Edit_Entidade->setText(text("ENTIDADE_FORM"));
    Edit_Mes->setText(text("MES"));
    Edit_Ano->setText(text("ANO"));
    Edit_Classif->setText(text("CLASSIF"));
    Edit_Observ->setText(text("OBSERV"));
}

void TrainingPage::refocus(QWidget *w)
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

void TrainingPage::BotInsFormClick()
{
    Dataset &f = m_form.func();
    if (!flag(m_form, "INSERIR") || !f.isOpen() || f.isEmpty() || m_form.inserting())
        return;
    reopen();
    try {
        m_sequencial = nextTrainingSequence(m_form.company(), f.value(QStringLiteral("ESTABEL")).toInt(),
                                            f.value(QStringLiteral("CODIGO")).toInt());
    } catch (const Error &e) {
        Messages::error(e.message());
        return;
    }
    m_mode = Mode::Insert;
    EnableFormacaoFileds();
    for (QLineEdit *e : inputs())
        e->clear();
    Edit_Confirma->setText(QStringLiteral("S"));
    refocus(Edit_NomeAccao);
}

void TrainingPage::BotAlteraFormClick()
{
    if (!flag(m_form, "INSERIR"))
        return;
    EnableFormacaoFileds();
    if (!m_actions.isOpen() || m_actions.isEmpty())
        return;
    m_mode = Mode::Edit;
    m_sequencial = m_actions.value(QStringLiteral("SEQUENCIAL")).toInt();
    showSelected();
    Edit_Confirma->setText(QStringLiteral("S"));
    refocus(Edit_NomeAccao);
}

bool TrainingPage::Edit_MesExit()
{
    if (m_busy || !Edit_Mes->isEnabled())
        return true;
    if (validTrainingMonth(Edit_Mes->text()))
        return true;
    Messages::beep();
    refocus(Edit_Mes);
    return false;
}

bool TrainingPage::Edit_ConfirmaExit()
{
    if (m_busy || !Edit_Confirma->isEnabled())
        return true;
    const std::optional<bool> answer = confirmAnswer(Edit_Confirma->text());
    if (!answer) {
        Messages::beep();
        refocus(Edit_Confirma);
        return false;
    }
    if (!*answer) {
        refocus(Edit_NomeAccao);
        return true;
    }
    if (m_mode == Mode::None)
        return true;
    if (!validTrainingMonth(Edit_Mes->text())) {
        Messages::beep();
        refocus(Edit_Mes);
        return false;
    }
    // A number that is none is never saved as an empty one.
    for (QLineEdit *e : {Edit_Tempo, Edit_Ano, Edit_Classif})
        if (!static_cast<NumberInput *>(e)->check())
            return false;
    Dataset &f = m_form.func();
    TrainingAction a;
    a.estabel = f.value(QStringLiteral("ESTABEL")).toInt();
    a.codigo = f.value(QStringLiteral("CODIGO")).toInt();
    a.sequencial = m_sequencial;
    a.nome = Edit_NomeAccao->text().trimmed();
    a.tempo = numberOrNull(Edit_Tempo->text());
    a.entidade = Edit_Entidade->text().trimmed();
    a.mes = Edit_Mes->text().trimmed().toInt();
    a.ano = Edit_Ano->text().trimmed();
    a.classif = numberOrNull(Edit_Classif->text());
    a.observ = Edit_Observ->text().trimmed();
    try {
        saveTrainingAction(m_form.company(), a, m_mode == Mode::Insert);
    } catch (const Error &e) {
        Messages::error(e.message());
        return false;
    }
    m_mode = Mode::None;
    reopen();
    m_actions.locate(QStringLiteral("SEQUENCIAL"), a.sequencial);
    refocus(DBGridFormacao);
    return true;
}

void TrainingPage::BotEliminaFormClick()
{
    if (!flag(m_form, "ELIMINAR") || m_mode != Mode::None || !m_actions.isOpen() || m_actions.isEmpty())
        return;
    if (!Messages::confirm(kMsgEliminacaoFormacao))
        return;
    try {
        deleteTrainingAction(m_form.company(), m_actions.value(QStringLiteral("ESTABEL")).toInt(),
                             m_actions.value(QStringLiteral("CODIGO")).toInt(),
                             m_actions.value(QStringLiteral("SEQUENCIAL")).toInt());
    } catch (const Error &e) {
        Messages::error(e.message());
        return;
    }
    reopen();
    refocus(DBGridFormacao);
}

void TrainingPage::BotCancFormClick()
{
    m_mode = Mode::None;
    showSelected();
    refocus(DBGridFormacao);
}

void registerHistoryPages()
{
    registerEmployeePage(QStringLiteral("Histórico"),
                         {true, [](EmployeeRegisterWindow &form) { return std::make_unique<HistoryPage>(form); }});
    registerEmployeePage(QStringLiteral("Ações Formação"),
                         {true, [](EmployeeRegisterWindow &form) { return std::make_unique<TrainingPage>(form); }});
}

} // namespace zz::employees
