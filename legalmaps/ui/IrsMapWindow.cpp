/*
 * Builds the yearly I.R.S. map, for employees or for liberal professionals, and previews it. A run
 * takes the totals from buildIrsMap, the pages from IrsMapReport and ends in showPreview; the
 * request made at its start settles the kind for both steps. Activation resets the choice and
 * closes the window when the working year has no parameters. The commands that open this window
 * and the income declaration are registered here as well.
 */
#include "legalmaps/ui/IrsMapWindow.h"
#include "legalmaps/store/MapWindowsStore.h"

#include "data/DataModules.h"
#include "data/Database.h"
#include "data/Session.h"
#include "data/UnitDtDatabase.h"
#include "legalmaps/jobs/IrsMap.h"
#include "legalmaps/ui/IncomeDeclarationWindow.h"
#include "legalmaps/ui/reports/IrsMapReport.h"
#include "legalmaps/ui/reports/SocialSecurityMapReport.h"
#include "platform/Error.h"
#include "platform/FocusMove.h"
#include "platform/Messages.h"
#include "platform/report/Preview.h"
#include "shell/core/CommandRegistry.h"
#include "shell/jobs/Rights.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

namespace zz::legalmaps {

IrsMapWindow::IrsMapWindow(Database &company, QWidget *owner) : SystemForm(owner), m_company(company)
{
    setObjectName(QStringLiteral("TSALF052"));
    setWindowTitle(QStringLiteral("Emissão Mapa do I.R.S."));
    resize(460, 220);
    auto *outer = new QVBoxLayout(body());
    m_ui.kindBox = new QGroupBox(QStringLiteral("Selecione"), body());
    m_ui.kindBox->setObjectName(QStringLiteral("Panel1"));
    auto *choice = new QVBoxLayout(m_ui.kindBox);
    // Sharing one parent makes the two radio buttons exclude each other, so reading `liberal`
    // alone tells the kind.
    m_ui.employees = new QRadioButton(QStringLiteral("Empregados por Conta Outrem "), m_ui.kindBox);
    m_ui.employees->setObjectName(QStringLiteral("ChkEmpregados"));
    m_ui.employees->setChecked(true);
    m_ui.liberal = new QRadioButton(QStringLiteral("Profissionais Livres"), m_ui.kindBox);
    m_ui.liberal->setObjectName(QStringLiteral("ChkLivres"));
    choice->addWidget(m_ui.employees);
    choice->addWidget(m_ui.liberal);
    outer->addWidget(m_ui.kindBox);

    m_ui.gauge = addRedGauge(body(), outer, QStringLiteral("Gauge1"));

    const PrintButtons buttons = addPrintButtons(body(), outer);
    m_ui.preview = buttons.preview;
    m_ui.close = buttons.close;
    m_ui.close->setToolTip(QStringLiteral("Terminar"));

    m_ui.status = addStatusPanel();

    showPreview = [this](report::PageModel model) { report::preview(std::move(model), this); };
    connect(m_ui.preview, &QPushButton::clicked, this, &IrsMapWindow::previewMap);
    markWayOut(m_ui.close);
    connect(m_ui.close, &QPushButton::clicked, this, &QDialog::reject);
}

void IrsMapWindow::FormActivate()
{
    const RightsFlags rights =
        ReadAcessosUtil(QStringLiteral("Mapas Legais"), QStringLiteral("Mapa do I.R.S."), {QStringLiteral("IMPRIMIR")});
    m_ui.preview->setVisible(rights.value(QStringLiteral("IMPRIMIR")) == QLatin1String("S"));
    m_ui.employees->setChecked(true);
    // Without a parameters row for the working year the window closes itself. The zero timer puts
    // that off until the activation handler has returned.
    const QVariant row = yearParametersRow(m_company, session().AnoTrabalho);
    if (!row.isValid())
        QTimer::singleShot(0, this, &QDialog::reject);
}

void IrsMapWindow::previewMap()
{
    const Session &s = session();
    // The kind is fixed here and the report takes it from `rq`. An activation during the run sets
    // the choice back to employees, so reading the button afterwards could lay out a liberal map
    // as the employees' one.
    IrsMapRequest rq{s.UtilActual, s.AnoTrabalho, m_ui.liberal->isChecked()};
    m_ui.status->setText(QStringLiteral("Processamento em Curso"));
    m_ui.gauge->setValue(0);
    m_ui.gauge->setVisible(true);
    YearMapRun run;
    try {
        // Lets the window repaint while the map is built. Clicks and keys wait, so the button
        // cannot start a second run inside this one.
        run = buildIrsMap(m_company, rq, [this](int percent) {
            m_ui.gauge->setValue(percent);
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    } catch (const Error &e) {
        m_ui.gauge->setVisible(false);
        Messages::error(e.message());
        return;
    }
    m_ui.gauge->setVisible(false);
    if (!run.complete()) {
        Messages::error(run.stoppedOn);
        return;
    }
    // Missing transactions are reported one message at a time and do not stop the preview.
    for (const QString &m : run.missingTransactions)
        Messages::error(m);
    const YearReportContext context{s.UtilActual, s.AnoTrabalho, rq.liberal,
                                    sessionCompanyName(m_company, s.UtilActual, s.AplicacaoActual), s.TextoRodape};
    try {
        showPreview(IrsMapReport::layout(m_company, context));
    } catch (const Error &e) {
        Messages::error(e.message());
    }
    m_ui.status->clear();
}

void registerIrsCommands()
{
    // The database pointer is followed when a command opens its window, so registering the
    // commands does not touch it.
    addFormCommand(QStringLiteral("MAPLEG002"), [](QWidget *o) { return new IrsMapWindow(*DTDATABASE().SALARIOS, o); });
    addFormCommand(QStringLiteral("MAPLEG005"),
                   [](QWidget *o) { return new IncomeDeclarationWindow(*DTDATABASE().SALARIOS, o); });
}

} // namespace zz::legalmaps
