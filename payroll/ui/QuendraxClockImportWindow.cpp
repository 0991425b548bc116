/*
 * Displays the time clock's text file and runs its import for a chosen processing date. FormShow
 * reads the parameters, fills the fields, loads the file through readClockFile and then decides
 * whether the import button is offered. importClock builds a request from the path, the date and
 * the session, hands it to importTextClock and reports the outcome. m_handlers gates the reactions
 * to entering and leaving a field; it is off while the window is filled, during the import and on
 * closing.
 */
#include "payroll/ui/QuendraxClockImportWindow.h"

#include "data/DataModules.h"
#include "data/Database.h"
#include "data/Session.h"
#include "data/UnitDtDatabase.h"
#include "payroll/core/AutomaticMovementsRules.h"
#include "payroll/jobs/TextClockImport.h"
#include "payroll/store/ClockParametersStore.h"
#include "payroll/store/ReceiptRunStore.h"
#include "platform/DateText.h"
#include "platform/Error.h"
#include "platform/FocusMove.h"
#include "platform/Format.h"
#include "platform/Log.h"
#include "platform/Messages.h"
#include "shell/core/CommandRegistry.h"
#include "shell/jobs/Rights.h"
#include "shell/ui/TypedInputs.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

namespace zz {

using namespace payroll;

namespace {
const QString kDateFormat = QStringLiteral("dd/MM/yyyy");

// Changes the Window role of the label's palette, which is visible because addField turns on
// autoFillBackground.
void paint(QLabel *label, const QColor &colour)
{
    QPalette p = label->palette();
    p.setColor(QPalette::Window, colour);
    label->setPalette(p);
}

} // namespace

QuendraxClockImportWindow::QuendraxClockImportWindow(Database &company, QWidget *owner)
    : SystemForm(owner)
    , m_company(company)
{
    setObjectName(QStringLiteral("TSALF045B"));
    setWindowTitle(QStringLiteral("Importação do Relógio de Ponto"));
    auto *outer = new QVBoxLayout(body());
    auto *grid = new QGridLayout;
    // Has to stay the first item of the outer layout: addField looks the grid up with itemAt(0).
    outer->addLayout(grid);
    m_ui.processingDate = new DateInput(body());
    addField(0, QStringLiteral("Data Process. : "), m_ui.processingDate, QStringLiteral("Edit_DataProc"));
    m_ui.systemDate = new QPushButton(QStringLiteral("&D"), body());
    m_ui.systemDate->setObjectName(QStringLiteral("BotData"));
    m_ui.systemDate->setToolTip(QStringLiteral("Data do Sistema"));
    m_ui.systemDate->setFocusPolicy(Qt::NoFocus);
    grid->addWidget(m_ui.systemDate, 0, 2);
    m_ui.workingDays = new QLineEdit(body());
    addField(1, QStringLiteral("Nº de Dias Úteis : "), m_ui.workingDays, QStringLiteral("Edit_DiasUteis"));

    outer->addWidget(new QLabel(QStringLiteral(" Relógio de Ponto : "), body()));
    m_ui.clockText = new QPlainTextEdit(body());
    m_ui.clockText->setObjectName(QStringLiteral("TextoRelPonto"));
    m_ui.clockText->setReadOnly(true);
    m_ui.clockText->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_ui.clockText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_ui.clockText->setFont(QFont(QStringLiteral("Liberation Mono")));
    outer->addWidget(m_ui.clockText, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_ui.process = new QPushButton(QStringLiteral("&Processar"), body());
    m_ui.process->setObjectName(QStringLiteral("BotProcessa"));
    m_ui.process->setVisible(false);
    buttons->addWidget(m_ui.process);
    m_ui.close = new QPushButton(QStringLiteral("&Terminar"), body());
    m_ui.close->setObjectName(QStringLiteral("BitTerminar"));
    buttons->addWidget(m_ui.close);
    outer->addLayout(buttons);

    m_ui.status = addStatusPanel();

    connect(m_ui.systemDate, &QPushButton::clicked, this, &QuendraxClockImportWindow::useSystemDate);
    connect(m_ui.process, &QPushButton::clicked, this, &QuendraxClockImportWindow::importClock);
    markWayOut(m_ui.close);
    connect(m_ui.close, &QPushButton::clicked, this, &QuendraxClockImportWindow::closeWindow);
}

QuendraxClockImportWindow::~QuendraxClockImportWindow() = default;

void QuendraxClockImportWindow::addField(int row, const QString &caption, QLineEdit *edit, const QString &name)
{
    auto *grid = static_cast<QGridLayout *>(static_cast<QVBoxLayout *>(body()->layout())->itemAt(0)->layout());
    auto *label = new QLabel(caption, body());
    // Drops the five characters of Edit_, so Edit_DataProc gives Label_DataProc; names need that
    // prefix.
    label->setObjectName(QStringLiteral("Label_") + name.mid(5));
    label->setAutoFillBackground(true);
    paint(label, windowColour());
    label->setBuddy(edit);
    edit->setObjectName(name);
    grid->addWidget(label, row, 0);
    grid->addWidget(edit, row, 1);
    m_captions.insert(edit, label);
    onEnter(edit, [this, edit] {
        if (!m_handlers)
            return;
        paint(m_captions.value(edit), focusColour());
        if (edit == m_ui.processingDate)
            setStatus(QString());
    });
    onExit(edit, [this, edit] {
        // Restored before m_handlers is tested, so a caption does not stay highlighted when the
        // focus leaves during an import.
        paint(m_captions.value(edit), windowColour());
        if (m_handlers)
            fieldLeft(edit);
    });
}

// Prepares the window in a fixed order: rights, parameters, date, file, button. A return on the
// way leaves m_handlers false and the import button hidden, so no import can be started without
// the parameters.
void QuendraxClockImportWindow::FormShow()
{
    m_handlers = false;
    const RightsFlags rights = ReadAcessosUtil(QStringLiteral("Relogio de Ponto"),
                                               QStringLiteral("Importacao do Relogio"), {QStringLiteral("INSERIR")});
    m_insert = rights.value(QStringLiteral("INSERIR")) == QLatin1String("S");
    m_ui.process->setVisible(false);
    m_ui.workingDays->setText(QStringLiteral("22"));
    std::optional<ClockParameters> params;
    try {
        const std::optional<YearParameters> p = readYearParameters(m_company, session().AnoTrabalho);
        if (!p) {
            parGerMissing(this);
            return;
        }
        m_openMonth = p->ultMes;
        m_workingDays = p->diasUteis;
        params = readClockParameters(m_company);
    } catch (const Error &e) {
        Messages::error(e.message());
        // Closes the window from the event loop, after the current show handling has finished,
        // rather than in the middle of it.
        QTimer::singleShot(0, this, &QDialog::reject);
        return;
    }
    if (!params) {
        Messages::error(kMsgErroParRelPonto);
        return;
    }
    const QDate working = session().DataProc.date();
    m_ui.processingDate->setText(working.toString(kDateFormat));
    // The table is indexed from zero: a date in March takes m_workingDays[2]. An invalid date has
    // month 0, so this test keeps the index in range and the 22 set above stands.
    if (working.isValid())
        m_ui.workingDays->setText(QString::number(m_workingDays[static_cast<std::size_t>(working.month() - 1)]));
    m_path = clockFilePath(params->locRelPonto);
    readClockFile();
    // Must follow readClockFile: a missing or unreadable file leaves the viewer empty, and that is
    // enough to hide the button.
    m_ui.process->setVisible(m_insert && params->fornRelPonto == kSupplierText
                             && !m_ui.clockText->document()->isEmpty());
    m_handlers = true;
    m_ui.processingDate->setFocus(Qt::OtherFocusReason);
}

void QuendraxClockImportWindow::readClockFile()
{
    m_ui.clockText->clear();
    if (m_path.isEmpty() || !QFileInfo(m_path).isFile()) {
        Messages::error(kMsgFicheiroInexistente + m_path);
        return;
    }
    try {
        QStringList lines = clockFileLines(m_path);
        // The bullets are for display; the import receives m_path and not this text.
        for (QString &l : lines)
            l.prepend(QStringLiteral("•  "));
        m_ui.clockText->setPlainText(lines.join(QLatin1Char('\n')));
    } catch (const Error &e) {
        Messages::error(e.message());
    }
}

void QuendraxClockImportWindow::closeEvent(QCloseEvent *e)
{
    m_handlers = false;
    SystemForm::closeEvent(e);
}

// Reports a refused value and brings the user back to it. The focus is set from a zero timer
// because fieldLeft runs while the focus is still moving to another widget. The field is the
// timer's context, so nothing runs if it is destroyed first.
void QuendraxClockImportWindow::refuse(QLineEdit *field, const QString &message)
{
    Messages::error(message);
    QTimer::singleShot(0, field, [field] {
        field->setFocus(Qt::OtherFocusReason);
        field->selectAll();
    });
}

void QuendraxClockImportWindow::fieldLeft(QLineEdit *field)
{
    if (field == m_ui.processingDate) {
        const QDate d = DateText::toDate(field->text()).value_or(QDate());
        const QString refused = checkProcessingDate(d, session().AnoTrabalho, m_openMonth);
        if (!refused.isEmpty())
            return refuse(field, refused);
        // Needs the check above to have passed: month() is 0 for an invalid date, and the index
        // would fall outside the table.
        m_ui.workingDays->setText(QString::number(m_workingDays[static_cast<std::size_t>(d.month() - 1)]));
        return;
    }
    if (field == m_ui.workingDays) {
        bool ok = false;
        const int n = field->text().trimmed().toInt(&ok);
        // Text that is not a whole number is passed on as 0, so one check covers both cases.
        const QString refused = checkClockWorkingDays(ok ? n : 0);
        if (!refused.isEmpty())
            refuse(field, refused);
    }
}

void QuendraxClockImportWindow::setStatus(const QString &text) { m_ui.status->setText(text); }

// Puts back the session's processing date, which need not be today's date.
void QuendraxClockImportWindow::useSystemDate()
{
    m_ui.processingDate->setText(session().DataProc.date().toString(kDateFormat));
}

void QuendraxClockImportWindow::closeWindow() { close(); }

void QuendraxClockImportWindow::importClock()
{
    const Session &s = session();
    const QDate date = DateText::toDate(m_ui.processingDate->text()).value_or(QDate());
    const QDate working = s.DataProc.date();
    // A date in another month or year than the session's gets a message, and the import still goes
    // on. With a session date in March, another day of that month passes silently and a day in
    // April does not.
    if (date.isValid() && (date.year() != working.year() || date.month() != working.month()))
        Messages::error(kMsgDataDiferente);
    TextClockRequest r;
    r.path = m_path;
    r.date = date;
    r.workingYear = s.AnoTrabalho;
    r.openMonth = m_openMonth;
    r.user = s.UtilActual;
    r.importAgain = [](const PreviousImport &p) { return Messages::confirm(importAgainQuestion(p)); };
    // The employee text arrives as Windows-1252 bytes and is converted just when the status line
    // is due.
    r.reading = [this](int, QByteArrayView employee) {
        if (statusDue())
            showStatus(QStringLiteral("Funcionário : ") + Format::fromWindows1252(employee.toByteArray()));
    };
    // Message boxes and the disabled button can move the focus during the import; with the
    // handlers off that does not check the fields.
    m_handlers = false;
    m_ui.process->setEnabled(false);
    setStatus(QString());
    try {
        m_result = importTextClock(m_company, r);
    } catch (const Error &e) {
        // Drops the result of an earlier run, so the reports below do not present it as this
        // one's.
        m_result.reset();
        Messages::error(e.message());
    }
    m_ui.process->setEnabled(true);
    setStatus(QString());
    if (m_result && m_result->written()) {
        const QString done = textClockSummary(*m_result);
        qCInfo(lcPayroll).noquote() << "text clock import:" << done;
        Messages::show(done);
    }
    if (m_result && m_result->written() && !m_result->refused.isEmpty()) {
        // The whole list stays in the viewer; the message shows its head.
        const QStringList lines = refusedRowTexts(m_result->refused);
        Messages::error(QStringLiteral("%1 linha(s) não importada(s):\n").arg(lines.size()) + noticeLines(lines));
        // Replaces the clock's text in the viewer. Pressing the button again still imports the
        // file, as the request carries the path.
        m_ui.clockText->setPlainText(lines.join(QLatin1Char('\n')));
    }
    m_handlers = true;
    m_ui.processingDate->setFocus(Qt::OtherFocusReason);
}

namespace payroll {

// Registers PROC008. The database is looked up when the command runs, not at registration.
void registerTextClockCommands()
{
    addFormCommand(QStringLiteral("PROC008"),
                   [](QWidget *o) -> QDialog * { return new QuendraxClockImportWindow(*DTDATABASE().SALARIOS, o); });
}

} // namespace payroll

} // namespace zz
