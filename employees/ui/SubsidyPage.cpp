/*
 * Edits six holiday and six Christmas instalments of an employee, each a processing date and a
 * number, and imports them from the general plan. Every input is tied to one column through
 * m_inputs, which load, save and the lookups share. Typing marks an input as modified; leaving it,
 * or saveTyped, writes just that column and clears the mark on success. The imports write through
 * the store and then load the page again, and an employee found missing on the way sends the
 * register to read its data anew.
 */
#include "employees/ui/SubsidyPage.h"

#include "data/Database.h"
#include "data/Dataset.h"
#include "data/Session.h"
#include "data/StoredRow.h"
#include "employees/jobs/SubsidyPlan.h"
#include "employees/store/EmployeeRegisterStore.h"
#include "employees/store/SubsidyPlanStore.h"
#include "employees/ui/EmployeeRegisterWindow.h"
#include "platform/Error.h"
#include "platform/FocusMove.h"
#include "platform/Format.h"
#include "platform/Messages.h"
#include "shell/ui/TypedInputs.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace zz::employees {

namespace {
// Matches P3_DATAPROC and P3_NATDATAPROC but not P3_NATDUODECIM. The same test picks the input's
// class in the constructor and the static_cast in save, so both must keep using it or the cast
// would be to the wrong type.
bool isDate(const QString &column) { return column.contains(QLatin1String("DATAPROC")); }

bool canImport(const EmployeeRegisterWindow &form)
{
    // Importing needs the right set to "S" and a record that is not still being inserted.
    return form.rights().value(QStringLiteral("IMPORTAR")) == QLatin1String("S") && !form.inserting();
}

void showSkipped(const SubsidyImportResult &r)
{
    for (const QString &m : r.messages) {
        Messages::beep();
        Messages::show(m);
    }
}

// The employee a colleague deleted or renumbered: said, and the register read again once the
// page's own work is over.
void employeeGone(EmployeeRegisterWindow &form, const RowGone &gone)
{
    Messages::error(gone.message());
    // A zero timer runs once control is back in the event loop, so the register does not change
    // employee underneath the running load or save. With the form as context, the call is dropped
    // if the form is destroyed first.
    QTimer::singleShot(0, &form, [&form] { form.employeeGone(); });
}
} // namespace

SubsidyPage::SubsidyPage(EmployeeRegisterWindow &form) : m_form(form)
{
    m_widget = new QWidget;
    m_widget->setObjectName(QStringLiteral("PageFeriasNatal"));
    auto *v = new QVBoxLayout(m_widget);
    auto *grid = new QGridLayout;
    v->addLayout(grid);
    // A heading spans two columns, with the date and number captions beneath it: the holiday pair
    // starts at column 1, the Christmas pair at 3, and column 0 is left for the instalment's
    // number.
    const auto heading = [this, grid](const QString &text, int col) {
        auto *l = new QLabel(text, m_widget);
        l->setAlignment(Qt::AlignCenter);
        grid->addWidget(l, 0, col, 1, 2);
        grid->addWidget(new QLabel(QStringLiteral("Data Proc."), m_widget), 1, col);
        grid->addWidget(new QLabel(QStringLiteral("Duodecimos"), m_widget), 1, col + 1);
    };
    heading(QStringLiteral("Subsídio de Férias"), 1);
    heading(QStringLiteral("Subsídio de Natal"), 3);
    for (int i = 1; i <= 6; ++i) {
        // Rows 0 and 1 hold the headings, so instalment 1 sits in row 2 and instalment 6 in row 7.
        grid->addWidget(new QLabel(QString::number(i), m_widget), i + 1, 0);
        // For i = 3 this gives P3_DATAPROC, P3_DUODECIM, P3_NATDATAPROC and P3_NATDUODECIM. The
        // order must match the captions, as c + 1 is the grid column.
        const QString cols[] = {QStringLiteral("P%1_DATAPROC").arg(i), QStringLiteral("P%1_DUODECIM").arg(i),
                                QStringLiteral("P%1_NATDATAPROC").arg(i), QStringLiteral("P%1_NATDUODECIM").arg(i)};
        for (int c = 0; c < 4; ++c) {
            // The cast gives the two branches a common pointer type; numbers are limited to 0 to
            // 99.
            QLineEdit *e =
                isDate(cols[c]) ? static_cast<QLineEdit *>(new DateInput(m_widget)) : new NumberInput(m_widget, 0, 99);
            e->setObjectName(QStringLiteral("Edit_") + cols[c]);
            e->installEventFilter(this);
            grid->addWidget(e, i + 1, c + 1);
            m_form.addPageControl(e);
            // The order of this list is also the order of the columns that load selects and reads
            // by index.
            m_inputs.append({cols[c], e});
        }
    }
    m_ui.importPlan = new QPushButton(QStringLiteral("Importar"), m_widget);
    m_ui.importPlan->setObjectName(QStringLiteral("BotImportarSubsidios"));
    m_ui.importPlan->setToolTip(QStringLiteral("Importar Parâmetros Gerais"));
    m_ui.importPlan->setFocusPolicy(Qt::NoFocus);
    v->addWidget(m_ui.importPlan, 0, Qt::AlignLeft);
    v->addStretch(1);
    QObject::connect(m_ui.importPlan, &QPushButton::clicked, this, [this] { importForEmployee(); });

    m_ui.importPlanForAll = m_form.addToolbarButton(QStringLiteral("Importar"), QStringLiteral("BotImportarTodos"),
                                                    QStringLiteral("Importar Períodos de Férias e Natal"));
    QObject::connect(m_ui.importPlanForAll, &QPushButton::clicked, this, [this] { importForAll(); });
    // Called last because it enables both import buttons, which must exist by then.
    rightsChanged();
}

