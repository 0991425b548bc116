/*
 * Two yearly windows share AnnualAnalysisForm and differ only in the Mode they pass to it, their
 * names and titles, and the report that layoutReport builds. Each override takes the company and
 * user texts from the session and the totals from totalTexts() at the moment of the call.
 * Registration ties one command to each window, which is built anew on the database open when the
 * command runs.
 */
#include "reports/SALP090.h"

#include "data/DataModules.h"
#include "data/Session.h"
#include "data/UnitDtDatabase.h"
#include "platform/Error.h"
#include "platform/Messages.h"
#include "reports/SALPR090.h"
#include "shell/core/CommandRegistry.h"

#include <QTabBar>

namespace zz::reports {

TSALF090::TSALF090(Database &company, QWidget *owner) : AnnualAnalysisForm(company, Mode::Absence, owner)
{
    setObjectName(QStringLiteral("TSALF090"));
    setWindowTitle(QStringLiteral("Análise anual de Absentismo por Funcionário"));
}

report::PageModel TSALF090::layoutReport()
{
    static const QString kinds[] = {QStringLiteral("Total de Faltas"), QStringLiteral("Faltas Injustificadas"),
                                    QStringLiteral("Faltas Justificadas")};
    const Session &s = session();
    // The clamp keeps the lookup inside the three texts: a tab index of -1, meaning no current
    // tab, reads as 0.
    return TSALFPR090::layout(company(), {s.UtilActual, kinds[std::clamp(NBFaltas->currentIndex(), 0, 2)],
                                          totalTexts(), s.EmpNomActual, s.TextoRodape});
}

TSALF091::TSALF091(Database &company, QWidget *owner) : AnnualAnalysisForm(company, Mode::HoursWorked, owner)
{
    setObjectName(QStringLiteral("TSALF091"));
    setWindowTitle(QStringLiteral("Análise anual de horas trabalhadas por Funcionário"));
}

report::PageModel TSALF091::layoutReport()
{
    const Session &s = session();
    return TSALFPR091::layout(company(), {s.UtilActual, QString(), totalTexts(), s.EmpNomActual, s.TextoRodape});
}

void registerAnnualAnalysisCommands()
{
    auto add = [](const QString &command, bool hoursWorked) {
        // The flag is captured by value because the command runs long after add() has returned.
        CommandRegistry::instance().add(command, [hoursWorked](QWidget *owner) {
            runCommandForms(owner, {}, [hoursWorked](QWidget *o) -> QDialog * {
                try {
                    if (hoursWorked)
                        return new TSALF091(*DTDATABASE().SALARIOS, o);
                    return new TSALF090(*DTDATABASE().SALARIOS, o);
                } catch (const Error &e) {
                    // An Error thrown while the window is being built ends here as a message, and
                    // the null pointer stands for no window.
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
