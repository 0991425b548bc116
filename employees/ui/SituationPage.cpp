/*
 * Shows and changes an employee's situation for the processing month, above a grid of the
 * situations stored for the working year. Entering the input starts the record's edit, leaving it
 * copies a known code and its activity into the open record, and Gravar hands the pending edit to
 * CreateFuncSitEmpr with the year, month and code. The register window supplies the current
 * employee and is told when the record was written or is gone. The datasets come from the shared
 * data modules, so closing, opening or moving them here is seen by their other users too.
 */
#include "employees/ui/RegisterPages.h"

#include "data/DataModules.h"
#include "data/Session.h"
#include "data/StoredRow.h"
#include "data/UnitDtFiles.h"
#include "data/UnitDtTabelas.h"
#include "data/ui/DatasetModel.h"
#include "employees/jobs/MonthlySituation.h"
#include "employees/ui/EmployeeRegisterWindow.h"
#include "employees/ui/HistoryPages.h"
#include "employees/ui/SubsidyPage.h"
#include "platform/Error.h"
#include "platform/Messages.h"
#include "platform/NumberText.h"
#include "shell/ui/LookupDialog.h"
#include "shell/ui/TypedInputs.h"

#include <QAction>
#include <QEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <limits>

namespace zz::employees {

namespace {
const QString kMsgSitEmpresa =
    QStringLiteral("Atenção !!! a Alteração da Situação na Empresa pode colocar problemas no processamento ...");

// Entering the situation begins the record's edit and warns outside the open month;
// leaving it with a known code takes the situation's activity.
class SituationFilter : public QObject
{
public:
    SituationFilter(QObject *parent, std::function<void()> in, std::function<void()> out)
        : QObject(parent)
        , m_in(std::move(in))
        , m_out(std::move(out))
    {
    }
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::FocusIn)
            m_in();
        else if (e->type() == QEvent::FocusOut)
            m_out();
        // False lets the event go on to the input; true would swallow it and the input would never
        // handle gaining or losing the focus.
        return false;
    }

private:
    std::function<void()> m_in, m_out;
};
} // namespace

// The page's widget is created without a parent and is not deleted by the page. Controls that can
// take part in the record's edit are announced to the register through addPageControl.
SituationPage::SituationPage(EmployeeRegisterWindow &form) : m_form(form)
{
    m_widget = new QWidget;
    m_widget->setObjectName(QStringLiteral("PageSitEmpresa"));
    auto *v = new QVBoxLayout(m_widget);
    auto *row = new QGridLayout;
    v->addLayout(row);
    m_ui.month = new QLabel(m_widget);
    m_ui.month->setObjectName(QStringLiteral("LabelMes"));
    row->addWidget(m_ui.month, 0, 0, 1, 3);
    row->addWidget(new QLabel(QStringLiteral("Sit.Empresa : "), m_widget), 1, 0);
    // The upper limit is the largest int, the type the code is narrowed to when it is located or
    // saved.
    m_ui.situation = new NumberInput(m_widget, 0, std::numeric_limits<int>::max());
    m_ui.situation->setObjectName(QStringLiteral("Edit_SitEmpresaPage"));
    m_ui.situation->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *proc = new QAction(QStringLiteral("Procurar"), m_ui.situation);
    proc->setShortcut(QKeySequence(Qt::Key_Insert));
    // With the widget context, Insert opens the lookup just while this input has the focus,
    // leaving the key free for other controls. The context menu policy above offers the same
    // action on a right click.
    proc->setShortcutContext(Qt::WidgetShortcut);
    m_ui.situation->addAction(proc);
    QObject::connect(proc, &QAction::triggered, m_widget, [this] { lookUpSituation(); });
    row->addWidget(m_ui.situation, 1, 1);
    m_ui.situationName = new QLabel(m_widget);
    row->addWidget(m_ui.situationName, 1, 2);
    m_ui.save = new QPushButton(QStringLiteral("Gravar"), m_widget);
    m_ui.save->setObjectName(QStringLiteral("BotGravar"));
    m_ui.save->setToolTip(QStringLiteral("Gravar Nova Situação"));
    // Without a focus policy a click on the button leaves the focus in the input, so no focus-out
    // runs situationLeft first. That is why saveSituations checks and reads the text itself.
    m_ui.save->setFocusPolicy(Qt::NoFocus);
    row->addWidget(m_ui.save, 1, 3);
    QObject::connect(m_ui.save, &QPushButton::clicked, m_widget, [this] { saveSituations(); });
    // The filter's callbacks capture this page, while its parent is the input, which lives longer.
    // The destructor therefore deletes the filter early, which also detaches it from both the
    // input and its parent.
    m_filter = new SituationFilter(
        m_ui.situation,
        [this] {
            // The record the grid opened begins its edit; with none open nothing does.
            m_form.beginEdit();
            // This warns but does not block: with ultMes at 5 and a processing date in June, 5
            // differs from 6, so the clerk hears a beep and reads the warning while the edit stays
            // open.
            if (m_form.ultMes() != session().DataProc.date().month()) {
                Messages::beep();
                m_form.controls().status->setText(kMsgSitEmpresa);
            }
        },
        [this] { situationLeft(); });
    m_ui.situation->installEventFilter(m_filter);
    m_form.addPageControl(m_ui.situation);

    m_ui.grid = new QTableView(m_widget);
    m_ui.grid->setObjectName(QStringLiteral("GridSitEmpresa"));
    m_ui.grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_ui.grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_ui.grid->verticalHeader()->hide();
    m_ui.grid->setFocusPolicy(Qt::NoFocus);
    v->addWidget(m_ui.grid, 1);
    Dataset &ds = DTFILES().FUNCSITEMPR;
    ds.setDisplayLabel(QStringLiteral("SITEMPR"), QStringLiteral("Sit.Empr."));
    ds.setDisplayLabel(QStringLiteral("SITEMPRDES"), QStringLiteral("Designação"));
    // The grid owns the model as its parent, but the dataset behind it belongs to the data module
    // and outlives both.
    auto *model = new DatasetModel(ds, m_ui.grid);
    model->setColumns({QStringLiteral("ANO"), QStringLiteral("MES"), QStringLiteral("SITEMPR"),
                       QStringLiteral("SITEMPRDES"), QStringLiteral("ACTUAL")});
    m_ui.grid->setModel(model);
    model->bindView(m_ui.grid);

    auto *nota1 = new QLabel(
        QStringLiteral(
            "Nota, sempre  que alterar a situação na empresa o Funcionário assumirá essa nova situação a partir "
            "desse mesmo mês e pelo periodo que desejar. Esteja atento à pergunta que o programa lhe faz após a "
            "alteração da situação se efectuar."),
        m_widget);
    nota1->setWordWrap(true);
    auto *nota2 = new QLabel(QStringLiteral("Responda (NÃO) para a alteração ser só no Mês corrente, responda (SIM) se "
                                            "desejar manter esta nova situação até ao final do Ano."),
                             m_widget);
    nota2->setWordWrap(true);
    v->addWidget(nota1);
    v->addWidget(nota2);
}

