/*
 * Proposes and checks the surtax map's date range, and builds the map one receipt at a time,
 * keeping group and map totals in step as each is added.
 */
#include "legalmaps/core/SurtaxRules.h"

namespace zz::legalmaps {

DateRange proposedSurtaxRange(const QDate &workingDate)
{
    const QDate first(workingDate.year(), workingDate.month(), 1);
    return {first, QDate(first.year(), first.month(), first.daysInMonth())};
}

RangeFault checkSurtaxRange(const DateRange &r)
{
    // Order is tested first, so 5 March to 20 February answers EndBeforeStart, not
    // DifferentMonths.
    if (r.last < r.first)
        return RangeFault::EndBeforeStart;
    if (r.first.year() != r.last.year() || r.first.month() != r.last.month())
        return RangeFault::DifferentMonths;
    return RangeFault::None;
}

void addSurtaxReceipt(SurtaxMap &map, SurtaxReceipt r, const QDate &deadline)
{
    // Only the last group is compared, so receipts must come ordered by deadline; a date met again
    // later would open a second group.
    if (map.deadlines.empty() || map.deadlines.back().deadline != deadline)
        map.deadlines.push_back({deadline, {}, 0});
    SurtaxDeadline &group = map.deadlines.back();
    group.totalCents += r.surtaxCents;
    map.totalCents += r.surtaxCents;
    if (!r.closed)
        map.openReceipts.push_back(r);
    // Moved last, since the totals and the open list still read the receipt above.
    group.receipts.push_back(std::move(r));
}

} // namespace zz::legalmaps
