/*
 * Generates, annuls and previews bank-of-hours receipts for a range of establishments and
 * employees in one month. The constructor only builds and connects the controls; FormShow sets the
 * first range, opens the employee list and turns the field watch on. From then on fieldExit writes
 * accepted values into m_range, and the list, both jobs and the print take their limits from
 * m_range, not from the text of the fields. An Error thrown by the database work is shown as a
 * message and the window stays open.
 */
#include "employees/ui/ReceiptsIssueWindow.h"
#include "employees/store/EmployeeLookupsStore.h"

#include "data/DataModules.h"
#include "data/Database.h"
#include "data/Letterhead.h"
#include "data/Session.h"
#include "data/UnitDtDatabase.h"
#include "data/ui/DatasetModel.h"
#include "employees/jobs/HoursReceipts.h"
#include "employees/store/HoursBankStore.h"
#include "employees/ui/HoursRangePanel.h"
#include "employees/ui/reports/HoursReceiptReport.h"
#include "platform/Error.h"
#include "platform/FocusMove.h"
#include "platform/Format.h"
#include "platform/Messages.h"
#include "platform/Months.h"
#include "platform/report/Preview.h"
#include "shell/core/CommandRegistry.h"
#include "shell/jobs/Rights.h"
#include "shell/ui/FieldWatch.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

