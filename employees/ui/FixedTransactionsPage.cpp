#include "employees/store/EmployeeLookupsStore.h"
#include "employees/ui/RegisterPages.h"

#include "data/DataModules.h"
#include "data/Database.h"
#include "data/ui/DatasetModel.h"
#include "data/Session.h"
#include "data/SqlDialect.h"
#include "data/UnitDtFiles.h"
#include "data/UnitDtTabelas.h"
#include "employees/store/FixedTransactionsStore.h"
#include "employees/ui/CalculationTypesWindow.h"
#include "employees/ui/EmployeeRegisterWindow.h"
#include "employees/ui/SubsidyPage.h"
#include "platform/DateText.h"
#include "platform/Error.h"
#include "platform/FocusMove.h"
#include "platform/Messages.h"
#include "platform/NumberText.h"
#include "shell/core/CommandRegistry.h"
#include "shell/ui/FieldWatch.h"
#include "shell/ui/SystemForm.h"
#include "shell/ui/LookupDialog.h"
#include "shell/jobs/Rights.h"
#include "shell/ui/TypedInputs.h"

#include <QAction>
#include <QFocusEvent>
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
const QString kDateFormat = QStringLiteral("dd/MM/yyyy");

// Blank is no date; anything else must be a day of the calendar.
std::optional<QDate> dateOf(const QLineEdit *e, bool *blank = nullptr)
{
    const bool empty = DateText::isBlank(e->text());
    if (blank)
        *blank = empty;
    return empty ? std::nullopt : DateText::toDate(e->text());
}

QString numberText(const QVariant &v)
{
    return v.isNull() ? QString() : QString::number(v.toDouble(), 'g', 15).replace(QLatin1Char('.'), QLatin1Char(','));
}
} // namespace

