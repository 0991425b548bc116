#include "legalmaps/ui/SingleReportWindow.h"
#include "legalmaps/store/MapWindowsStore.h"

#include "data/DataModules.h"
#include "data/Database.h"
#include "data/Session.h"
#include "data/UnitDtDatabase.h"
#include "legalmaps/store/SingleReportStore.h"
#include "platform/Error.h"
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
    BotAnexoZero = button(QStringLiteral("ANEXO ZERO - Folha de Rosto"), QStringLiteral("BotAnexoZero"),
                          QStringLiteral("Anexo Zero - Folha de Rosto"));
    BotAnexoA = button(QStringLiteral("ANEXO A - Quadro de Pessoal"), QStringLiteral("BotAnexoA"), QStringLiteral("Anexo A - Quadro"));
    outer->addWidget(BotAnexoZero);
    outer->addWidget(BotAnexoA);
    Gauge1 = new QProgressBar(body());
    Gauge1->setObjectName(QStringLiteral("Gauge1"));
    Gauge1->setRange(0, 100);
    Gauge1->setValue(0);
    outer->addWidget(Gauge1);
    outer->addStretch(1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    BitTerminar = button(QStringLiteral("&Terminar"), QStringLiteral("BitTerminar"), QString());
    buttons->addWidget(BitTerminar);
    outer->addLayout(buttons);
    BotAnexoZero->setVisible(false);
    BotAnexoA->setVisible(false);

    StatusPanel0 = addStatusPanel();

    connect(BotAnexoZero, &QPushButton::clicked, this, [this] { BotAnexoZEroClick(); });
    connect(BotAnexoA, &QPushButton::clicked, this, [this] { BotAnexoAClick(); });
    connect(BitTerminar, &QPushButton::clicked, this, &QDialog::reject);
}

// Set up on every activation: the rights, then the year's parameters.
void SingleReportWindow::FormActivate()
{
    const RightsFlags rights = ReadAcessosUtil(QStringLiteral("Mapas Legais"), QStringLiteral("Anexos Relatorio Unico"),
                                               {QStringLiteral("IMPRIMIR")});
    const bool print = rights.value(QStringLiteral("IMPRIMIR")) == QLatin1String("S");
    BotAnexoZero->setVisible(print);
    BotAnexoA->setVisible(print);
    m_ready = yearParametersCount(m_company, session().AnoTrabalho)
                  .toInt()
              > 0;
    if (!m_ready) {
        BotAnexoZero->setVisible(false);
        BotAnexoA->setVisible(false);
        parGerMissing(this);
    }
}

bool SingleReportWindow::publish(int annex, const QString &failure, const QByteArray &bytes)
{
    if (!failure.isEmpty()) {
        Messages::error(failure);
        return false;
    }
    const QString name = singleReportName(annex == 0 ? SingleReportAnnex::Zero : SingleReportAnnex::A, session().AnoTrabalho);
    const QString problem = publishSingleReport(singleReportFolder(), name, bytes);
    if (!problem.isEmpty()) {
        Messages::error(problem);
        return false;
    }
    StatusPanel0->clear();
    return true;
}

bool SingleReportWindow::BotAnexoZEroClick()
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

bool SingleReportWindow::BotAnexoAClick()
{
    if (!m_ready)
        return false;
    const Session &s = session();
    StatusPanel0->setText(QStringLiteral("Processamento em Curso"));
    Gauge1->setValue(0);
    auto progress = [this](int percent) {
        Gauge1->setValue(percent);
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
    addFormCommand(QStringLiteral("MAPLEG009"),
                   [](QWidget *o) -> QDialog * { return new SingleReportWindow(*DTDATABASE().SALARIOS, o); });
}

} // namespace zz::legalmaps
