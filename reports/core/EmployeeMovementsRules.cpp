#include "reports/core/EmployeeMovementsRules.h"

namespace zz::reports {

bool readEmployeeNumber(const QString &text, int *number)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    if (ok && number)
        *number = n;
    return ok;
}

} // namespace zz::reports
