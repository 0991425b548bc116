/*
 * Gives the shared annual panel its absence form and registers the commands that open both annual
 * analyses. The base class runs the analysis and fills the screen; when it prints, it calls back
 * layoutReport, which adds the chosen tab's title and the session's texts to the totals.
 */
#include "reports/ui/AbsenceAnalysisWindow.h"

#include "data/DataModules.h"
#include "data/Session.h"
#include "data/UnitDtDatabase.h"
#include "platform/Error.h"
#include "platform/Messages.h"
#include "reports/ui/HoursWorkedWindow.h"
#include "reports/ui/reports/AbsenceAnalysisReport.h"
#include "shell/core/CommandRegistry.h"

#include <QTabBar>

namespace zz::reports {

AbsenceAnalysisWindow::AbsenceAnalysisWindow(Database &company, QWidget *owner)
    : AnnualAnalysisPanel(company, Mode::Absence, owner)
{
    setObjectName(QStringLiteral("TSALF090"));
    setWindowTitle(QStringLiteral("Análise anual de Absentismo por Funcionário"));
}

report::PageModel AbsenceAnalysisWindow::layoutReport()
{
    // The order must follow the tabs' order, since the tab index picks the title; the clamp turns
    // the -1 of a tab bar without a current tab into 0.
    static const QString kinds[] = {QStringLiteral("Total de Faltas"), QStringLiteral("Faltas Injustificadas"),
                                    QStringLiteral("Faltas Justificadas")};
    const Session &s = session();
    return AbsenceAnalysisReport::layout(company(),
                                         {s.UtilActual, kinds[std::clamp(controls().absenceTabs->currentIndex(), 0, 2)],
                                          totalTexts(), s.EmpNomActual, s.TextoRodape});
}

void registerAnnualAnalysisCommands()
{
    auto add = [](const QString &command, bool hoursWorked) {
        // The flag is captured by value because the command runs long after this function has
        // returned.
        CommandRegistry::instance().add(command, [hoursWorked](QWidget *owner) {
            runCommandForms(owner, {}, [hoursWorked](QWidget *o) -> QDialog * {
                try {
                    if (hoursWorked)
                        return new HoursWorkedWindow(*DTDATABASE().SALARIOS, o);
                    return new AbsenceAnalysisWindow(*DTDATABASE().SALARIOS, o);
                } catch (const Error &e) {
                    // A window whose construction throws is reported here and gives no dialog.
                    Messages::error(e.message());
                    return nullptr;
                }
            });
        });
    };
    add(QStringLiteral("RELAT003B"), false);
    add(QStringLiteral("RELAT007"), true);
}

} // namespace zz::reports