namespace zz::employees {

namespace {

// DTDATABASE().SALARIOS is dereferenced without a check, so it must be set before the window is
// shown or a job is run.
Database &company() { return *DTDATABASE().SALARIOS; }

} // namespace

ReceiptsIssueWindow::ReceiptsIssueWindow(HoursReceiptReport *report, QWidget *owner)
    : SystemForm(owner)
    , m_report(report)
{
    setObjectName(QStringLiteral("TSALF039A"));
    setWindowTitle(QStringLiteral("Recibos de Banco de Horas"));
    // previewReceipts hands this member to the print job instead of calling the preview itself, so
    // another function can be put in its place before printing.
    previewer = [this](const report::PageModel &m) { return report::preview(m, this); };
    m_watch = new FieldWatch(this);
    // m_rangePanel is assigned further down; the callback reads it when a field is entered, so it
    // must be set by then.
    m_watch->onEntered([this](QWidget *f) { statusBar()->showMessage(m_rangePanel->hint(f)); });
    // The cast holds only while every widget given to this watch is a QLineEdit. The result of
    // fieldExit is not needed here, as a refusal has already been handled through the watch.
    m_watch->onLeft([this](QWidget *f) { fieldExit(static_cast<QLineEdit *>(f)); });

    auto *outer = new QVBoxLayout(body());
    auto *sel = new QGridLayout;
    outer->addLayout(sel);
    const auto field = [this, sel](QLineEdit *&e, const char *name, const char *captionText, int row, int col) {
        auto *l = new QLabel(QString::fromUtf8(captionText), body());
        l->setAutoFillBackground(true);
        e = new QLineEdit(body());
        e->setObjectName(QString::fromLatin1(name));
        sel->addWidget(l, row, col);
        sel->addWidget(e, row, col + 1);
        m_watch->add(e, l);
    };
    m_rangePanel = addHoursRange(this, sel, m_watch, []() -> Database & { return company(); });
    // These point to the panel's own widgets, so a field compared with m_ui here and with the
    // panel's controls in checkHoursRange is the same object.
    m_ui.establishmentFrom = m_rangePanel->controls().establishmentFrom;
    m_ui.establishmentTo = m_rangePanel->controls().establishmentTo;
    m_ui.employeeFrom = m_rangePanel->controls().employeeFrom;
    m_ui.employeeTo = m_rangePanel->controls().employeeTo;
    field(m_ui.year, "Edit_Ano", "Ano : ", 2, 0);
    field(m_ui.month, "Edit_Mes", "Mês : ", 2, 2);
    m_ui.monthName = new QLabel(body());
    m_ui.monthName->setObjectName(QStringLiteral("LabelMes"));
    sel->addWidget(m_ui.monthName, 2, 4);

    auto *choice = new QHBoxLayout;
    outer->addLayout(choice);
    m_ui.generate = new QCheckBox(QStringLiteral("Geração "), body());
    m_ui.generate->setObjectName(QStringLiteral("ChkGera"));
    m_ui.annul = new QCheckBox(QStringLiteral("Anulação "), body());
    m_ui.annul->setObjectName(QStringLiteral("ChkAnula"));
    m_ui.reprint = new QCheckBox(QStringLiteral("Reimpressão ?"), body());
    m_ui.reprint->setObjectName(QStringLiteral("ChkReimpressao"));
    for (QCheckBox *c : {m_ui.generate, m_ui.annul, m_ui.reprint}) {
        // A click on a box leaves the keyboard focus in the edit field, so it does not set off
        // that field's exit. The buttons below are set up the same way.
        c->setFocusPolicy(Qt::NoFocus);
        choice->addWidget(c);
    }
    // Connected to clicked, which setChecked does not emit; the two handlers can therefore set
    // each other's box without calling one another in a loop.
    connect(m_ui.generate, &QCheckBox::clicked, this, &ReceiptsIssueWindow::generateToggled);
    connect(m_ui.annul, &QCheckBox::clicked, this, &ReceiptsIssueWindow::annulToggled);
    choice->addStretch(1);

    m_ui.employeeGrid = new QTableView(body());
    m_ui.employeeGrid->setObjectName(QStringLiteral("GridFunc"));
    m_ui.employeeGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_ui.employeeGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_ui.employeeGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_ui.employeeGrid->setFocusPolicy(Qt::NoFocus);
    m_ui.employeeGrid->verticalHeader()->hide();
    m_employees.setDisplayLabel(QStringLiteral("ESTABEL"), QStringLiteral("Est.Nº"));
    m_employees.setDisplayLabel(QStringLiteral("CODIGO"), QStringLiteral("Func. Nº"));
    m_employees.setDisplayLabel(QStringLiteral("NOME"), QStringLiteral("Nome"));
    // The model reads m_employees, which gets its database and SQL only in FormShow, so the grid
    // has no rows before that.
    auto *funcModel = new DatasetModel(m_employees, m_ui.employeeGrid);
    funcModel->setColumns({QStringLiteral("ESTABEL"), QStringLiteral("CODIGO"), QStringLiteral("NOME")});
    funcModel->bindView(m_ui.employeeGrid);
    outer->addWidget(m_ui.employeeGrid, 1);

    m_ui.progress = new QProgressBar(body());
    m_ui.progress->setObjectName(QStringLiteral("Gauge"));
    // The jobs' progress value goes straight to the bar, so it is expected as a percentage.
    m_ui.progress->setRange(0, 100);
    m_ui.progress->hide();
    outer->addWidget(m_ui.progress);

    auto *buttons = new QHBoxLayout;
    outer->addLayout(buttons);
    m_ui.process = new QPushButton(QStringLiteral("&Processar"), body());
    m_ui.process->setObjectName(QStringLiteral("BotProc"));
    m_ui.process->setToolTip(QStringLiteral("Processar"));
    m_ui.print = new QPushButton(QStringLiteral("&Emissão"), body());
    m_ui.print->setObjectName(QStringLiteral("BotPrint"));
    m_ui.print->setToolTip(QStringLiteral("Emissão de Recibos"));
    m_ui.close = new QPushButton(QStringLiteral("&Terminar"), body());
    m_ui.close->setObjectName(QStringLiteral("BitTerminar"));
    for (QPushButton *b : {m_ui.process, m_ui.print, m_ui.close})
        b->setFocusPolicy(Qt::NoFocus);
    buttons->addWidget(m_ui.process);
    buttons->addWidget(m_ui.print);
    buttons->addStretch(1);
    buttons->addWidget(m_ui.close);
    connect(m_ui.process, &QPushButton::clicked, this, &ReceiptsIssueWindow::processReceipts);
    connect(m_ui.print, &QPushButton::clicked, this, &ReceiptsIssueWindow::previewReceipts);
    markWayOut(m_ui.close);
    connect(m_ui.close, &QPushButton::clicked, this, &QDialog::close);
}

ReceiptsIssueWindow::~ReceiptsIssueWindow() = default;

void ReceiptsIssueWindow::FormShow()
{
    const Session &s = session();
    // The two boxes must start as opposites, because the toggle handlers only keep them so after a
    // click.
    m_ui.generate->setChecked(true);
    m_ui.annul->setChecked(false);
    try {
        m_range.year = s.DataProc.date().year();
        m_range.month = s.DataProc.date().month();
        // Has to come before reopenEmployees, which passes these limits as the query's parameters.
        startHoursRange(*m_rangePanel, m_range);
        m_employees.setDatabase(&company());
        m_employees.setSql(employeesInRangeSql());
        reopenEmployees();
        // Only a notice: with no letterhead rows for the working year the window still opens and
        // can be used.
        if (yearLetterheadRows(company(), s.AnoTrabalho) == 0)
            Messages::error(kMsgSemIdentificacao);
    } catch (const Error &e) {
        Messages::error(e.message());
    }
    // Outside the try, so the fields are filled even after an Error, with whatever limits m_range
    // holds by then.
    showHoursRange(*m_rangePanel, m_range);
    m_ui.year->setText(s.AnoTrabalho);
    m_ui.month->setText(QString::number(m_range.month));
    m_ui.monthName->setText(Format::monthName(m_range.month));
    // Turned on only after the fields are filled and just before the first focus, so the watch is
    // active when the user starts moving between them.
    m_watch->setActive(true);
    m_ui.establishmentFrom->setFocus(Qt::OtherFocusReason);
}

void ReceiptsIssueWindow::FormActivate()
{
    const RightsFlags r =
        ReadAcessosUtil(QStringLiteral("Banco de Horas"), QStringLiteral("Recibos"), {QStringLiteral("IMPRIMIR")});
    // Any answer other than "S" hides the button, and previewReceipts relies on that.
    m_ui.print->setVisible(r.value(QStringLiteral("IMPRIMIR")) == QLatin1String("S"));
}

void ReceiptsIssueWindow::closeEvent(QCloseEvent *e)
{
    // The watch goes off first, so that focus changes during closing do not run field checks or
    // reopen the list being closed below.
    m_watch->setActive(false);
    m_employees.close();
    SystemForm::closeEvent(e);
}

void ReceiptsIssueWindow::reopenEmployees()
{
    // The names must match the parameters in employeesInRangeSql, and all four are set before open
    // so that the list never mixes old and new limits.
    m_employees.setParam(QStringLiteral("WEstabel1"), m_range.estabel1);
    m_employees.setParam(QStringLiteral("WEstabel2"), m_range.estabel2);
    m_employees.setParam(QStringLiteral("WCodigo1"), m_range.codigo1);
    m_employees.setParam(QStringLiteral("WCodigo2"), m_range.codigo2);
    m_employees.open();
}

// Year and month are checked here and return early; any other field is handed to the range panel.
// Each value enters m_range only once accepted, so a refusal leaves the earlier one in force.
bool ReceiptsIssueWindow::fieldExit(QLineEdit *field)
{
    const QString text = field->text().trimmed();
    if (field == m_ui.year) {
        const std::optional<int> year = hoursReceiptYear(text);
        if (!year) {
            m_watch->refuse(field, kMsgInsiraAno);
            return false;
        }
        m_range.year = *year;
        return true;
    }
    if (field == m_ui.month) {
        if (text.isEmpty()) {
            m_watch->refuse(field, kMsgInsiraMes);
            return false;
        }
        const std::optional<int> n = wholeNumber(field);
        // wholeNumber gives no value for text that is not a number, so that test comes before *n
        // is read. 0 and 13 are refused, 1 and 12 accepted.
        if (!n || *n < 1 || *n > 12) {
            m_watch->refuse(field, kMsgMesInvalido);
            return false;
        }
        m_range.month = *n;
        m_ui.monthName->setText(Format::monthName(*n));
        return true;
    }
    // checkHoursRange writes directly into m_range, so a copy is needed to see whether the limits
    // changed.
    const EmployeeRange before = m_range;
    if (!checkHoursRange(*m_rangePanel, field, m_range))
        return false;
    // The list is read again only for a real change: raising codigo2 from 50 to 80 reopens it,
    // while leaving the field at 50 does not.
    if (m_range.estabel1 != before.estabel1 || m_range.estabel2 != before.estabel2 || m_range.codigo1 != before.codigo1
        || m_range.codigo2 != before.codigo2) {
        try {
            reopenEmployees();
        } catch (const Error &e) {
            // A failed reopening is reported but does not hold the focus; the new limits stay in
            // m_range and the exit counts as accepted.
            Messages::error(e.message());
        }
    }
    return true;
}

// Each box sets the other to its opposite, so unticking one ticks the other and exactly one job
// stays chosen.
void ReceiptsIssueWindow::generateToggled() { m_ui.annul->setChecked(!m_ui.generate->isChecked()); }

void ReceiptsIssueWindow::annulToggled() { m_ui.generate->setChecked(!m_ui.annul->isChecked()); }

void ReceiptsIssueWindow::processReceipts()
{
    // Read once, so the bar's colour and the job run below agree.
    const bool generate = m_ui.generate->isChecked();
    m_ui.progress->setStyleSheet(generate ? QStringLiteral("QProgressBar::chunk { background: red; }")
                                          : QStringLiteral("QProgressBar::chunk { background: yellow; }"));
    m_ui.progress->setValue(0);
    m_ui.progress->show();
    const auto progress = [this](int p) {
        m_ui.progress->setValue(p);
        // The job runs on the interface thread, so events are processed here to let the bar
        // repaint. Clicks and keys are held back until later, which keeps a second run from
        // starting inside this one.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    try {
        if (generate) {
            const HoursGeneration g = GeraRecibos(company(), m_range, progress);
            // Generation returns the entries it passed over, and they are shown after the run in
            // one message, one to a line.
            if (!g.skipped.isEmpty())
                Messages::show(kMsgJaTemRecibo + QLatin1Char('\n') + g.skipped.join(QLatin1Char('\n')));
        } else {
            AnulaRecibos(company(), m_range, progress);
        }
    } catch (const Error &e) {
        Messages::error(e.message());
    }
    // Placed after the catch so that the bar is also hidden when a job ends in an Error.
    m_ui.progress->hide();
}

void ReceiptsIssueWindow::previewReceipts()
{
    // The right read in FormActivate is kept only as the button's visibility, so it is tested here
    // too, whatever called the method.
    if (m_ui.print->isHidden())
        return;
    if (!Messages::confirm(kMsgEmissaoRecibosConfirma))
        return;
    const Session &s = session();
    try {
        HoursPrintRequest rq;
        rq.range = m_range;
        rq.reprint = m_ui.reprint->isChecked();
        rq.util = s.UtilActual;
        rq.empNro = s.EmpNroActual;
        // Captions and letterhead are taken for the session's working year, not for m_range.year.
        QSqlQuery q = yearReceiptCaptions(company(), s.AnoTrabalho);
        if (q.next()) {
            // The positions depend on the column order of yearReceiptCaptions: 0 to 7 are
            // captions, 8 is the photo path. With no row the captions stay empty.
            for (int i = 0; i < 8; ++i)
                rq.captions << q.value(i).toString();
            rq.pathFoto = q.value(8).toString();
        }
        rq.letterhead = readLetterheadParams(company(), s.AnoTrabalho);
        rq.photos = s.ImprimeFotografia == 1;
        PrintReciboPaisagem(company(), rq, previewer);
    } catch (const Error &e) {
        Messages::error(e.message());
    }
}

void registerHoursReceiptsCommand()
{
    CommandRegistry::instance().add(QStringLiteral("FUNC010"), [](QWidget *owner) {
        // The first function stores the report here and the second passes it to the window, so
        // they must run in that order. Both capture this local by reference and must therefore run
        // before the command handler returns.
        HoursReceiptReport *report = nullptr;
        runCommandForms(owner, {[&report]() -> QObject * { return report = new HoursReceiptReport; }},
                        [&report](QWidget *o) -> QDialog * { return new ReceiptsIssueWindow(report, o); });
    });
}

} // namespace zz::employees
