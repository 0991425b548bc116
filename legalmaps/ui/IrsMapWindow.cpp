#include "legalmaps/ui/IrsMapWindow.h"
#include "legalmaps/store/MapWindowsStore.h"

#include "data/Database.h"
#include "data/Session.h"
#include "data/DataModules.h"
#include "data/UnitDtDatabase.h"
#include "legalmaps/jobs/IrsMap.h"
#include "legalmaps/ui/IncomeDeclarationWindow.h"
#include "legalmaps/ui/reports/SocialSecurityMapReport.h"
#include "legalmaps/ui/reports/IrsMapReport.h"
#include "platform/Error.h"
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
    Panel1 = new QGroupBox(QStringLiteral("Selecione"), body());
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto *choice = new QVBoxLayout(Panel1);
    ChkEmpregados = new QRadioButton(QStringLiteral("Empregados por Conta Outrem "), Panel1);
    ChkEmpregados->setObjectName(QStringLiteral("ChkEmpregados"));
    ChkEmpregados->setChecked(true);
    ChkLivres = new QRadioButton(QStringLiteral("Profissionais Livres"), Panel1);
    ChkLivres->setObjectName(QStringLiteral("ChkLivres"));
    choice->addWidget(ChkEmpregados);
    choice->addWidget(ChkLivres);
    outer->addWidget(Panel1);

    Gauge1 = addRedGauge(body(), outer, QStringLiteral("Gauge1"));

    const PrintButtons buttons = addPrintButtons(body(), outer);
    BitPreview = buttons.preview;
    BitTerminar = buttons.close;
    BitTerminar->setToolTip(QStringLiteral("Terminar"));

    StatusPanel0 = addStatusPanel();

    showPreview = [this](report::PageModel model) { report::preview(std::move(model), this); };
    connect(BitPreview, &QPushButton::clicked, this, &IrsMapWindow::BitPreviewClick);
    connect(BitTerminar, &QPushButton::clicked, this, &QDialog::reject);
}

void IrsMapWindow::FormActivate()
{
    const RightsFlags rights =
        ReadAcessosUtil(QStringLiteral("Mapas Legais"), QStringLiteral("Mapa do I.R.S."), {QStringLiteral("IMPRIMIR")});
    BitPreview->setVisible(rights.value(QStringLiteral("IMPRIMIR")) == QLatin1String("S"));
    ChkEmpregados->setChecked(true);
    const QVariant row = yearParametersRow(m_company, session().AnoTrabalho);
    if (!row.isValid())
        QTimer::singleShot(0, this, &QDialog::reject);
}

void IrsMapWindow::BitPreviewClick()
{
    const Session &s = session();
    IrsMapRequest rq{s.UtilActual, s.AnoTrabalho, ChkLivres->isChecked()};
    StatusPanel0->setText(QStringLiteral("Processamento em Curso"));
    Gauge1->setValue(0);
    Gauge1->setVisible(true);
    YearMapRun run;
    try {
        run = buildIrsMap(m_company, rq, [this](int percent) {
            Gauge1->setValue(percent);
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    } catch (const Error &e) {
        Gauge1->setVisible(false);
        Messages::error(e.message());
        return;
    }
    Gauge1->setVisible(false);
    if (!run.complete()) {
        Messages::error(run.stoppedOn);
        return;
    }
    for (const QString &m : run.missingTransactions)
        Messages::error(m);
    const YearReportContext context{s.UtilActual, s.AnoTrabalho, rq.liberal,
                                    sessionCompanyName(m_company, s.UtilActual, s.AplicacaoActual), s.TextoRodape};
    try {
        showPreview(IrsMapReport::layout(m_company, context));
    } catch (const Error &e) {
        Messages::error(e.message());
    }
    StatusPanel0->clear();
}

void registerIrsCommands()
{
    addFormCommand(QStringLiteral("MAPLEG002"), [](QWidget *o) { return new IrsMapWindow(*DTDATABASE().SALARIOS, o); });
    addFormCommand(QStringLiteral("MAPLEG005"), [](QWidget *o) { return new IncomeDeclarationWindow(*DTDATABASE().SALARIOS, o); });
}

} // namespace zz::legalmaps
