/*
 * Widens a date to its whole month, so a leap-year February ends on the 29th.
 */
#include "employees/core/ChangeLogReviewRules.h"

namespace zz::employees {

LogPeriod defaultLogPeriod(const QDate &d)
{
    const QDate start(d.year(), d.month(), 1);
    return {start, QDate(d.year(), d.month(), start.daysInMonth())};
}

} // namespace zz::employees
