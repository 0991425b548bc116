#include "employees/jobs/MonthlySituation.h"

#include "data/Database.h"
#include "employees/store/EmployeeRegisterStore.h"
#include "employees/store/MonthlySituationStore.h"
#include "platform/Error.h"

namespace zz::employees {

void CreateFuncSitEmpr(Database &company, const SituationChange &c, const LaterMonthsAnswer &writeLaterMonths)
{
    if (c.sitEmpresa == 0 || c.month < 1 || c.month > 12)
        throw Error(kMsgCodigoInvalido);
    const std::optional<QString> actividade = situationActivity(company, c.sitEmpresa);
    if (!actividade)
        throw Error(kMsgCodigoInvalido);
    const FuncRewrite rewrite = funcRewrite(c, *actividade);
    const QSet<int> existing = situationMonths(company, c.estabel, c.codigo, c.ano);

    // The one question, before the transaction opens: at the first later month with a row.
    const int firstLater = firstLaterMonth(existing, c.month);
    const bool writeLater = firstLater == 0 || (writeLaterMonths && writeLaterMonths(firstLater));

    Transaction tx(company);
    // A colleague's delete or renumbering of the employee since the window read him: no month is
    // written for him, nor his record.
    holdEmployee(company, c.estabel, c.codigo);
    for (const SituationMonthWrite &w : situationMonthWrites(existing, c.month, writeLater)) {
        if (w.insert)
            insertSituationMonth(company, c, w.month, *actividade);
        else
            updateSituationMonth(company, c, w.month, *actividade);
    }
    // RewriteFunc: the working month's row now always exists and holds the new activity.
    rewriteFunc(company, rewrite);
    tx.commit();
}

} // namespace zz::employees
