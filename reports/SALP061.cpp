/*
 * Lets the user choose receipts, runs the earnings and deductions map over them and previews the
 * printed report. Activation sets up the form through setUp, except just after one of its own
 * dialogs, when the typed fields must survive. A preview request passes through the panel's check,
 * then runEarningsMap, then the layout, all working for the current user. At the end, three report
 * commands are registered, this form's among them.
 */
#include "reports/SALP061.h"

#include "data/Database.h"
#include "data/Session.h"
#include "data/UnitDtDatabase.h"
#include "data/DataModules.h"
#include "platform/Error.h"
#include "platform/Messages.h"
#include "platform/report/Preview.h"
#include "reports/EarningsMap.h"
#include "reports/ReceiptSelectionPanel.h"
#include "reports/SALPR061.h"
#include "reports/SALP066.h"
#include "reports/SALP068.h"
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

TSALF061::TSALF061(Database &company, QWidget *owner) : SystemForm(owner), m_company(company)
{
    setObjectName(QStringLiteral("TSALF061"));
    setWindowTitle(QStringLiteral("Emissão Mapa de Abonos e Descontos"));
    resize(760, 560);
    auto *outer = new QVBoxLayout(body());
    Selection = new ReceiptSelectionPanel(m_company, body());
    outer->addWidget(Selection, 1);
    // Look-ups and messages opened inside the panel restart the same grace period as the form's
    // own, so closing one doesn't reset the fields.
    Selection->dialogEnded = [this] { ownDialogEnded(); };

    RadGrafico = new QCheckBox(QStringLiteral("Gráfico ?"), body());
    RadGrafico->setObjectName(QStringLiteral("RadGrafico"));
    outer->addWidget(RadGrafico);

    Gauge = addRedGauge(body(), outer, QStringLiteral("Gauge"));

    const PrintButtons buttons = addPrintButtons(body(), outer);
    BitPreview = buttons.preview;
    BitTerminar = buttons.close;
    connect(BitPreview, &QPushButton::clicked, this, &TSALF061::BitPreviewClick);
    connect(BitTerminar, &QPushButton::clicked, this, &QWidget::close);

    StatusPanel0 = addStatusPanel();
    // Has to follow addStatusPanel, which supplies the label the hints go to.
    Selection->setHintLabel(StatusPanel0);
}

TSALF061::~TSALF061() = default;

// Runs setUp unless a dialog of the form ended less than 1000 ms ago: an activation 300 ms after a
// message keeps the fields, one after 1500 ms resets them.
void TSALF061::FormActivate()
{
    // Back from the form's own message or look-up: the field being corrected keeps its text.
    if (m_ownDialog.isValid() && m_ownDialog.elapsed() < 1000) {
        // The grace period serves one activation; the next one sets the form up again.
        m_ownDialog.invalidate();
        return;
    }
    m_ownDialog.invalidate();
    setUp();
}

void TSALF061::setUp()
{
    const RightsFlags rights = ReadAcessosUtil(QStringLiteral("Relatorios"), QStringLiteral("Mapa de Abonos e Descontos"),
                                               {QStringLiteral("IMPRIMIR")});
    // Any value other than "S" hides the button.
    BitPreview->setVisible(rights.value(QStringLiteral("IMPRIMIR")) == QLatin1String("S"));
    // The query filters on REGISTO = 1, so an invalid result means the working year has no such
    // parameter row; the defaults are then left unset.
    if (!m_company.scalar(QStringLiteral("SELECT REGISTO FROM PARGER WHERE ANO = ? AND REGISTO = 1"), {session().AnoTrabalho})
             .isValid()) {
        parGerMissing(this);
        return;
    }
    Selection->setDefaults(session().DataProc.date());
    RadGrafico->setChecked(false);
    Selection->Edit_DataProc1->setFocus(Qt::OtherFocusReason);
}

void TSALF061::closeEvent(QCloseEvent *e)
{
    Selection->detach();
    SystemForm::closeEvent(e);
}

void TSALF061::BitPreviewClick()
{
    const Session &s = session();
    // The user's chart rows go whatever the run does.
    m_company.exec(QStringLiteral("DELETE FROM SALDOS WHERE UTIL = ? AND PROGRAMA = ?"), {s.UtilActual, kEarningsMapProgram});
    if (!Selection->checkForRun())
        return;

    StatusPanel0->setText(QStringLiteral("Processamento em Curso"));
    Gauge->setValue(0);
    Gauge->setVisible(true);
    // Lets the status text and gauge paint before the long run. User input is held back, so a
    // second click can't start another run inside this one.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // Taken once, so the run and the layout work on the same selection.
    const ReceiptSelection sel = Selection->selection();
    EarningsMapResult run;
    try {
        run = runEarningsMap(m_company, {s.UtilActual, sel, RadGrafico->isChecked()}, [this](int p) {
            Gauge->setValue(p);
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    } catch (const Error &err) {
        Gauge->setVisible(false);
        StatusPanel0->clear();
        Messages::error(err.message());
        ownDialogEnded();
        return;
    }
    Gauge->setVisible(false);
    // A run can also stop without throwing; run.stop then holds the message to show.
    if (!run.done) {
        StatusPanel0->clear();
        Messages::error(run.stop);
        ownDialogEnded();
        return;
    }
    // Notes don't stop the report: they are shown in one message, one per line, and the preview
    // follows.
    if (!run.notes.isEmpty()) {
        Messages::error(run.notes.join(QLatin1Char('\n')));
        ownDialogEnded();
    }
    report::layoutAndPreview(
        [&] { return TSALFPR061::layout(m_company, {s.UtilActual, sel, s.EmpNomActual, s.TextoRodape}); }, previewSink, this);
    // Closing the preview activates the form again; without this, setUp would put the defaults
    // back over the user's selection.
    ownDialogEnded();
    StatusPanel0->clear();
}

} // namespace zz::reports

namespace zz::reports {

void registerEarningsMapCommands()
{
    // The maker is captured by value because the handler can run after add has returned. SALARIOS
    // is read when the command runs, not at registration.
    auto add = [](const QString &command, std::function<QDialog *(Database &, QWidget *)> make) {
        addFormCommand(command, [make](QWidget *o) -> QDialog * { return make(*DTDATABASE().SALARIOS, o); });
    };
    add(QStringLiteral("RELAT001"), [](Database &db, QWidget *o) -> QDialog * { return new TSALF061(db, o); });
    add(QStringLiteral("RELAT005"), [](Database &db, QWidget *o) -> QDialog * { return new TSALF068(db, o); });
    add(QStringLiteral("RELAT008"), [](Database &db, QWidget *o) -> QDialog * { return new TSALF066(db, o); });
}

} // namespace zz::reports
