/*
 * Window that publishes two annexes of the single report, one button for each. Activation must
 * come first, because it reads the print right and the year's parameters and sets m_ready, without
 * which both publish methods return false. Each of them builds a document in memory and hands its
 * failure text and bytes to publish, which names and writes the result; the second annex first
 * rebuilds the user's tables and moves the gauge meanwhile. Problems reach the user as message
 * boxes and the caller as false, whether they come back as text or as a thrown Error.
 */
#include "legalmaps/ui/SingleReportWindow.h"
#include "legalmaps/store/MapWindowsStore.h"

#include "data/DataModules.h"
#include "data/Database.h"
#include "data/Session.h"
#include "data/UnitDtDatabase.h"
#include "legalmaps/jobs/SingleReportAnnexA.h"
#include "legalmaps/jobs/SingleReportAnnexZero.h"
#include "legalmaps/jobs/SingleReportPublish.h"
#include "platform/Error.h"
#include "platform/FocusMove.h"
#include "platform/Messages.h"
#include "shell/core/CommandRegistry.h"
#include "shell/jobs/Rights.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace zz::legalmaps {

SingleReportWindow::SingleReportWindow(Database &company, QWidget *owner) : SystemForm(owner), m_company(company)
{
    setObjectName(QStringLiteral("TSALF058"));
    setWindowTitle(QStringLiteral(" Relatório Único -  Anexo A "));
    resize(460, 200);
    auto *outer = new QVBoxLayout(body());
    auto button = [this](const QString &text, const QString &name, const QString &hint) {
        auto *b = new QPushButton(text, body());
        b->setObjectName(name);
        b->setToolTip(hint);
        return b;
    };
    m_ui.annexZero = button(QStringLiteral("ANEXO ZERO - Folha de Rosto"), QStringLiteral("BotAnexoZero"),
                            QStringLiteral("Anexo Zero - Folha de Rosto"));
    m_ui.annexA = button(QStringLiteral("ANEXO A - Quadro de Pessoal"), QStringLiteral("BotAnexoA"),
                         QStringLiteral("Anexo A - Quadro"));
    outer->addWidget(m_ui.annexZero);
    outer->addWidget(m_ui.annexA);
    m_ui.gauge = new QProgressBar(body());
    m_ui.gauge->setObjectName(QStringLiteral("Gauge1"));
    m_ui.gauge->setRange(0, 100);
    m_ui.gauge->setValue(0);
    outer->addWidget(m_ui.gauge);
    outer->addStretch(1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_ui.close = button(QStringLiteral("&Terminar"), QStringLiteral("BitTerminar"), QString());
    buttons->addWidget(m_ui.close);
    outer->addLayout(buttons);
    // Both annex buttons start hidden, and FormActivate shows them once the right and the year's
    // parameters are known.
    m_ui.annexZero->setVisible(false);
    m_ui.annexA->setVisible(false);

    m_ui.status = addStatusPanel();

    connect(m_ui.annexZero, &QPushButton::clicked, this, [this] { publishAnnexZero(); });
    connect(m_ui.annexA, &QPushButton::clicked, this, [this] { publishAnnexA(); });
    markWayOut(m_ui.close);
    connect(m_ui.close, &QPushButton::clicked, this, &QDialog::reject);
}

// Set up on every activation: the rights, then the year's parameters.
void SingleReportWindow::FormActivate()
{
    const RightsFlags rights = ReadAcessosUtil(QStringLiteral("Mapas Legais"), QStringLiteral("Anexos Relatorio Unico"),
                                               {QStringLiteral("IMPRIMIR")});
    // Only the exact value "S" grants printing; with another value both buttons stay hidden.
    const bool print = rights.value(QStringLiteral("IMPRIMIR")) == QLatin1String("S");
    m_ui.annexZero->setVisible(print);
    m_ui.annexA->setVisible(print);
    // A count that does not convert to a number becomes 0, so it is treated like a year without
    // parameters. The buttons shown just above are then hidden again, whatever the right says.
    m_ready = yearParametersCount(m_company, session().AnoTrabalho).toInt() > 0;
    if (!m_ready) {
        m_ui.annexZero->setVisible(false);
        m_ui.annexA->setVisible(false);
        parGerMissing(this);
    }
}

// Last step shared by both annexes. A failure text from the build stops it before a name is
// formed, so the bytes are not used then. Annex 0 selects Zero and another number selects A. The
// status line is cleared only on success.
bool SingleReportWindow::publish(int annex, const QString &failure, const QByteArray &bytes)
{
    if (!failure.isEmpty()) {
        Messages::error(failure);
        return false;
    }
    const QString name =
        singleReportName(annex == 0 ? SingleReportAnnex::Zero : SingleReportAnnex::A, session().AnoTrabalho);
    const QString problem = publishSingleReport(singleReportFolder(), name, bytes);
    if (!problem.isEmpty()) {
        Messages::error(problem);
        return false;
    }
    m_ui.status->clear();
    return true;
}

// Needs no table rebuild, so it neither moves the gauge nor sets the status text. The m_ready test
// is repeated here because the method is public and can be called without the button.
bool SingleReportWindow::publishAnnexZero()
{
    if (!m_ready)
        return false;
    try {
        const SingleReportDocument doc = buildAnnexZero(m_company, session().AnoTrabalho, singleReportSettings());
        return publish(0, doc.failure, doc.bytes);
    } catch (const Error &e) {
        Messages::error(e.message());
        return false;
    }
}

// The rebuild must finish before the build: buildAnnexA receives the company, user and year but
// not the tables object, so it has to find the rebuilt data by itself.
bool SingleReportWindow::publishAnnexA()
{
    if (!m_ready)
        return false;
    const Session &s = session();
    m_ui.status->setText(QStringLiteral("Processamento em Curso"));
    m_ui.gauge->setValue(0);
    auto progress = [this](int percent) {
        m_ui.gauge->setValue(percent);
        // Lets the gauge repaint during the rebuild while holding back clicks and keys, so a
        // second click cannot start another rebuild inside this one.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    try {
        // A stopped rebuild keeps "Processamento em Curso" and writes nothing.
        const PersonnelTables tables = rebuildSingleReportTables(m_company, s.UtilActual, s.AnoTrabalho, progress);
        if (!tables.complete()) {
            Messages::error(tables.failure);
            return false;
        }
        const SingleReportDocument doc = buildAnnexA(m_company, s.UtilActual, s.AnoTrabalho, singleReportSettings());
        return publish(1, doc.failure, doc.bytes);
    } catch (const Error &e) {
        Messages::error(e.message());
        return false;
    }
}

void registerSingleReportCommand()
{
    // The database is looked up when the command runs, not here, so registering does not need it.
    addFormCommand(QStringLiteral("MAPLEG009"),
                   [](QWidget *o) -> QDialog * { return new SingleReportWindow(*DTDATABASE().SALARIOS, o); });
}

} // namespace zz::legalmaps
