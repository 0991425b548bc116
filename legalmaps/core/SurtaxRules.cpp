#include "legalmaps/core/SurtaxRules.h"

namespace zz::legalmaps {

DateRange proposedSurtaxRange(const QDate &workingDate)
{
    const QDate first(workingDate.year(), workingDate.month(), 1);
    return {first, QDate(first.year(), first.month(), first.daysInMonth())};
}

RangeFault checkSurtaxRange(const DateRange &r)
{
    if (r.last < r.first)
        return RangeFault::EndBeforeStart;
    if (r.first.year() != r.last.year() || r.first.month() != r.last.month())
        return RangeFault::DifferentMonths;
    return RangeFault::None;
}

} // namespace zz::legalmaps