SubsidyPage::~SubsidyPage()
{
    // The widgets outlive the page (the notebook frees them): their events stop coming here.
    for (const auto &[column, e] : m_inputs)
        e->removeEventFilter(this);
}

// Gives nullptr for a column that is not on the page, so callers must test the result.
QLineEdit *SubsidyPage::input(const QString &column) const
{
    for (const auto &[c, e] : m_inputs)
        if (c == column)
            return e;
    return nullptr;
}

// The buttons follow just the right; whether a record is being inserted is tested at the click, by
// canImport.
void SubsidyPage::rightsChanged()
{
    const bool on = m_form.rights().value(QStringLiteral("IMPORTAR")) == QLatin1String("S");
    m_ui.importPlan->setEnabled(on);
    m_ui.importPlanForAll->setEnabled(on);
}

void SubsidyPage::shown() { load(); }

void SubsidyPage::recordChanged()
{
    // A hidden page is not read for each record the clerk passes; shown loads it when it comes up.
    if (m_widget->isVisible())
        load();
}

// Fills the inputs for the open employee. They are cleared first, so with no employee, no row or a
// null column they stay blank instead of keeping another employee's values.
void SubsidyPage::load()
{
    for (const auto &[column, e] : m_inputs)
        e->clear();
    int estabel = 0, codigo = 0;
    if (!m_form.openEmployee(&estabel, &codigo))
        return;
    try {
        // The plan row is ensured before the read, so an employee without one gets a row that
        // later column writes can go to.
        ensureSubsidyPlanRow(m_form.company(), estabel, codigo);
        QStringList columns;
        for (const auto &[column, e] : m_inputs)
            columns << column;
        QSqlQuery q = subsidyPlanColumns(m_form.company(), estabel, codigo, columns);
        if (!q.next())
            return;
        for (int i = 0; i < m_inputs.size(); ++i) {
            // Index i is valid for both the query and m_inputs because the column list was built
            // from m_inputs in the same order.
            const QVariant v = q.value(i);
            QLineEdit *e = m_inputs.at(i).second;
            if (v.isNull())
                continue;
            if (isDate(m_inputs.at(i).first)) {
                const QDateTime d = Format::toDateTime(v);
                // 30/12/1899 is day zero of the TDateTime type, so a stored date up to that day
                // counts as no date and the input stays blank.
                if (d.isValid() && d.date() > QDate(1899, 12, 30))
                    e->setText(d.date().toString(QStringLiteral("dd/MM/yyyy")));
            } else {
                // Loading through setText resets the input's modified flag, so a value that was
                // just read is not written back when the input is left.
                e->setText(QString::number(v.toInt()));
            }
        }
    } catch (const RowGone &gone) {
        employeeGone(m_form, gone);
    } catch (const Error &err) {
        Messages::error(err.message());
    }
}