FixedTransactionsPage::FixedTransactionsPage(EmployeeRegisterWindow &form) : m_form(form)
{
    m_widget = new QWidget;
    m_widget->setObjectName(QStringLiteral("PageTranscAutom"));
    auto *v = new QVBoxLayout(m_widget);

    DBGrid2 = new QTableView(m_widget);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid2->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid2->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid2->setTabKeyNavigation(false);
    DBGrid2->setFocusPolicy(Qt::ClickFocus);
    DBGrid2->verticalHeader()->hide();
    DBGrid2->installEventFilter(this);
    v->addWidget(DBGrid2, 2);
    Dataset &ds = DTFILES().FUNCFIXAS;
    auto *model = new DatasetModel(ds, DBGrid2);
    model->setColumns({QStringLiteral("TRSNRO"), QStringLiteral("DESCRED"), QStringLiteral("TIPO"),
                       QStringLiteral("HORAS"), QStringLiteral("DIAS"), QStringLiteral("PERC"), QStringLiteral("QTD"),
                       QStringLiteral("VALOR")});
    DBGrid2->setModel(model);
    model->bindView(DBGrid2);
    QObject::connect(&ds, &Dataset::currentChanged, this, [this] {
        if (!m_inserting && !m_altering)
            showSelectedRow();
    });

    auto *g = new QGridLayout;
    v->addLayout(g);
    auto input = [this, g](QLineEdit *&e, const QString &name, const QString &caption, int row, int col) {
        auto *label = new QLabel(caption, m_widget);
        label->setAutoFillBackground(true);
        paintCaption(label, windowColour());
        const bool date = name.startsWith(QLatin1String("Edit_Dat"));
        const bool amount = !date && name != QLatin1String("Edit_TrsNro") && name != QLatin1String("Edit_Tipo")
                            && name != QLatin1String("Edit_Calculo");
        if (date)
            e = new DateInput(m_widget);
        else if (name == QLatin1String("Edit_TrsNro"))
            e = new NumberInput(m_widget, 0, 32767);
        else if (amount)
            e = new NumberInput(m_widget, -99999999999.9999, 99999999999.9999, 4);
        else
            e = new QLineEdit(m_widget);
        e->setObjectName(name);
        e->setEnabled(false);
        e->installEventFilter(this);
        g->addWidget(label, row, col);
        g->addWidget(e, row, col + 1);
        m_captions.insert(e, label);
        m_form.addPageControl(e);
    };
    input(Edit_TrsNro, QStringLiteral("Edit_TrsNro"), QStringLiteral("Transação : "), 0, 0);
    input(Edit_Horas, QStringLiteral("Edit_Horas"), QStringLiteral("Nº Horas : "), 1, 0);
    input(Edit_Dias, QStringLiteral("Edit_Dias"), QStringLiteral("Nº Dias : "), 2, 0);
    input(Edit_Valor, QStringLiteral("Edit_Valor"), QStringLiteral("Valor : "), 3, 0);
    input(Edit_ValEquip, QStringLiteral("Edit_ValEquip"), QStringLiteral("Val.Equiparado : "), 4, 0);
    input(Edit_Tipo, QStringLiteral("Edit_Tipo"), QStringLiteral("Tipo Trans. : "), 0, 2);
    input(Edit_Perc, QStringLiteral("Edit_Perc"), QStringLiteral("Percent.(%) : "), 1, 2);
    input(Edit_Qtd, QStringLiteral("Edit_Qtd"), QStringLiteral("Quantidade : "), 2, 2);
    input(Edit_Calculo, QStringLiteral("Edit_Calculo"), QStringLiteral("Cálculo : "), 3, 2);
    input(Edit_DatIni, QStringLiteral("Edit_DatIni"), QStringLiteral("Incio em : "), 4, 2);
    input(Edit_DatFim, QStringLiteral("Edit_DatFim"), QStringLiteral("Fim em : "), 5, 2);
    Edit_Tipo->setMaxLength(1);
    Edit_TrsNro->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *proc = new QAction(QStringLiteral("&Procurar"), Edit_TrsNro);
    proc->setShortcut(QKeySequence(Qt::Key_Insert));
    proc->setShortcutContext(Qt::WidgetShortcut);
    Edit_TrsNro->addAction(proc);
    QObject::connect(proc, &QAction::triggered, this, [this] { ProcTransaccaoClick(); });

    auto *buttons = new QHBoxLayout;
    v->addLayout(buttons);
    auto button = [this, buttons](QPushButton *&b, const QString &text, const QString &name,
                                  void (FixedTransactionsPage::*f)()) {
        b = new QPushButton(text, m_widget);
        b->setObjectName(name);
        b->setFocusPolicy(Qt::NoFocus);
        buttons->addWidget(b);
        if (f)
            QObject::connect(b, &QPushButton::clicked, this, [this, f] { (this->*f)(); });
    };
    button(BotInserir1, QStringLiteral("Ins&erir"), QStringLiteral("BotInserir1"),
           &FixedTransactionsPage::BotInserir1Click);
    button(BotAlterar1, QStringLiteral("Alte&rar"), QStringLiteral("BotAlterar1"),
           &FixedTransactionsPage::BotAlterar1Click);
    button(BotEliminar1, QStringLiteral("Eliminar"), QStringLiteral("BotEliminar1"),
           &FixedTransactionsPage::BotEliminar1Click);
    button(BotCancelar1, QStringLiteral("Cance&lar"), QStringLiteral("BotCancelar1"),
           &FixedTransactionsPage::BotCancelar1Click);
    button(BotTransaccao, QStringLiteral("Transacçoes"), QStringLiteral("BotTransaccao"),
           &FixedTransactionsPage::BotTransaccaoClick);
    button(BotVer, QStringLiteral("Visualizar Tipos de Cálculo"), QStringLiteral("BotVer1"), nullptr);
    QObject::connect(BotVer, &QPushButton::clicked, this, [this] { showCalculationTypes(&m_form); });
    button(BotImportar, QStringLiteral("Importar Subs.Férias e Natal"), QStringLiteral("BotImportar"), nullptr);
    QObject::connect(BotImportar, &QPushButton::clicked, this, [this] {
        if (m_inserting || m_altering || !importForCurrentEmployee(m_form))
            return;
        reopen(m_trsNro);
        showSelectedRow();
    });
}

