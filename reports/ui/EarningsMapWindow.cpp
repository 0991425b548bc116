/*
 * Wraps a ReceiptSelectionPanel and a chart tick box in a dialog that runs the earnings map and
 * previews its report. The panel owns the range fields and their checks; the window supplies the
 * defaults on activation and asks for the finished selection when printing. Both report closed
 * dialogs through ownDialogEnded, so that the next activation does not wipe the entries. The
 * closing part registers the commands that open this window and two related ones.
 */
#include "reports/ui/EarningsMapWindow.h"

#include "data/DataModules.h"
#include "data/Database.h"
#include "data/Session.h"
#include "data/UnitDtDatabase.h"
#include "platform/Error.h"
#include "platform/FocusMove.h"
#include "platform/Messages.h"
#include "platform/report/Preview.h"
#include "reports/jobs/EarningsMap.h"
#include "reports/store/ReceiptSelectionStore.h"
#include "reports/store/ReportWindowsStore.h"
#include "reports/ui/CostCentreEarningsWindow.h"
#include "reports/ui/EmployeeMovementsWindow.h"
#include "reports/ui/ReceiptSelectionPanel.h"
#include "reports/ui/reports/EarningsMapReport.h"
#include "shell/core/CommandRegistry.h"
#include "shell/jobs/Rights.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace zz::reports {

EarningsMapWindow::EarningsMapWindow(Database &company, QWidget *owner) : SystemForm(owner), m_company(company)
{
    setObjectName(QStringLiteral("TSALF061"));
    setWindowTitle(QStringLiteral("Emissão Mapa de Abonos e Descontos"));
    resize(760, 560);
    auto *outer = new QVBoxLayout(body());
    m_ui.selection = new ReceiptSelectionPanel(m_company, body());
    outer->addWidget(m_ui.selection, 1);
    // Dialogs opened by the panel also count as the form's own, so a look-up there does not lead
    // to setUp and lost entries.
    m_ui.selection->dialogEnded = [this] { ownDialogEnded(); };

    m_ui.chart = new QCheckBox(QStringLiteral("Gráfico ?"), body());
    m_ui.chart->setObjectName(QStringLiteral("RadGrafico"));
    outer->addWidget(m_ui.chart);

    m_ui.progress = addRedGauge(body(), outer, QStringLiteral("Gauge"));

    const PrintButtons buttons = addPrintButtons(body(), outer);
    m_ui.preview = buttons.preview;
    m_ui.close = buttons.close;
    connect(m_ui.preview, &QPushButton::clicked, this, &EarningsMapWindow::print);
    markWayOut(m_ui.close);
    connect(m_ui.close, &QPushButton::clicked, this, &QWidget::close);

    m_ui.status = addStatusPanel();
    // Has to follow addStatusPanel, which creates the label. print() writes its progress text to
    // the same label.
    m_ui.selection->setHintLabel(m_ui.status);
}

EarningsMapWindow::~EarningsMapWindow() = default;

void EarningsMapWindow::FormActivate()
{
    // Back from the form's own message or look-up: the field being corrected keeps its text.
    if (m_ownDialog.isValid() && m_ownDialog.elapsed() < 1000) {
        // Used up by a single activation: a return after 300 ms is skipped, but the next
        // activation without a new dialog runs setUp.
        m_ownDialog.invalidate();
        return;
    }
    m_ownDialog.invalidate();
    setUp();
}

// Rights come first, so the preview button is hidden without an "S" even when the year has no
// parameters row. In that case the method stops before the defaults, leaving the panel's earlier
// selection in place.
void EarningsMapWindow::setUp()
{
    const RightsFlags rights = ReadAcessosUtil(
        QStringLiteral("Relatorios"), QStringLiteral("Mapa de Abonos e Descontos"), {QStringLiteral("IMPRIMIR")});
    m_ui.preview->setVisible(rights.value(QStringLiteral("IMPRIMIR")) == QLatin1String("S"));
    if (!yearParametersRow(m_company, session().AnoTrabalho).isValid()) {
        parGerMissing(this);
        return;
    }
    m_ui.selection->setDefaults(session().DataProc.date());
    m_ui.chart->setChecked(false);
    m_ui.selection->controls().firstDate->setFocus(Qt::OtherFocusReason);
}

void EarningsMapWindow::closeEvent(QCloseEvent *e)
{
    m_ui.selection->detach();
    SystemForm::closeEvent(e);
}

void EarningsMapWindow::print()
{
    const Session &s = session();
    // The user's chart rows go whatever the run does.
    clearSavedSelection(m_company, s.UtilActual, kEarningsMapProgram);
    if (!m_ui.selection->checkForRun())
        return;

    m_ui.status->setText(QStringLiteral("Processamento em Curso"));
    m_ui.progress->setValue(0);
    m_ui.progress->setVisible(true);
    // Shows the status and the empty gauge before the run blocks the event loop. Leaving out user
    // input keeps a second click from starting another run inside this one.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // Copied once and used for both the run and the layout, so the report describes the selection
    // the figures were built from.
    const ReceiptSelection sel = m_ui.selection->selection();
    EarningsMapResult run;
    try {
        run = runEarningsMap(m_company, {s.UtilActual, sel, m_ui.chart->isChecked()}, [this](int p) {
            m_ui.progress->setValue(p);
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    } catch (const Error &err) {
        m_ui.progress->setVisible(false);
        m_ui.status->clear();
        Messages::error(err.message());
        ownDialogEnded();
        return;
    }
    m_ui.progress->setVisible(false);
    // Unlike the notes below, a run that is not done ends here with its reason and no preview.
    if (!run.done) {
        m_ui.status->clear();
        Messages::error(run.stop);
        ownDialogEnded();
        return;
    }
    // Notes do not stop the report: they are joined into one message, one per line, and the
    // preview follows.
    if (!run.notes.isEmpty()) {
        Messages::error(run.notes.join(QLatin1Char('\n')));
        ownDialogEnded();
    }
    report::layoutAndPreview(
        [&] {
            return EarningsMapReport::layout(m_company, {s.UtilActual, sel, s.EmpNomActual, s.TextoRodape});
        },
        previewSink, this);
    ownDialogEnded();
    m_ui.status->clear();
}

} // namespace zz::reports

namespace zz::reports {

// Ties three command codes to the windows they open. The windows are built when a command runs,
// not at registration.
void registerEarningsMapCommands()
{
    auto add = [](const QString &command, std::function<QDialog *(Database &, QWidget *)> make) {
        // The maker is captured by value because the command outlives this call.
        // DTDATABASE().SALARIOS is dereferenced each time a window is made, so it must be set by
        // then but need not be at registration.
        addFormCommand(command, [make](QWidget *o) -> QDialog * { return make(*DTDATABASE().SALARIOS, o); });
    };
    add(QStringLiteral("RELAT001"), [](Database &db, QWidget *o) -> QDialog * { return new EarningsMapWindow(db, o); });
    add(QStringLiteral("RELAT005"),
        [](Database &db, QWidget *o) -> QDialog * { return new CostCentreEarningsWindow(db, o); });
    add(QStringLiteral("RELAT008"),
        [](Database &db, QWidget *o) -> QDialog * { return new EmployeeMovementsWindow(db, o); });
}

} // namespace zz::reports
