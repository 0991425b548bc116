/*
 * Shows the receipts chosen by a shared selection panel and, on print, runs the cost-centre
 * distribution over them and previews the resulting map. The panel owns the fields and their
 * checks; this window forwards to it and adds rights, progress, messages and printing. Each
 * activation resets the defaults, except one that closely follows the window's own message or
 * look-up, which m_ownDialog detects. Printing clears the saved selection, checks the fields,
 * distributes, then lays out the report, and a failure at any step before the layout ends the run.
 */
#include "reports/ui/AccountingPostingWindow.h"

#include "data/DataModules.h"
#include "data/Database.h"
#include "data/Dataset.h"
#include "data/Session.h"
#include "data/UnitDtDatabase.h"
#include "data/ui/DatasetModel.h"
#include "platform/Error.h"
#include "platform/FocusMove.h"
#include "platform/Messages.h"
#include "platform/report/Preview.h"
#include "reports/jobs/CostCentreDistribution.h"
#include "reports/store/ReportWindowsStore.h"
#include "reports/ui/ReceiptSelectionPanel.h"
#include "reports/ui/reports/AccountingPostingReport.h"
#include "shell/core/CommandRegistry.h"
#include "shell/jobs/Rights.h"
#include "shell/ui/FieldWatch.h"
#include "shell/ui/LookupDialog.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace zz::reports {

namespace {

const QString kProgram = QStringLiteral("SALP067");

} // namespace