SituationPage::~SituationPage()
{
    // The widgets outlive the page (the notebook frees them): nothing of theirs calls back.
    delete m_filter;
}

// The month is read again at each showing, since the label would otherwise keep the processing
// month of an earlier one.
void SituationPage::shown()
{
    m_ui.month->setText(QStringLiteral("Seleccione a Sit.Empresa para o Mês : ")
                        + QString::number(session().DataProc.date().month()));
    reopen();
}

void SituationPage::recordChanged()
{
    Dataset &f = m_form.func();
    int estabel = 0, codigo = 0;
    // The open and empty tests come after openEmployee, so a field is read just when the register
    // has an employee and a row to read from; otherwise both the input and the name are blank.
    const bool has = m_form.openEmployee(&estabel, &codigo) && f.isOpen() && !f.isEmpty();
    m_ui.situation->setText(has ? f.value(QStringLiteral("SITEMPRESA")).toString() : QString());
    m_ui.situationName->clear();
    if (has) {
        Dataset &sit = DTTABELAS().SITEMPR;
        // The table of situations is not opened for this. While it is closed, or when the code is
        // not in it, the code shows without a name.
        if (sit.isOpen() && sit.locate(QStringLiteral("CODIGO"), f.value(QStringLiteral("SITEMPRESA"))))
            m_ui.situationName->setText(sit.value(QStringLiteral("DESIGNACAO")).toString());
    }
    reopen();
}

// Reads the grid's rows for the open employee and the working year. The dataset is closed first,
// so with no employee the grid is left empty instead of showing the previous one's rows.
void SituationPage::reopen()
{
    Dataset &ds = DTFILES().FUNCSITEMPR;
    ds.close();
    int estabel = 0, codigo = 0;
    if (!m_form.openEmployee(&estabel, &codigo))
        return;
    // The three parameters must be set before open, which runs the query with them.
    ds.setParam(QStringLiteral("WANO"), session().AnoTrabalho);
    ds.setParam(QStringLiteral("WESTABEL"), estabel);
    ds.setParam(QStringLiteral("WCODIGO"), codigo);
    try {
        ds.open();
    } catch (const Error &e) {
        Messages::error(e.message());
    }
}