FixedTransactionsPage::~FixedTransactionsPage()
{
    // The widgets outlive the page (the notebook frees them): their events stop coming here.
    for (QObject *o : m_widget->findChildren<QObject *>())
        o->removeEventFilter(this);
}

QLineEdit *FixedTransactionsPage::valueInput(const QString &column) const
{
    static const QHash<QString, QLineEdit * FixedTransactionsPage::*> inputs{
        {QStringLiteral("HORAS"), &FixedTransactionsPage::Edit_Horas},
        {QStringLiteral("DIAS"), &FixedTransactionsPage::Edit_Dias},
        {QStringLiteral("PERC"), &FixedTransactionsPage::Edit_Perc},
        {QStringLiteral("QTD"), &FixedTransactionsPage::Edit_Qtd},
        {QStringLiteral("VALOR"), &FixedTransactionsPage::Edit_Valor},
        {QStringLiteral("VALEQUIP"), &FixedTransactionsPage::Edit_ValEquip}};
    const auto m = inputs.value(column, nullptr);
    return m ? this->*m : nullptr;
}

void FixedTransactionsPage::setInputsEnabled(bool on)
{
    for (QLineEdit *e : {Edit_TrsNro, Edit_Horas, Edit_Dias, Edit_Valor, Edit_ValEquip, Edit_Tipo, Edit_Perc, Edit_Qtd,
                         Edit_Calculo, Edit_DatIni, Edit_DatFim})
        e->setEnabled(on);
}

void FixedTransactionsPage::setBrowseButtons(bool on)
{
    for (QPushButton *b : {BotInserir1, BotEliminar1, BotAlterar1})
        b->setEnabled(on);
}

void FixedTransactionsPage::refocus(QWidget *w)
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

void FixedTransactionsPage::shown()
{
    const QHash<QString, QString> &r = m_form.rights();
    const bool insert = r.value(QStringLiteral("INSERIR")) == QLatin1String("S");
    BotInserir1->setVisible(insert);
    BotCancelar1->setVisible(insert);
    BotAlterar1->setVisible(insert);
    BotEliminar1->setVisible(r.value(QStringLiteral("ELIMINAR")) == QLatin1String("S"));
    BotTransaccao->setEnabled(transactionsFormAllowed());
    BotImportar->setEnabled(r.value(QStringLiteral("IMPORTAR")) == QLatin1String("S"));
    m_inserting = m_altering = false;
    m_trsNro = 0;
    reopen(0);
    setInputsEnabled(false);
    setBrowseButtons(true);
    DBGrid2->setFocus(Qt::OtherFocusReason);
    showSelectedRow();
}

void FixedTransactionsPage::recordChanged()
{
    if (m_inserting || m_altering || !m_widget->isVisible())
        return;
    showSelectedRow();
}

void FixedTransactionsPage::reopen(int trsnro)
{
    Dataset &ds = DTFILES().FUNCFIXAS;
    try {
        if (!DTTABELAS().TRANS.isOpen())
            DTTABELAS().TRANS.open();
        Dataset &f = m_form.func();
        if (!f.isOpen() || f.isEmpty()) {
            ds.close();
            return;
        }
        ds.setParam(QStringLiteral("ESTABEL"), f.value(QStringLiteral("ESTABEL")));
        ds.setParam(QStringLiteral("CODIGO"), f.value(QStringLiteral("CODIGO")));
        ds.open();
        if (trsnro != 0)
            ds.locate(QStringLiteral("TRSNRO"), trsnro);
    } catch (const Error &e) {
        Messages::error(e.message());
    }
}

bool FixedTransactionsPage::ShowTransaccao()
{
    Dataset &t = DTTABELAS().TRANS;
    m_calculo = -1;
    Edit_Calculo->clear();
    if (!t.isOpen())
        t.open();
    if (m_trsNro == 0 || !t.locate(QStringLiteral("CODIGO"), m_trsNro))
        return m_trsNro == 0;
    m_calculo = t.value(QStringLiteral("CALCULO")).toInt();
    Edit_Calculo->setText(t.value(QStringLiteral("CALCULO")).toString());
    return true;
}

