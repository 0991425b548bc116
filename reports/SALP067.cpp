/*
 * Runs the cost centre distribution for a selection of receipts and previews the accounting map
 * made from it. The fields, their checks and the receipt list belong to a ReceiptSelectionPanel;
 * the form adds the gauge, the buttons and the print right, and passes its own methods on to the
 * panel. FormActivate sets the defaults through setUp unless one of the form's own dialogs has
 * just closed. BitPreviewClick clears the earlier rows, has the panel check the selection, runs
 * distributeCostCentres and lays out the report.
 */
#include "reports/SALP067.h"

#include "data/DataModules.h"
#include "data/Database.h"
#include "data/Dataset.h"
#include "data/DatasetModel.h"
#include "data/Session.h"
#include "data/UnitDtDatabase.h"
#include "platform/Error.h"
#include "platform/Messages.h"
#include "platform/report/Preview.h"
#include "reports/CostCentreDistribution.h"
#include "reports/ReceiptSelectionPanel.h"
#include "reports/SALPR067.h"
#include "shell/core/CommandRegistry.h"
#include "shell/ui/LookupDialog.h"
#include "shell/jobs/Rights.h"
#include "shell/ui/FieldWatch.h"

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

// Used with the user's name to limit the SALDOS clean-up to this program's rows.
const QString kProgram = QStringLiteral("SALP067");

} // namespace