void SituationPage::lookUpSituation()
{
    if (!m_form.employeeOpen())
        return;
    Dataset &sit = DTTABELAS().SITEMPR;
    if (!sit.isOpen())
        sit.open();
    QList<QStringList> rows;
    // The cells of each row follow the order of the headings passed to the dialog: code, activity,
    // name.
    for (int r = 0; r < sit.recordCount(); ++r)
        rows << QStringList{sit.text(r, sit.fieldIndex(QStringLiteral("CODIGO"))),
                            sit.text(r, sit.fieldIndex(QStringLiteral("ACTIVIDADE"))),
                            sit.text(r, sit.fieldIndex(QStringLiteral("DESIGNACAO")))};
    bool cancelled = false;
    const QString code =
        LookupDialog::pick(m_widget, QStringLiteral("Localizar"),
                           {QStringLiteral("Código"), QStringLiteral("Actividade"), QStringLiteral("Designação")}, rows,
                           0, m_ui.situation->text(), &cancelled);
    if (!cancelled && !code.isEmpty()) {
        // Setting the text fires no focus event, so situationLeft is called directly to show the
        // name and carry the choice into the record.
        m_ui.situation->setText(code);
        situationLeft();
    }
}

// Carries the typed code into the record, step by step: an invalid or blank text, or a code not in
// SITEMPR, stops it with the name cleared and the record untouched. It is reached both from the
// focus-out and from the lookup.
void SituationPage::situationLeft()
{
    Dataset &f = m_form.func();
    m_ui.situationName->clear();
    auto *input = static_cast<NumberInput *>(m_ui.situation);
    if (!input->check())
        return;
    const std::optional<qint64> n = NumberText::toWhole(input->text().trimmed());
    if (!n)
        return;
    Dataset &sit = DTTABELAS().SITEMPR;
    if (!sit.isOpen())
        sit.open();
    // A successful locate also moves SITEMPR to that row; the name and the activity read below
    // come from it, so nothing may move the dataset in between.
    if (!sit.locate(QStringLiteral("CODIGO"), static_cast<int>(*n)))
        return;
    m_ui.situationName->setText(sit.value(QStringLiteral("DESIGNACAO")).toString());
    // The record's own field follows, so the register's save writes the same situation.
    if (QLineEdit *e = m_form.edit(QStringLiteral("SITEMPRESA")))
        e->setText(QString::number(*n));
    // Only a situation the clerk changed is a change of the record.
    if (f.state() == Dataset::State::Edit) {
        const QVariant stored = f.value(QStringLiteral("SITEMPRESA"));
        // With 1 stored, typing 1 changes nothing, while typing 3 sets SITEMPRESA to 3 and ACTUAL
        // to that situation's activity. The null test is needed because a null turns into 0 and a
        // typed 0 would look unchanged.
        if (stored.isNull() || stored.toInt() != *n) {
            f.setValue(QStringLiteral("SITEMPRESA"), static_cast<int>(*n));
            f.setValue(QStringLiteral("ACTUAL"), sit.value(QStringLiteral("ACTIVIDADE")));
        }
    }
}

void SituationPage::saveSituations()
{
    // Only for the record the grid opened (or stands on); with none nothing is written.
    int estabel = 0, codigo = 0;
    if (!m_form.openEmployee(&estabel, &codigo))
        return;
    auto *input = static_cast<NumberInput *>(m_ui.situation);
    if (!input->check())
        return;
    const std::optional<qint64> n = NumberText::toWhole(input->text().trimmed());
    SituationChange c;
    c.ano = session().AnoTrabalho;
    // The month comes from the processing date but the year from the working year, so the two need
    // not be from the same date.
    c.month = session().DataProc.date().month();
    c.estabel = estabel;
    c.codigo = codigo;
    c.sitEmpresa = n ? static_cast<int>(*n) : 0; // none typed: refused as code 0
    // The record's unsaved fields travel with the situation, so both are handed over in a single
    // call.
    c.funcChanges = m_form.pendingChanges();
    try {
        // CreateFuncSitEmpr may call back with a month to ask about the later months; the clerk's
        // yes or no is returned to it as a bool.
        CreateFuncSitEmpr(m_form.company(), c, [](int month) { return Messages::confirm(laterMonthsQuestion(month)); });
    } catch (const RowGone &gone) {
        // Nothing written for him: the edit ends and the register reads again what is stored.
        Messages::error(gone.message());
        m_form.employeeGone();
        return;
    } catch (const Error &e) {
        // On other failures the register is not told anything, so the record's edit stays open and
        // the clerk can try again.
        Messages::error(e.message());
        return;
    }
    // The register hears of the write before the grid is read again, so reopen asks for its
    // employee after recordWritten has done its work.
    m_form.recordWritten(c.estabel, c.codigo);
    reopen();
}

// Each entry pairs a page title with a factory, so every register window that uses it gets its own
// page object bound to that window.
void registerRegisterPages()
{
    registerEmployeePage(QStringLiteral("Sit.Empresa"),
                         {true, [](EmployeeRegisterWindow &form) { return std::make_unique<SituationPage>(form); }});
    registerEmployeePage(QStringLiteral("Transc.Autom."), {true, [](EmployeeRegisterWindow &form) {
                                                               return std::make_unique<FixedTransactionsPage>(form);
                                                           }});
    registerSubsidyPage();
    registerHistoryPages();
}

} // namespace zz::employees