void FixedTransactionsPage::placeCursor()
{
    if (QLineEdit *e = valueInput(inputForCalculation(m_calculo)))
        refocus(e);
}

void FixedTransactionsPage::clearInputs()
{
    for (QLineEdit *e : {Edit_TrsNro, Edit_Horas, Edit_Dias, Edit_Valor, Edit_ValEquip, Edit_Tipo, Edit_Perc, Edit_Qtd,
                         Edit_Calculo, Edit_DatIni, Edit_DatFim})
        e->clear();
}

void FixedTransactionsPage::showSelectedRow()
{
    Dataset &ds = DTFILES().FUNCFIXAS;
    clearInputs();
    if (!ds.isOpen() || ds.isEmpty() || ds.recNo() < 0) {
        m_trsNro = 0;
        return;
    }
    m_trsNro = ds.value(QStringLiteral("TRSNRO")).toInt();
    Edit_TrsNro->setText(QString::number(m_trsNro));
    ShowTransaccao();
    for (const char *c : {"HORAS", "DIAS", "PERC", "QTD", "VALOR", "VALEQUIP"})
        valueInput(QString::fromLatin1(c))->setText(numberText(ds.value(QString::fromLatin1(c))));
    Edit_Tipo->setText(ds.value(QStringLiteral("TIPO")).toString());
    const QDate ini = SqlDialect::dateFromDb(ds.value(QStringLiteral("DATINI"))).toDate();
    const QDate fim = SqlDialect::dateFromDb(ds.value(QStringLiteral("DATFIM"))).toDate();
    Edit_DatIni->setText(ini.isValid() ? ini.toString(kDateFormat) : QString());
    Edit_DatFim->setText(fim.isValid() ? fim.toString(kDateFormat) : QString());
}

void FixedTransactionsPage::BotInserir1Click()
{
    if (m_inserting || m_altering || m_form.func().isEmpty())
        return;
    m_inserting = true;
    m_trsNro = 0;
    setInputsEnabled(true);
    clearInputs();
    refocus(Edit_TrsNro);
}

void FixedTransactionsPage::Edit_TrsNroExit()
{
    if (!m_inserting)
        return;
    const std::optional<qint64> n = NumberText::toWhole(Edit_TrsNro->text().trimmed());
    if (!n || *n == 0) {
        Messages::error(kMsgCodigoInvalidoTrs);
        refocus(Edit_TrsNro);
        return;
    }
    // Beyond the column's range.
    if (const QString why = static_cast<NumberInput *>(Edit_TrsNro)->refusal(); !why.isEmpty()) {
        Messages::error(why);
        refocus(Edit_TrsNro);
        return;
    }
    m_trsNro = static_cast<int>(*n);
    if (!ShowTransaccao() || m_calculo < 0) {
        Messages::error(kMsgTrsInexistente);
        QTimer::singleShot(0, this, [this] { BotCancelar1Click(); });
        return;
    }
    Dataset &f = m_form.func();
    const int estabel = f.value(QStringLiteral("ESTABEL")).toInt();
    const int codigo = f.value(QStringLiteral("CODIGO")).toInt();
    QString refused;
    if (estabel == 0 || codigo == 0)
        refused = kMsgSemFuncionario;
    else if (hasFixedTransaction(m_form.company(), estabel, codigo, m_trsNro))
        refused = kMsgTrsExiste;
    if (!refused.isEmpty()) {
        Messages::error(refused);
        QTimer::singleShot(0, this, [this] { BotCancelar1Click(); });
        return;
    }
    const QDate start = session().DataProc.date();
    Edit_DatIni->setText(start.toString(kDateFormat));
    Edit_DatFim->setText(fixedTransactionEnd(start).toString(kDateFormat));
    Edit_Tipo->setText(DTTABELAS().TRANS.value(QStringLiteral("TIPO")).toString());
    placeCursor();
}

