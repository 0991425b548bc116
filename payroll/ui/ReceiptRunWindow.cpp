/*
 * Drives a receipt run from the form to its report. FormShow fills the fields and loads the open
 * month and the twelve working-day counts, which fieldLeft then uses to check the date and to fill
 * in the days. startRun packs the fields into a RunRequest and calls runReceipts directly, and the
 * observer's callbacks come back into showPhase, hidePhase and setStatus to keep the window
 * painted meanwhile. The field watch is switched off for the run and on closing. The report that
 * comes back goes to showReport, and registerCommands ties the window to PROC004.
 */
#include "payroll/ui/ReceiptRunWindow.h"

#include "data/DataModules.h"
#include "data/Database.h"
#include "data/Session.h"
#include "data/UnitDtDatabase.h"
#include "payroll/jobs/ReceiptRun.h"
#include "platform/DateText.h"
#include "platform/Error.h"
#include "platform/FocusMove.h"
#include "platform/Messages.h"
#include "shell/core/CommandRegistry.h"
#include "shell/jobs/Rights.h"
#include "shell/ui/FieldWatch.h"
#include "shell/ui/LookupDialog.h"
#include "shell/ui/RangePanel.h"
#include "shell/ui/TypedInputs.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

namespace zz {

using namespace payroll;

namespace {
const QString kDateFormat = QStringLiteral("dd/MM/yyyy");

} // namespace

ReceiptRunWindow::ReceiptRunWindow(Database &company, QWidget *owner) : SystemForm(owner), m_company(company)
{
    setObjectName(QStringLiteral("TSALF042"));
    setWindowTitle(QStringLiteral("Processamento de Recibos"));
    // The watch has to exist before the fields do: addField registers its fields with it and the
    // range panel is handed it.
    m_watch = new FieldWatch(this);
    m_watch->onEntered([this](QWidget *f) { fieldEntered(f); });
    m_watch->onLeft([this](QWidget *f) { fieldLeft(f); });

    auto *outer = new QVBoxLayout(body());
    auto *grid = new QGridLayout;
    // This grid must stay the first item of the outer layout, because addField finds it again as
    // itemAt(0) and casts it without a test.
    outer->addLayout(grid);
    m_ui.processingDate = new DateInput(body());
    addField(0, 0, QStringLiteral("Data Process. : "), m_ui.processingDate, QStringLiteral("Edit_DataProc"));
    m_ui.systemDate = new QPushButton(QStringLiteral("&D"), body());
    m_ui.systemDate->setObjectName(QStringLiteral("BotData"));
    m_ui.systemDate->setToolTip(QStringLiteral("Data do Sistema"));
    m_ui.systemDate->setFocusPolicy(Qt::NoFocus);
    grid->addWidget(m_ui.systemDate, 0, 2);
    m_ui.workingDays = new QLineEdit(body());
    addField(1, 0, QStringLiteral("Nº de Dias Úteis : "), m_ui.workingDays, QStringLiteral("Edit_DiasUteis"));
    RangePanel::Layout range;
    range.establishmentFrom = {2, 0};
    range.establishmentTo = {2, 3};
    range.employeeFrom = {3, 0};
    range.employeeTo = {3, 3};
    range.employeeLookupTitle = QStringLiteral("Procurar ...");
    range.namedCaptions = true;
    m_range = new RangePanel(this, grid, m_watch, m_company, range);
    m_ui.establishmentFrom = m_range->controls().establishmentFrom;
    m_ui.establishmentTo = m_range->controls().establishmentTo;
    m_ui.employeeFrom = m_range->controls().employeeFrom;
    m_ui.employeeTo = m_range->controls().employeeTo;
    // An establishment left empty sends the clerk back to the date.
    m_range->setEmptyTarget(m_ui.establishmentFrom, m_ui.processingDate);
    m_range->setEmptyTarget(m_ui.establishmentTo, m_ui.processingDate);

    // The phase labels and the gauge under them, hidden outside a phase.
    auto *phases = new QHBoxLayout;
    // showPhase uses the RunPhase value as an index into these labels, so the captions must stand
    // in the order of the phases. A new phase needs an entry here and in both of showPhase's
    // tables.
    for (const char *caption :
         {"A Escrever Recibos", "A Calcular Valores", "A Calcular Descontos", "A Calcular Totais Recibos"}) {
        auto *l = new QLabel(QString::fromUtf8(caption), body());
        l->setVisible(false);
        phases->addWidget(l);
        m_phaseLabels << l;
    }
    outer->addLayout(phases);
    m_ui.progress = new QProgressBar(body());
    m_ui.progress->setObjectName(QStringLiteral("Gauge"));
    m_ui.progress->setRange(0, 100);
    m_ui.progress->setVisible(false);
    outer->addWidget(m_ui.progress);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_ui.process = new QPushButton(QStringLiteral("&Processar"), body());
    m_ui.process->setObjectName(QStringLiteral("BotProcessa"));
    // Stays hidden until FormShow has read the INSERIR right.
    m_ui.process->setVisible(false);
    m_ui.close = new QPushButton(QStringLiteral("&Terminar"), body());
    m_ui.close->setObjectName(QStringLiteral("BitTerminar"));
    buttons->addWidget(m_ui.process);
    buttons->addWidget(m_ui.close);
    outer->addLayout(buttons);

    m_ui.status = addStatusPanel();

    connect(m_ui.systemDate, &QPushButton::clicked, this, &ReceiptRunWindow::useSystemDate);
    connect(m_ui.process, &QPushButton::clicked, this, &ReceiptRunWindow::startRun);
    markWayOut(m_ui.close);
    connect(m_ui.close, &QPushButton::clicked, this, &ReceiptRunWindow::closeWindow);
}

ReceiptRunWindow::~ReceiptRunWindow() = default;

// Names the label after its field: mid(5) drops "Edit_", so "Edit_DataProc" gives
// "Label_DataProc", and a name passed in needs a prefix of five characters. The field takes the
// column right of its label, so a pair fills two grid columns.
QLabel *ReceiptRunWindow::addField(int row, int column, const QString &caption, QLineEdit *edit, const QString &name)
{
    auto *grid = static_cast<QGridLayout *>(static_cast<QVBoxLayout *>(body()->layout())->itemAt(0)->layout());
    auto *label = new QLabel(caption, body());
    label->setObjectName(QStringLiteral("Label_") + name.mid(5));
    label->setAutoFillBackground(true);
    label->setBuddy(edit);
    edit->setObjectName(name);
    grid->addWidget(label, row, column);
    grid->addWidget(edit, row, column + 1);
    m_watch->add(edit, label);
    return label;
}

// The order matters: m_openMonth and m_workingDays are loaded before the watch is switched on,
// because fieldLeft reads both. When the year has no parameters, or a read throws an Error, the
// clerk gets a message and the window closes again.
void ReceiptRunWindow::FormShow()
{
    const Session &s = session();
    const RightsFlags rights = ReadAcessosUtil(QStringLiteral("Processamentos"),
                                               QStringLiteral("Processamento de Recibos"), {QStringLiteral("INSERIR")});
    m_ui.process->setVisible(rights.value(QStringLiteral("INSERIR")) == QLatin1String("S"));
    m_ui.process->setEnabled(true);
    try {
        const RangePanel::FirstToLast bounds = m_range->firstToLast(RangePanel::EmployeeOrder::ByEstablishment);
        const range::Bounds &estab = bounds.establishments;
        m_ui.establishmentFrom->setText(estab.found ? QString::number(estab.first) : QString());
        m_ui.establishmentTo->setText(estab.found ? QString::number(estab.last) : QString());
        // A first value only; the count of the session date's month replaces it below when that
        // date is valid.
        m_ui.workingDays->setText(QStringLiteral("22"));
        const range::Bounds &emp = bounds.employees;
        m_ui.employeeFrom->setText(emp.found ? QString::number(emp.first) : QString());
        m_ui.employeeTo->setText(emp.found ? QString::number(emp.last) : QString());
        const std::optional<YearParameters> p = readYearParameters(m_company, s.AnoTrabalho);
        if (!p) {
            Messages::error(QStringLiteral("Parâmetros Gerais Inexistentes"));
            // The zero timer puts the reject off until control is back in the event loop, so the
            // dialog isn't closed in the middle of being shown.
            QTimer::singleShot(0, this, &QDialog::reject);
            return;
        }
        m_openMonth = p->ultMes;
        m_workingDays = p->diasUteis;
    } catch (const Error &e) {
        Messages::error(e.message());
        QTimer::singleShot(0, this, &QDialog::reject);
        return;
    }
    const QDate working = s.DataProc.date();
    m_ui.processingDate->setText(working.toString(kDateFormat));
    // Months count from 1 and the array from 0, so March reads entry 2. An invalid date has month
    // 0, which would index before the first entry, hence the test.
    if (working.isValid())
        m_ui.workingDays->setText(QString::number(m_workingDays[static_cast<std::size_t>(working.month() - 1)]));
    m_watch->setActive(true);
    m_ui.processingDate->setFocus(Qt::OtherFocusReason);
}

void ReceiptRunWindow::closeEvent(QCloseEvent *e)
{
    // Switched off before the base class closes the window, so that a field losing the focus on
    // the way out doesn't bring up a refusal.
    m_watch->setActive(false);
    SystemForm::closeEvent(e);
}

void ReceiptRunWindow::fieldEntered(QWidget *field)
{
    if (m_range->holds(field))
        setStatus(m_range->hint(field));
    else if (field == m_ui.processingDate)
        setStatus(QString());
}

void ReceiptRunWindow::fieldLeft(QWidget *widget)
{
    auto *field = static_cast<QLineEdit *>(widget);
    if (field == m_ui.processingDate) {
        // Text that can't be read as a date becomes a null QDate, which leaves the wording of the
        // refusal to checkProcessingDate in that case too.
        const QDate d = DateText::toDate(field->text()).value_or(QDate());
        const QString refused = checkProcessingDate(d, session().AnoTrabalho, m_openMonth);
        if (!refused.isEmpty())
            return m_watch->refuse(field, refused);
        // Each accepted date puts its month's own count back, replacing a number the clerk may
        // have typed. The index needs a real month, so this line must stay behind the check.
        m_ui.workingDays->setText(QString::number(m_workingDays[static_cast<std::size_t>(d.month() - 1)]));
        return;
    }
    if (field == m_ui.workingDays) {
        const std::optional<int> n = wholeNumber(field);
        // An empty field or one without a whole number is checked as 0.
        const QString refused = checkWorkingDays(n.value_or(0));
        if (!refused.isEmpty())
            m_watch->refuse(field, refused);
        return;
    }
    if (m_range->holds(field))
        m_range->check(field);
}

void ReceiptRunWindow::setStatus(const QString &text) { m_ui.status->setText(text); }

// Takes the session's DataProc, not the computer's clock. Only the text is set here; the check and
// the new working-day count come from fieldLeft when the date field is left.
void ReceiptRunWindow::useSystemDate()
{
    m_ui.processingDate->setText(session().DataProc.date().toString(kDateFormat));
}

void ReceiptRunWindow::closeWindow() { close(); }

// Opens a phase: one label, its status text and its gauge colour are chosen by the same index, and
// the gauge restarts at 0 with the new total. The progress callback in startRun measures against
// m_total, so it has to be set before the phase reports progress.
void ReceiptRunWindow::showPhase(RunPhase phase, int total)
{
    static const char *const status[] = {"Criação de Recibos", "Cálculo de Valores por Transacção",
                                         "Cálculo de Descontos", "Cálculo de Totais do Recibo"};
    static const char *const colour[] = {"red", "blue", "yellow", "green"};
    const int i = static_cast<int>(phase);
    for (int k = 0; k < m_phaseLabels.size(); ++k)
        m_phaseLabels[k]->setVisible(k == i);
    setStatus(QString::fromUtf8(status[i]));
    m_ui.progress->setStyleSheet(
        QStringLiteral("QProgressBar::chunk { background-color: %1; }").arg(QLatin1String(colour[i])));
    m_ui.progress->setValue(0);
    m_ui.progress->setVisible(true);
    m_total = total;
    // No real percentage is -1, so the first progress report of a phase repaints even when it
    // comes to 0.
    m_percent = -1;
    // The run holds the GUI thread, so the window repaints only when events are pumped. User input
    // is kept out, so no click or key can act on the window halfway through a run.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void ReceiptRunWindow::hidePhase()
{
    for (QLabel *l : m_phaseLabels)
        l->setVisible(false);
    m_ui.progress->setVisible(false);
}

void ReceiptRunWindow::startRun()
{
    const Session &s = session();
    const QDate date = DateText::toDate(m_ui.processingDate->text()).value_or(QDate());
    // Only the validity of the date is tested again here; the year and the open month are tested
    // in fieldLeft.
    if (!date.isValid())
        return m_watch->refuse(m_ui.processingDate, QStringLiteral("Data de Processamento Inválida !!!"));
    RunRequest rq;
    rq.date = date;
    // From here down, a field that holds no whole number goes into the request as 0.
    rq.workingDays = wholeNumber(m_ui.workingDays).value_or(0);
    rq.estabelFrom = wholeNumber(m_ui.establishmentFrom).value_or(0);
    rq.estabelTo = wholeNumber(m_ui.establishmentTo).value_or(0);
    rq.codigoFrom = wholeNumber(m_ui.employeeFrom).value_or(0);
    rq.codigoTo = wholeNumber(m_ui.employeeTo).value_or(0);
    rq.workingYear = s.AnoTrabalho;
    rq.workingDate = s.DataProc.date();

    RunObserver observer;
    observer.phaseStarted = [this](RunPhase p, int total) { showPhase(p, total); };
    observer.progress = [this](int done) {
        // With a total of 340, 85 done gives 8500 / 340 = 25. The product is taken in 64 bits
        // because done * 100 would overflow an int from 21,474,837 upwards; a total of 0 gives 0
        // instead of a division by zero.
        const int percent = m_total > 0 ? static_cast<int>(static_cast<qint64>(done) * 100 / m_total) : 0;
        // Repainting on a change of percentage keeps the cost down: 10,000 steps counted one by
        // one cause at most 101 repaints.
        if (percent != m_percent) {
            m_percent = percent;
            m_ui.progress->setValue(percent);
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
    };
    observer.phaseEnded = [this] { hidePhase(); };
    observer.status = [this](const QString &t) { setStatus(t); };
    observer.message = [](const QString &t) { Messages::error(t); };

    // One run per showing; the inputs wait while it works.
    m_watch->setActive(false);
    // Left out of the list that is enabled again after the run; FormShow is what enables this
    // button.
    m_ui.process->setEnabled(false);
    for (QWidget *w : std::initializer_list<QWidget *>{m_ui.processingDate, m_ui.workingDays, m_ui.establishmentFrom,
                                                       m_ui.establishmentTo, m_ui.employeeFrom, m_ui.employeeTo,
                                                       m_ui.systemDate, m_ui.close})
        w->setEnabled(false);
    try {
        m_report = runReceipts(m_company, rq, observer);
    } catch (const Error &e) {
        // An error can come in the middle of a phase, before phaseEnded, so the gauge is taken
        // down before the message box opens.
        hidePhase();
        Messages::error(e.message());
    }
    for (QWidget *w : std::initializer_list<QWidget *>{m_ui.processingDate, m_ui.workingDays, m_ui.establishmentFrom,
                                                       m_ui.establishmentTo, m_ui.employeeFrom, m_ui.employeeTo,
                                                       m_ui.systemDate, m_ui.close})
        w->setEnabled(true);
    hidePhase();
    setStatus(QString());
    // The focus goes back to the date while the watch is still off, and the watch is switched on
    // after that.
    m_ui.processingDate->setFocus(Qt::OtherFocusReason);
    m_ui.processingDate->selectAll();
    m_watch->setActive(true);
    if (m_report)
        showReport(*m_report);
}

// Lists what the run left open, followed by the warnings, in a read-only box whose text can be
// copied. A run with neither opens no dialog.
void ReceiptRunWindow::showReport(const RunReport &report)
{
    const QStringList open = reportLines(report);
    const QStringList warnings = warningLines(report);
    if (open.isEmpty() && warnings.isEmpty())
        return;
    const QStringList lines = open + warnings;
    auto *d = new QDialog(this);
    d->setObjectName(QStringLiteral("RecibosPorConcluir"));
    d->setWindowTitle(QStringLiteral("Recibos por Concluir"));
    // open() below returns at once, so the dialog can't live on the stack; it deletes itself when
    // closed.
    d->setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(d);
    // Three open entries and two warnings read "3 recibo(s) ou movimento(s) ficaram por concluir;
    // 2 aviso(s) sobre recibos fechados:". Without warnings the second part is dropped.
    QString heading = QStringLiteral("%1 recibo(s) ou movimento(s) ficaram por concluir").arg(open.size());
    if (!warnings.isEmpty())
        heading += QStringLiteral("; %1 aviso(s) sobre recibos fechados").arg(warnings.size());
    layout->addWidget(new QLabel(heading + QLatin1Char(':'), d));
    auto *list = new QPlainTextEdit(lines.join(QLatin1Char('\n')), d);
    list->setObjectName(QStringLiteral("Relatorio"));
    list->setReadOnly(true);
    layout->addWidget(list);
    auto *box = new QDialogButtonBox(QDialogButtonBox::Close, d);
    box->button(QDialogButtonBox::Close)->setText(QStringLiteral("&Fechar"));
    // The Close button has the reject role, so its click arrives as rejected.
    connect(box, &QDialogButtonBox::rejected, d, &QDialog::reject);
    layout->addWidget(box);
    d->resize(640, 360);
    d->open();
}

namespace payroll {

void registerCommands()
{
    CommandRegistry::instance().add(QStringLiteral("PROC004"), [](QWidget *owner) {
        // The empty list means that this window needs no helper objects created before it. A null
        // return reports that the window couldn't be built, after the clerk has seen why.
        runCommandForms(owner, {}, [](QWidget *o) -> QDialog * {
            try {
                // The session's payroll connection (TDTDATABASE).
                return new ReceiptRunWindow(*DTDATABASE().SALARIOS, o);
            } catch (const Error &e) {
                Messages::error(e.message());
                return nullptr;
            }
        });
    });
}

} // namespace payroll

} // namespace zz