bool SubsidyPage::save(QLineEdit *e)
{
    int estabel = 0, codigo = 0;
    if (!m_form.openEmployee(&estabel, &codigo))
        return true; // held read-only: nothing was typed for anyone
    QString column;
    // The column is found by the input's pointer, so e must be one of the inputs in m_inputs.
    for (const auto &[c, in] : m_inputs)
        if (in == e)
            column = c;
    // This stays an invalid QVariant when the input is blank, and is passed on that way: a cleared
    // input is told apart from a typed 0.
    QVariant value;
    // A text that is no date or number is refused, never stored as empty.
    const QString refused =
        isDate(column) ? static_cast<DateInput *>(e)->refusal() : static_cast<NumberInput *>(e)->refusal();
    if (!refused.isEmpty()) {
        Messages::error(refused);
        return false;
    }
    if (isDate(column)) {
        const QDate d = static_cast<DateInput *>(e)->date();
        // The date is stored at midnight: 05/07/2024 becomes 5 July 2024, 00:00.
        if (d.isValid())
            value = QDateTime(d, QTime(0, 0));
    } else if (!e->text().trimmed().isEmpty()) {
        value = e->text().trimmed().toInt();
    }
    try {
        writeSubsidyPlanColumn(m_form.company(), estabel, codigo, column, value);
    } catch (const RowGone &gone) {
        // Nowhere to write it: the clerk is told that nothing was written, and the register
        // reads again what is stored rather than holding him on an employee who is gone.
        e->setModified(false);
        employeeGone(m_form, gone);
        return true;
    } catch (const Error &err) {
        // Not written: the input keeps what was typed, and the close asks before dropping it.
        Messages::error(err.message());
        return false;
    }
    return true;
}

bool SubsidyPage::saveInput(QLineEdit *e)
{
    // Untouched inputs count as saved, so moving through the page with the keyboard writes
    // nothing.
    if (!e->isModified())
        return true;
    if (!save(e)) {
        refocusInput(e);
        return false;
    }
    // The mark is cleared after the write and not before it, so a refused value stays pending and
    // the next saveTyped tries it again.
    e->setModified(false);
    return true;
}

bool SubsidyPage::eventFilter(QObject *watched, QEvent *event)
{
    // A message box or the window's way out taking the focus is no leaving of the input: the
    // register's close saves what is still typed. Nor is the grid taking it: entering the grid
    // saves the pages, and refuses the move while one of them refuses.
    if (event->type() == QEvent::FocusOut && focusMovesWithin(watched, event)
        && QApplication::focusWidget() != m_form.controls().grid)
        if (auto *e = qobject_cast<QLineEdit *>(watched))
            saveInput(e);
    // The event goes on even when the save was refused; the focus is brought back by refocusInput,
    // not by swallowing the event.
    return false;
}

bool SubsidyPage::saveTyped()
{
    // Stops at the first refusal, with the focus on that input. Inputs before it are already
    // written and stay so, as each column is saved by itself.
    for (const auto &[column, e] : m_inputs)
        if (!saveInput(e))
            return false;
    return true;
}

void SubsidyPage::dropTyped()
{
    // Just the marks are dropped, so nothing is written later; the typed text stays on screen
    // until the next load.
    for (const auto &[column, e] : m_inputs)
        e->setModified(false);
}

void SubsidyPage::importForEmployee()
{
    if (importForCurrentEmployee(m_form))
        load();
}

void SubsidyPage::importForAll()
{
    if (!canImport(m_form))
        return;
    if (!Messages::confirm(kMsgImportarTodosConfirma))
        return;
    QLabel *panel = m_form.controls().status;
    panel->clear();
    SubsidyImportResult r;
    try {
        r = importSubsidyPlans(m_form.company(), session().AnoTrabalho, [panel](const QString &t) {
            // The import runs without returning to the event loop, so the label is repainted at
            // once; setText alone would show nothing until the end.
            panel->setText(t);
            panel->repaint();
        });
    } catch (const Error &err) {
        panel->clear();
        Messages::error(err.message());
        return;
    }
    panel->clear();
    // What was skipped is told after the import has ended and the panel is clear, so the message
    // boxes do not hold up the run.
    showSkipped(r);
    if (m_widget->isVisible())
        load();
}

// The right and the open employee are tested before the question, so the clerk is not asked about
// an import that cannot run. A true result also covers an import that reported skipped items, so
// the caller should then read the plan again.
bool importForCurrentEmployee(EmployeeRegisterWindow &form)
{
    int estabel = 0, codigo = 0;
    if (!canImport(form) || !form.openEmployee(&estabel, &codigo))
        return false;
    if (!Messages::confirm(kMsgImportarSubsConfirma))
        return false;
    try {
        showSkipped(importSubsidyPlan(form.company(), session().AnoTrabalho, estabel, codigo));
    } catch (const RowGone &gone) {
        employeeGone(form, gone);
        return false;
    } catch (const Error &err) {
        Messages::error(err.message());
        return false;
    }
    return true;
}

void registerSubsidyPage()
{
    registerEmployeePage(QStringLiteral("Férias e Natal"),
                         {true, [](EmployeeRegisterWindow &form) { return std::make_unique<SubsidyPage>(form); }});
}

} // namespace zz::employees