void FixedTransactionsPage::BotAlterar1Click()
{
    if (m_inserting || m_altering)
        return;
    Dataset &ds = DTFILES().FUNCFIXAS;
    if (!ds.isOpen() || ds.isEmpty() || ds.value(QStringLiteral("TRSNRO")).toInt() <= 0) {
        DBGrid2->setFocus(Qt::OtherFocusReason);
        return;
    }
    showSelectedRow();
    m_altering = true;
    setInputsEnabled(true);
    Edit_TrsNro->setEnabled(false);
    placeCursor();
}

bool FixedTransactionsPage::Edit_DatFimExit()
{
    for (QLineEdit *e : {Edit_DatIni, Edit_DatFim}) {
        bool blank = false;
        if (!dateOf(e, &blank) && !blank) {
            Messages::show(kMsgDataInvalida); // no beep for a conversion
            e->clear();
            refocus(e);
            return false;
        }
    }
    const std::optional<QDate> ini = dateOf(Edit_DatIni);
    const std::optional<QDate> fim = dateOf(Edit_DatFim);
    if (ini && fim && *fim < *ini) {
        Messages::error(kMsgLimiteDatas);
        refocus(Edit_DatIni);
        return false;
    }
    return true;
}

void FixedTransactionsPage::DBGrid2Enter()
{
    m_form.StatusPanel0->clear();
    setInputsEnabled(false);
    setBrowseButtons(true);
    if (!m_inserting && !m_altering)
        return;
    if (m_trsNro == 0) {
        // An insertion that never got its transaction writes nothing.
        m_inserting = m_altering = false;
        showSelectedRow();
        return;
    }
    // A number or date that cannot be read is refused, never saved as empty.
    for (QLineEdit *e :
         {Edit_Horas, Edit_Dias, Edit_Valor, Edit_ValEquip, Edit_Perc, Edit_Qtd, Edit_DatIni, Edit_DatFim}) {
        auto *date = qobject_cast<DateInput *>(e);
        const QString refused = date ? (date->refusal().isEmpty() ? QString() : kMsgDataInvalida)
                                     : static_cast<NumberInput *>(e)->refusal();
        if (refused.isEmpty())
            continue;
        Messages::error(refused);
        setInputsEnabled(true);
        if (m_altering)
            Edit_TrsNro->setEnabled(false);
        refocus(e);
        return;
    }
    Dataset &f = m_form.func();
    FixedTransaction r;
    r.estabel = f.value(QStringLiteral("ESTABEL")).toInt();
    r.codigo = f.value(QStringLiteral("CODIGO")).toInt();
    r.trsnro = m_trsNro;
    const auto number = [this](const char *column) {
        const std::optional<double> n = NumberText::toNumber(valueInput(QString::fromLatin1(column))->text().trimmed());
        return n ? QVariant(*n) : QVariant();
    };
    r.horas = number("HORAS");
    r.dias = number("DIAS");
    r.perc = number("PERC");
    r.qtd = number("QTD");
    r.valor = number("VALOR");
    r.valequip = number("VALEQUIP");
    r.datIni = dateOf(Edit_DatIni);
    r.datFim = dateOf(Edit_DatFim);
    const ChangeAuthor author = m_form.changeAuthor();
    std::optional<QString> logged;
    try {
        logged = saveFixedTransaction(m_form.company(), r, m_inserting, author);
    } catch (const Error &e) {
        // Nothing was written: the clerk corrects and comes back to the grid.
        Messages::error(e.message());
        setInputsEnabled(true);
        if (m_altering)
            Edit_TrsNro->setEnabled(false);
        refocus(e.message() == kMsgLimiteDatas || e.message() == kMsgDataInvalida ? Edit_DatIni : Edit_TrsNro);
        return;
    }
    m_inserting = m_altering = false;
    reopen(r.trsnro);
    showSelectedRow();
    m_form.changeLogged(logged, author, r.estabel, r.codigo);
}

void FixedTransactionsPage::DBGrid2Exit()
{
    if (!m_altering)
        Edit_TrsNro->setEnabled(true);
    setBrowseButtons(false);
}

