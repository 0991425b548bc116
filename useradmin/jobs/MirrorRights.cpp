/*
 * Makes sure the mirror table exists before the refresh locks and rewrites it.
 */
#include "useradmin/jobs/MirrorRights.h"

#include "useradmin/store/RightsStore.h"

namespace zz::useradmin {

void mirrorRights(Database &payroll)
{
    createSodTableIfMissing(payroll);
    refreshSodAplicacaoDet(payroll);
}

} // namespace zz::useradmin
