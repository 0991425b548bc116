/*
 * Asks for a month and an establishment, runs the absenteeism job on them and previews the report
 * by cost centre. Fields are checked as they are left and again on print, and a refusal shows a
 * message and returns the focus. m_handlers silences those checks while the code fills the fields
 * or the window closes. m_ownDialog notes when a message or look-up has just ended, so that the
 * activation it causes does not reset the fields. Printing clears the saved selection, checks,
 * runs the job with a progress gauge and then lays out the report.
 */
#include "reports/ui/CostCentreAbsenteeismWindow.h"

#include "data/DataModules.h"
#include "data/Database.h"
#include "data/Session.h"
#include "data/UnitDtDatabase.h"
#include "platform/Error.h"
#include "platform/FocusMove.h"
#include "platform/Messages.h"
#include "platform/Months.h"
#include "platform/report/Preview.h"
#include "reports/jobs/Absenteeism.h"
#include "reports/store/ReceiptSelectionStore.h"
#include "reports/store/ReportWindowsStore.h"
#include "reports/ui/reports/CostCentreAbsenteeismReport.h"
#include "shell/core/CommandRegistry.h"
#include "shell/jobs/Rights.h"
#include "shell/ui/FieldWatch.h"
#include "shell/ui/LookupDialog.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

namespace zz::reports {

namespace {

const QString kProgram = QStringLiteral("SALP065");
const QString kMsgMesInvalido065 = QStringLiteral("Mês Inválido");

} // namespace

CostCentreAbsenteeismWindow::CostCentreAbsenteeismWindow(Database &company, QWidget *owner)
    : SystemForm(owner)
    , m_company(company)
{
    setObjectName(QStringLiteral("TSALF065"));
    setWindowTitle(QStringLiteral("Análise de Absentismo por Centro de Custo"));
    resize(560, 220);
    auto *outer = new QVBoxLayout(body());
    auto *grid = new QGridLayout;
    outer->addLayout(grid);
    // Besides placing the field, this records its caption in m_captions; the focus handlers below
    // are attached to the fields found there, so a field added another way would get none.
    auto field = [&](const QString &text, QWidget *edit, int row, const QString &name) {
        auto *l = new QLabel(text, body());
        l->setAutoFillBackground(true);
        paintCaption(l, windowColour());
        l->setBuddy(edit);
        edit->setObjectName(name);
        grid->addWidget(l, row, 0);
        grid->addWidget(edit, row, 1);
        m_captions.insert(edit, l);
    };
    m_ui.month = new QSpinBox(body());
    m_ui.month->setRange(1, 12);
    field(QStringLiteral("Mês a Processar : "), m_ui.month, 0, QStringLiteral("Edit_Mes"));
    m_ui.monthName = new QLabel(body());
    m_ui.monthName->setObjectName(QStringLiteral("LabelMes"));
    grid->addWidget(m_ui.monthName, 0, 2);
    m_ui.establishment = new QLineEdit(body());
    field(QStringLiteral("Do Estabel. Nº : "), m_ui.establishment, 1, QStringLiteral("Edit_Estabel"));
    m_ui.establishmentName = new QLabel(body());
    m_ui.establishmentName->setObjectName(QStringLiteral("LabelEstabel"));
    grid->addWidget(m_ui.establishmentName, 1, 2);
    grid->setColumnStretch(2, 1);

    m_ui.establishment->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *search = new QAction(QStringLiteral("&Procura Numérica"), m_ui.establishment);
    search->setObjectName(QStringLiteral("ProcEstabel"));
    // Insert opens the look-up only while the establishment field has the focus, as the shortcut
    // is limited to that widget.
    search->setShortcut(QKeySequence(Qt::Key_Insert));
    search->setShortcutContext(Qt::WidgetShortcut);
    m_ui.establishment->addAction(search);
    connect(search, &QAction::triggered, this, &CostCentreAbsenteeismWindow::lookUpEstablishment);

    m_ui.progress = addRedGauge(body(), outer, QStringLiteral("Gauge1"));
    outer->addStretch(1);

    const PrintButtons buttons = addPrintButtons(body(), outer);
    m_ui.preview = buttons.preview;
    m_ui.close = buttons.close;
    connect(m_ui.preview, &QPushButton::clicked, this, &CostCentreAbsenteeismWindow::print);
    markWayOut(m_ui.close);
    connect(m_ui.close, &QPushButton::clicked, this, &QWidget::close);

    m_ui.status = addStatusPanel();

    for (QWidget *f : m_captions.keys()) {
        onEnter(f, [this, f] {
            // While the fields are being filled, entering one changes neither its caption nor the
            // status line.
            if (!m_handlers)
                return;
            paintCaption(m_captions.value(f), focusColour());
            m_ui.status->setText(f == m_ui.establishment ? QStringLiteral("Tecla <Insert> Procurar") : QString());
        });
        onExit(f, [this, f] {
            // Done before the m_handlers test, so a caption does not stay highlighted when the
            // focus leaves during set-up or closing.
            paintCaption(m_captions.value(f), windowColour());
            if (!m_handlers)
                return;
            if (f == m_ui.month)
                checkMonth();
            else
                checkEstablishmentField();
        });
    }
    // Keeps the month's name in step with the arrows and typing, since checkMonth also writes the
    // name.
    connect(m_ui.month, &QSpinBox::valueChanged, this, [this](int) {
        if (m_handlers)
            checkMonth();
    });
}

void CostCentreAbsenteeismWindow::FormActivate()
{
    // Back from the form's own message or look-up: the field being corrected keeps its text.
    if (m_ownDialog.isValid() && m_ownDialog.elapsed() < 1000) {
        // One activation within a second of the dialog's end is skipped; clearing the timer lets
        // the next one reset the fields.
        m_ownDialog.invalidate();
        return;
    }
    m_ownDialog.invalidate();
    // setValue below would signal a change and run the check, so the handlers stay off until the
    // defaults are in place. If the year has no parameters, they stay off.
    m_handlers = false;
    const RightsFlags rights = ReadAcessosUtil(
        QStringLiteral("Relatorios"), QStringLiteral("Analise Absentismo P/C.Custo"), {QStringLiteral("IMPRIMIR")});
    m_ui.preview->setVisible(rights.value(QStringLiteral("IMPRIMIR")) == QLatin1String("S"));
    const QVariant open = openMonth(m_company, session().AnoTrabalho);
    if (!open.isValid()) {
        parGerMissing(this);
        return;
    }
    // Brings the stored month into the field's range: 0, which is also what a value that is not a
    // number converts to, becomes 1, and 13 becomes 12.
    m_ui.month->setValue(std::clamp(open.toInt(), 1, 12));
    m_ui.monthName->setText(Format::monthName(m_ui.month->value()));
    m_ui.establishment->setText(QStringLiteral("1"));
    showEstabel();
    m_ui.status->clear();
    m_handlers = true;
    m_ui.month->setFocus(Qt::OtherFocusReason);
}

void CostCentreAbsenteeismWindow::closeEvent(QCloseEvent *e)
{
    // Closing moves the focus out of the current field; with the handlers still on, a bad value
    // would raise its message during the close.
    m_handlers = false;
    SystemForm::closeEvent(e);
}

// Reads the text in the box and gives 0 when it is not a number, which checkMonth then refuses as
// outside 1 to 12.
int CostCentreAbsenteeismWindow::month() const
{
    bool ok = false;
    const int m = m_ui.month->text().trimmed().toInt(&ok);
    return ok ? m : 0;
}

// Blanks the name when the text is not a number, so the name of an earlier establishment does not
// stand beside it.
void CostCentreAbsenteeismWindow::showEstabel()
{
    bool ok = false;
    const int n = m_ui.establishment->text().trimmed().toInt(&ok);
    m_ui.establishmentName->setText(ok ? establishmentName(m_company, n).toString() : QString());
}

void CostCentreAbsenteeismWindow::refuse(QWidget *field, const QString &message)
{
    Messages::error(message);
    ownDialogEnded();
    // A refusal often comes from the exit handler, while the focus is still moving to another
    // widget. Setting it at once could be undone by that move, so it waits for the event loop;
    // with the field as context, the call is dropped if the field is destroyed first.
    QTimer::singleShot(0, field, [field] { field->setFocus(Qt::OtherFocusReason); });
}

bool CostCentreAbsenteeismWindow::checkMonth()
{
    const int m = month();
    // Written before the range test, so the name follows the number even when the month is
    // refused.
    m_ui.monthName->setText(Format::monthName(m));
    if (m < 1 || m > 12) {
        refuse(m_ui.month, kMsgMesInvalido065);
        return false;
    }
    return true;
}

bool CostCentreAbsenteeismWindow::checkEstablishmentField()
{
    // An empty answer means the establishment is accepted; otherwise the answer is the message to
    // show.
    const QString e = checkEstablishment(m_company, m_ui.establishment->text());
    if (!e.isEmpty()) {
        m_ui.establishmentName->clear();
        refuse(m_ui.establishment, e);
        return false;
    }
    showEstabel();
    return true;
}

void CostCentreAbsenteeismWindow::lookUpEstablishment()
{
    QList<QStringList> rows;
    QSqlQuery q = queryEstablishmentsLookup(m_company);
    while (q.next())
        rows << QStringList{q.value(0).toString(), q.value(1).toString()};
    const QString key = LookupDialog::pick(this, QStringLiteral("Localizar"),
                                           {QStringLiteral("Estabel.Nº"), QStringLiteral("Nome Estabelecimento")}, rows,
                                           0, m_ui.establishment->text().trimmed());
    // Started whether or not something was picked, as closing the look-up activates this window
    // either way.
    ownDialogEnded();
    // An empty key means nothing was picked, and the field keeps its text.
    if (!key.isEmpty()) {
        m_ui.establishment->setText(key);
        showEstabel();
    }
}

void CostCentreAbsenteeismWindow::print()
{
    const Session &s = session();
    // Comes before the checks, so the saved selection is cleared even when the run is refused.
    clearSavedSelection(m_company, s.UtilActual, kProgram);
    // The month is tested first, and a bad one ends the test, so the user gets one message at a
    // time.
    if (!checkMonth() || !checkEstablishmentField())
        return;
    // Fixed here, after the checks, and used for both the job and the report's header, so the two
    // cannot differ.
    const AbsenteeismSelection sel{s.AnoTrabalho, month(), m_ui.establishment->text().trimmed().toInt()};

    m_ui.status->setText(QStringLiteral("Processamento em Curso"));
    m_ui.progress->setValue(0);
    m_ui.progress->setVisible(true);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    AbsenteeismResult run;
    try {
        run = runAbsenteeism(m_company, s.UtilActual, sel, [this](int p) {
            m_ui.progress->setValue(p);
            // Repaints the gauge from inside the job; with user input left out, the print button
            // cannot start a second run meanwhile.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    } catch (const Error &err) {
        // The error's text goes where an unfinished run leaves its own, so the branch below can
        // show either.
        run.stop = err.message();
    }
    m_ui.progress->setVisible(false);
    if (!run.done) {
        m_ui.status->clear();
        Messages::error(run.stop);
        ownDialogEnded();
        return;
    }
    // Only a warning: the employees without weekly hours are reported and the report is still
    // previewed.
    if (!run.noWeeklyHours.empty()) {
        Messages::error(noWeeklyHoursText(run.noWeeklyHours));
        ownDialogEnded();
    }
    const AbsenteeismReportContext c{s.UtilActual,      s.AnoTrabalho,  sel.month,
                                     sel.establishment, s.EmpNomActual, s.TextoRodape};
    report::layoutAndPreview([&] { return CostCentreAbsenteeismReport::layout(m_company, c); }, previewSink, this);
    m_ui.status->clear();
}

void registerAbsenteeismCommand()
{
    // The function runs at each use of the command, so the window takes the company database that
    // is open then.
    addFormCommand(QStringLiteral("RELAT003A"),
                   [](QWidget *o) -> QDialog * { return new CostCentreAbsenteeismWindow(*DTDATABASE().SALARIOS, o); });
}

} // namespace zz::reports