void FixedTransactionsPage::BotEliminar1Click()
{
    if (m_inserting || m_altering)
        return;
    Dataset &ds = DTFILES().FUNCFIXAS;
    if (!ds.isOpen() || ds.isEmpty() || ds.value(QStringLiteral("TRSNRO")).toInt() <= 0) {
        DBGrid2->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (!Messages::confirm(QStringLiteral("ELIMINAÇÃO TRANSACÇÃO !!! Confirma ?")))
        return;
    const int estabel = ds.value(QStringLiteral("ESTABEL")).toInt();
    const int codigo = ds.value(QStringLiteral("CODIGO")).toInt();
    const int trsnro = ds.value(QStringLiteral("TRSNRO")).toInt();
    const ChangeAuthor author = m_form.changeAuthor();
    std::optional<QString> logged;
    try {
        deleteFixedTransaction(m_form.company(), estabel, codigo, trsnro, author, &logged);
    } catch (const Error &e) {
        Messages::error(e.message());
    }
    m_trsNro = 0;
    reopen(0);
    showSelectedRow();
    m_form.changeLogged(logged, author, estabel, codigo);
}

void FixedTransactionsPage::BotCancelar1Click()
{
    m_trsNro = 0;
    m_inserting = m_altering = false;
    setInputsEnabled(false);
    Edit_TrsNro->setEnabled(true);
    showSelectedRow();
    DBGrid2->setFocus(Qt::OtherFocusReason);
    setBrowseButtons(true);
}

void FixedTransactionsPage::BotTransaccaoClick()
{
    const QString command = QStringLiteral("TAB019");
    if (!transactionsFormAllowed())
        return;
    Dataset &t = DTTABELAS().TRANS;
    t.close();
    CommandRegistry::instance().run(command, &m_form);
    try {
        t.open();
    } catch (const Error &e) {
        Messages::error(e.message());
    }
    ShowTransaccao();
}

void FixedTransactionsPage::ProcTransaccaoClick()
{
    Dataset &t = DTTABELAS().TRANS;
    if (!t.isOpen())
        t.open();
    QList<QStringList> rows;
    for (int r = 0; r < t.recordCount(); ++r) {
        QStringList row;
        for (const char *c : {"CODIGO", "DESCRED", "TIPO", "CALCULO", "PERC", "VALFIXO"})
            row << t.text(r, t.fieldIndex(QString::fromLatin1(c)));
        rows << row;
    }
    bool cancelled = false;
    const QString code =
        LookupDialog::pick(m_widget, QStringLiteral("Localizar"),
                           {QStringLiteral("Trans.Nº"), QStringLiteral("Desc.Reduz."), QStringLiteral("Tipo"),
                            QStringLiteral("Calc."), QStringLiteral("( % )"), QStringLiteral("Valor Fixo")},
                           rows, 0, Edit_TrsNro->text(), &cancelled);
    if (cancelled || code.isEmpty())
        return;
    Edit_TrsNro->setText(code);
    m_trsNro = code.toInt();
    ShowTransaccao();
}

bool FixedTransactionsPage::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::FocusIn && event->type() != QEvent::FocusOut)
        return QObject::eventFilter(watched, event);
    if (!focusMovesWithin(watched, event))
        return QObject::eventFilter(watched, event);
    const bool in = event->type() == QEvent::FocusIn;
    if (watched == DBGrid2) {
        if (!m_busy) {
            m_busy = true;
            if (in)
                DBGrid2Enter();
            else
                DBGrid2Exit();
            m_busy = false;
        }
        return QObject::eventFilter(watched, event);
    }
    auto *e = qobject_cast<QLineEdit *>(watched);
    paintCaption(m_captions.value(e), in ? focusColour() : windowColour());
    if (!in && !m_busy) {
        m_busy = true;
        if (e == Edit_TrsNro)
            Edit_TrsNroExit();
        else if (e == Edit_DatFim)
            Edit_DatFimExit();
        m_busy = false;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace zz::employees
