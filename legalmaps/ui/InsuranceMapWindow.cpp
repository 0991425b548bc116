/*
 * Offers two results for one month and establishment: the insurance map as a preview, or the
 * insurer's file. Both paths start with the same checks, put the session's user and year and the
 * typed fields into a request, and leave the work to a job that reports its progress. A failure
 * comes back in the job's result or as an Error, and ends in a message either way. FormShow has to
 * run before a file is written, since it fetches the company name the request carries.
 */
#include "legalmaps/ui/InsuranceMapWindow.h"
#include "legalmaps/store/MapWindowsStore.h"

#include "data/DataModules.h"
#include "data/Database.h"
#include "data/Session.h"
#include "data/UnitDtDatabase.h"
#include "legalmaps/jobs/InsuranceMap.h"
#include "legalmaps/jobs/InsurerFile.h"
#include "legalmaps/ui/reports/InsuranceMapReport.h"
#include "legalmaps/ui/reports/SocialSecurityMapReport.h"
#include "platform/Error.h"
#include "platform/Messages.h"
#include "shell/core/CommandRegistry.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

namespace zz::legalmaps {

InsuranceMapWindow::InsuranceMapWindow(Database &company, QWidget *owner)
    : MonthEstablishmentPanel(company, QStringLiteral("TSALF053"), QStringLiteral("Emissão Mapa do Seguro"),
                              QStringLiteral("Mapa do Seguro"), owner)
{
    resize(560, 220);
    // The base class has built its controls by now, so their pointers can be copied into this
    // class's own m_ui. Both copies point at the same widgets.
    static_cast<MonthEstablishmentPanel::Controls &>(m_ui) = MonthEstablishmentPanel::controls();
    m_ui.file = new QPushButton(QStringLiteral("&Ficheiro"), body());
    m_ui.file->setObjectName(QStringLiteral("BotFicheiro"));
    m_ui.file->setToolTip(QStringLiteral("Geração de Ficheiro"));
    addButton(m_ui.file);
    connect(m_ui.file, &QPushButton::clicked, this, &InsuranceMapWindow::writeFile);
}

InsuranceMapWindow::~InsuranceMapWindow() = default;

void InsuranceMapWindow::FormShow()
{
    const Session &s = session();
    showDefaults([this, &s] {
        if (!companyRegistered(m_company, s.EmpNroActual).isValid()) {
            Messages::error(QStringLiteral("Problemas com definição da empresa!!!"));
            // Queued with a zero timer, so the window closes from the event loop after this call
            // has returned.
            QTimer::singleShot(0, this, &QDialog::reject);
            return false;
        }
        m_companyName = insurerCompanyName(m_company, s.EmpNroActual);
        return true;
    });
}

bool InsuranceMapWindow::checkEstablishment()
{
    if (!establishmentTyped())
        return false;
    InsuranceEstablishment est;
    const QString problem = checkInsuranceEstablishment(m_company, m_ui.establishment->text(), &est);
    // Looked up even when the check has failed, so the label shows the name of the establishment
    // typed, or goes blank when none is found. Text that is not a number is looked up as 0.
    const QVariant name = establishmentName(m_company, m_ui.establishment->text().trimmed().toInt());
    m_ui.establishmentName->setText(name.toString());
    if (!problem.isEmpty()) {
        Messages::error(problem);
        // The policy and the NIF are mended in the establishments' table, not here.
        if (!name.isValid() || m_ui.establishment->text().trimmed().isEmpty())
            refocus(m_ui.establishment);
        return false;
    }
    return true;
}

void InsuranceMapWindow::previewMap()
{
    if (!checkAll({[this] { return checkMonth(); }, [this] { return checkEstablishment(); }}))
        return;
    const Session &s = session();
    InsuranceRequest rq;
    rq.user = s.UtilActual;
    rq.year = s.AnoTrabalho;
    rq.month = m_ui.month->value();
    rq.establishment = m_ui.establishment->text().trimmed().toInt();
    startRun();
    try {
        const InsuranceMapRun run = runInsuranceMap(m_company, rq, gaugeProgress());
        // The run is ended before a message or the preview appears. If the layout then throws, the
        // handler below calls endRun again, so endRun must bear a second call.
        endRun();
        if (!run.complete()) {
            Messages::error(run.problem);
            return;
        }
        const InsuranceReportContext c{rq.user,      rq.year,
                                       rq.month,     rq.establishment,
                                       run.policy,   sessionCompanyName(m_company, s.UtilActual, s.AplicacaoActual),
                                       s.TextoRodape};
        showReport(InsuranceMapReport::layout(m_company, c));
    } catch (const Error &e) {
        endRun();
        Messages::error(e.message());
    }
}

void InsuranceMapWindow::writeFile()
{
    if (!checkAll({[this] { return checkMonth(); }, [this] { return checkEstablishment(); }}))
        return;
    const Session &s = session();
    InsurerFileRequest rq;
    rq.user = s.UtilActual;
    rq.year = s.AnoTrabalho;
    rq.month = m_ui.month->value();
    rq.establishment = m_ui.establishment->text().trimmed();
    rq.companyName = m_companyName;
    rq.folder = m_folder;
    startRun(false);
    InsurerFileRun run;
    try {
        // Adds the employee being handled to the status line; the gauge's own callback is made
        // once and kept inside this one.
        run = writeInsurerFile(m_company, rq, [this, gauge = gaugeProgress()](int percent, int employee) {
            m_ui.status->setText(employeeStatus(employee));
            gauge(percent);
        });
    } catch (const Error &e) {
        // An Error joins the run's own problems, so both kinds of failure leave through the one
        // message below.
        run.problems << e.message();
    }
    endRun();
    if (!run.written()) {
        Messages::error(run.problems.join(QLatin1Char('\n')));
        return;
    }
    Messages::show(QStringLiteral("Ficheiro ") + QDir::toNativeSeparators(run.path)
                   + QStringLiteral("  Gerado com sucesso!"));
}

void registerInsuranceMapCommand()
{
    // The company database is looked up when the command runs, not when it is registered. An Error
    // while the window is being built is shown, and null stands for no window.
    CommandRegistry::instance().add(QStringLiteral("MAPLEG003"), [](QWidget *owner) {
        runCommandForms(owner, {}, [](QWidget *o) -> QDialog * {
            try {
                return new InsuranceMapWindow(*DTDATABASE().SALARIOS, o);
            } catch (const Error &e) {
                Messages::error(e.message());
                return nullptr;
            }
        });
    });
}

} // namespace zz::legalmaps