TSALF067::TSALF067(Database &company, QWidget *owner) : SystemForm(owner), m_company(company)
{
    setObjectName(QStringLiteral("TSALF067"));
    setWindowTitle(QStringLiteral("Mapa Integração c/ Contabilidade"));
    resize(760, 560);
    auto *outer = new QVBoxLayout(body());
    Selection = new ReceiptSelectionPanel(m_company, body());
    outer->addWidget(Selection, 1);
    // These members point to the panel's own widgets; they are second names for the same objects,
    // so the form must not delete them.
    Edit_DataProc1 = Selection->Edit_DataProc1;
    Edit_DataProc2 = Selection->Edit_DataProc2;
    Edit_Estabel = Selection->Edit_Estabel;
    LabelEstabel = Selection->LabelEstabel;
    ChkEmpregados = Selection->ChkEmpregados;
    ChkLivres = Selection->ChkLivres;
    DBGrid1 = Selection->DBGrid1;
    BotNavig = Selection->BotNavig;
    // Dialogs reported by the panel start the form's timer, so FormActivate treats them like its
    // own.
    Selection->dialogEnded = [this] { ownDialogEnded(); };

    Gauge = addRedGauge(body(), outer, QStringLiteral("Gauge"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    BitPreview = namedButton(body(), QStringLiteral("&Imprimir"), QStringLiteral("BitPreview"),
                        QStringLiteral("Impressão c/ Preview"));
    // Hidden until setUp has read the right to print.
    BitPreview->setVisible(false);
    BitTerminar = namedButton(body(), QStringLiteral("&Terminar"), QStringLiteral("BitTerminar"), QString());
    buttons->addWidget(BitPreview);
    buttons->addWidget(BitTerminar);
    outer->addLayout(buttons);
    connect(BitPreview, &QPushButton::clicked, this, &TSALF067::BitPreviewClick);
    connect(BitTerminar, &QPushButton::clicked, this, &QWidget::close);

    StatusPanel0 = addStatusPanel();
    // Needs the status label, so it comes after addStatusPanel.
    Selection->setHintLabel(StatusPanel0);
}

TSALF067::~TSALF067() = default;

void TSALF067::FormActivate()
{
    // Back from the form's own message or look-up: the field being corrected keeps its text.
    if (m_ownDialog.isValid() && m_ownDialog.elapsed() < 1000) {
        // The timer excuses a single activation; the next one goes through setUp and resets the
        // selection.
        m_ownDialog.invalidate();
        return;
    }
    m_ownDialog.invalidate();
    setUp();
}

void TSALF067::setUp()
{
    const RightsFlags rights = ReadAcessosUtil(QStringLiteral("Relatorios"), QStringLiteral("Mapa Integracao c/ Contabilidade"),
                                               {QStringLiteral("IMPRIMIR")});
    BitPreview->setVisible(rights.value(QStringLiteral("IMPRIMIR")) == QLatin1String("S"));
    // Only the existence of the row for the working year matters here, not its value. Without it
    // the defaults are not set.
    if (!m_company.scalar(QStringLiteral("SELECT REGISTO FROM PARGER WHERE ANO = ? AND REGISTO = 1"), {session().AnoTrabalho})
             .isValid()) {
        parGerMissing(this);
        return;
    }
    Selection->setDefaults(session().DataProc.date());
    Edit_DataProc1->setFocus(Qt::OtherFocusReason);
}

void TSALF067::closeEvent(QCloseEvent *e)
{
    Selection->detach();
    SystemForm::closeEvent(e);
}

// The selection is kept in the panel alone, so these calls pass straight through and the form has
// no copy to keep in step.
ReceiptSelection TSALF067::selection() const { return Selection->selection(); }
Dataset &TSALF067::receipts() const { return Selection->receipts(); }
QLabel *TSALF067::caption(QWidget *field) const { return Selection->caption(field); }
bool TSALF067::Edit_DataProc1Exit() { return Selection->Edit_DataProc1Exit(); }
bool TSALF067::Edit_DataProc2Exit() { return Selection->Edit_DataProc2Exit(); }
bool TSALF067::Edit_EstabelExit() { return Selection->Edit_EstabelExit(); }
void TSALF067::ChkEmpregadosClick() { Selection->ChkEmpregadosClick(); }
void TSALF067::ProcEstabelClick() { Selection->ProcEstabelClick(); }

void TSALF067::BitPreviewClick()
{
    const Session &s = session();
    // Clears this user's rows from the last run before the check, so they go even when the
    // selection is refused.
    m_company.exec(QStringLiteral("DELETE FROM SALDOS WHERE UTIL = ? AND PROGRAMA = ?"), {s.UtilActual, kProgram});
    if (!Selection->checkForRun())
        return;

    StatusPanel0->setText(QStringLiteral("Processamento em Curso"));
    Gauge->setValue(0);
    Gauge->setVisible(true);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // Taken once after the check, so the calculation and the report headings use the same
    // selection.
    const ReceiptSelection sel = selection();
    DistributionResult run;
    try {
        run = distributeCostCentres(m_company, s.UtilActual, sel, DistributionVariant::Map, {}, [this](int p) {
            Gauge->setValue(p);
            // Repaints the gauge during the run while holding back clicks and keys, which could
            // otherwise start a second run inside this one.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    } catch (const Error &err) {
        // An exception ends the run here with its own message; the gauge and status text are put
        // back first.
        Gauge->setVisible(false);
        StatusPanel0->clear();
        Messages::error(err.message());
        ownDialogEnded();
        return;
    }
    Gauge->setVisible(false);
    // The calculation can also stop without throwing; its reason is then in run.stop and no report
    // is laid out.
    if (!run.done) {
        StatusPanel0->clear();
        Messages::error(run.stop);
        ownDialogEnded();
        return;
    }
    // Notes do not stop the run: they are shown first and the preview follows.
    if (!run.notes.empty()) {
        Messages::error(notesText(run.notes));
        ownDialogEnded();
    }
    const AccountingMapContext c{s.UtilActual, s.AnoTrabalho, sel.month(), sel.establishment, s.EmpNomActual,
                                 s.TextoRodape};
    report::layoutAndPreview([&] { return TSALFPR067::layout(m_company, c); }, previewSink, this);
    StatusPanel0->clear();
}

void registerCommands()
{
    // The form is created each time the command calls this function, and the database is looked up
    // only then.
    addFormCommand(QStringLiteral("RELAT004"),
                   [](QWidget *o) -> QDialog * { return new TSALF067(*DTDATABASE().SALARIOS, o); });
}

} // namespace zz::reports