AccountingPostingWindow::AccountingPostingWindow(Database &company, QWidget *owner)
    : SystemForm(owner)
    , m_company(company)
{
    setObjectName(QStringLiteral("TSALF067"));
    setWindowTitle(QStringLiteral("Mapa Integração c/ Contabilidade"));
    resize(760, 560);
    auto *outer = new QVBoxLayout(body());
    m_ui.selection = new ReceiptSelectionPanel(m_company, body());
    outer->addWidget(m_ui.selection, 1);
    // These pointers are copies of the panel's own, so that controls() reaches every field of the
    // window in one place; the widgets still belong to the panel.
    m_ui.firstDate = m_ui.selection->controls().firstDate;
    m_ui.lastDate = m_ui.selection->controls().lastDate;
    m_ui.establishment = m_ui.selection->controls().establishment;
    m_ui.establishmentName = m_ui.selection->controls().establishmentName;
    m_ui.employees = m_ui.selection->controls().employees;
    m_ui.liberals = m_ui.selection->controls().liberals;
    m_ui.receipts = m_ui.selection->controls().receipts;
    m_ui.navigator = m_ui.selection->controls().navigator;
    // The panel reports the end of its dialogs here, so the activation that follows does not reset
    // the fields the user is working on.
    m_ui.selection->dialogEnded = [this] { ownDialogEnded(); };

    m_ui.progress = addRedGauge(body(), outer, QStringLiteral("Gauge"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_ui.preview = namedButton(body(), QStringLiteral("&Imprimir"), QStringLiteral("BitPreview"),
                               QStringLiteral("Impressão c/ Preview"));
    // Hidden until setUp has read the user's rights.
    m_ui.preview->setVisible(false);
    m_ui.close = namedButton(body(), QStringLiteral("&Terminar"), QStringLiteral("BitTerminar"), QString());
    buttons->addWidget(m_ui.preview);
    buttons->addWidget(m_ui.close);
    outer->addLayout(buttons);
    connect(m_ui.preview, &QPushButton::clicked, this, &AccountingPostingWindow::print);
    markWayOut(m_ui.close);
    connect(m_ui.close, &QPushButton::clicked, this, &QWidget::close);

    m_ui.status = addStatusPanel();
    m_ui.selection->setHintLabel(m_ui.status);
}

AccountingPostingWindow::~AccountingPostingWindow() = default;

void AccountingPostingWindow::FormActivate()
{
    // Back from the form's own message or look-up: the field being corrected keeps its text.
    if (m_ownDialog.isValid() && m_ownDialog.elapsed() < 1000) {
        // Clearing the timer makes the exemption good for one activation. One that comes 200 ms
        // after the dialog ended is skipped, while one after 1500 ms runs setUp again.
        m_ownDialog.invalidate();
        return;
    }
    m_ownDialog.invalidate();
    setUp();
}

void AccountingPostingWindow::setUp()
{
    const RightsFlags rights = ReadAcessosUtil(
        QStringLiteral("Relatorios"), QStringLiteral("Mapa Integracao c/ Contabilidade"), {QStringLiteral("IMPRIMIR")});
    // Only an exact "S" shows the button; a missing or different value keeps it hidden.
    m_ui.preview->setVisible(rights.value(QStringLiteral("IMPRIMIR")) == QLatin1String("S"));
    // Without parameters for the working year the defaults are not set, as the window has no year
    // to work on.
    if (!yearParametersRow(m_company, session().AnoTrabalho).isValid()) {
        parGerMissing(this);
        return;
    }
    m_ui.selection->setDefaults(session().DataProc.date());
    m_ui.firstDate->setFocus(Qt::OtherFocusReason);
}

void AccountingPostingWindow::closeEvent(QCloseEvent *e)
{
    m_ui.selection->detach();
    SystemForm::closeEvent(e);
}

ReceiptSelection AccountingPostingWindow::selection() const { return m_ui.selection->selection(); }
Dataset &AccountingPostingWindow::receipts() const { return m_ui.selection->receipts(); }
QLabel *AccountingPostingWindow::caption(QWidget *field) const { return m_ui.selection->caption(field); }
bool AccountingPostingWindow::checkFirstDate() { return m_ui.selection->checkFirstDate(); }
bool AccountingPostingWindow::checkLastDate() { return m_ui.selection->checkLastDate(); }
bool AccountingPostingWindow::checkEstablishmentField() { return m_ui.selection->checkEstablishmentField(); }
void AccountingPostingWindow::chooseEmployeeClass() { m_ui.selection->chooseEmployeeClass(); }
void AccountingPostingWindow::lookUpEstablishment() { m_ui.selection->lookUpEstablishment(); }

void AccountingPostingWindow::print()
{
    const Session &s = session();
    // Done before the checks, so a refused run also leaves the user's saved selection for this
    // program cleared.
    clearSavedSelection(m_company, s.UtilActual, kProgram);
    if (!m_ui.selection->checkForRun())
        return;

    m_ui.status->setText(QStringLiteral("Processamento em Curso"));
    m_ui.progress->setValue(0);
    m_ui.progress->setVisible(true);
    // Lets the status text and gauge paint before the long work; leaving user input out keeps a
    // second click from entering print again while this run is under way.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // Taken once, so that the distribution and the report header below work from the same values.
    const ReceiptSelection sel = selection();
    DistributionResult run;
    try {
        run = distributeCostCentres(m_company, s.UtilActual, sel, DistributionVariant::Map, {}, [this](int p) {
            m_ui.progress->setValue(p);
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    } catch (const Error &err) {
        // The gauge and status are put back before the message, and the timer starts after it, so
        // that returning to the window does not count as a fresh activation.
        m_ui.progress->setVisible(false);
        m_ui.status->clear();
        Messages::error(err.message());
        ownDialogEnded();
        return;
    }
    m_ui.progress->setVisible(false);
    // A run can also end without an exception: done is then false and stop holds the text to show.
    if (!run.done) {
        m_ui.status->clear();
        Messages::error(run.stop);
        ownDialogEnded();
        return;
    }
    // Notes do not stop the run. They are shown first, and the map is previewed all the same.
    if (!run.notes.empty()) {
        Messages::error(notesText(run.notes));
        ownDialogEnded();
    }
    const AccountingMapContext c{s.UtilActual,      s.AnoTrabalho,  sel.month(),
                                 sel.establishment, s.EmpNomActual, s.TextoRodape};
    // The lambda holds the context by reference, so it may be called only while print is still
    // running.
    report::layoutAndPreview([&] { return AccountingPostingReport::layout(m_company, c); }, previewSink, this);
    m_ui.status->clear();
}

void registerCommands()
{
    // The window is built when the command is run, on the company database open at that moment.
    addFormCommand(QStringLiteral("RELAT004"),
                   [](QWidget *o) -> QDialog * { return new AccountingPostingWindow(*DTDATABASE().SALARIOS, o); });
}

} // namespace zz::reports
