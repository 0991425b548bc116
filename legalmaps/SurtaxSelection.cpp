/*
 * Proposes and checks the date range for a surtax listing, which must lie within one month, and
 * tells whether any receipt in it carries a surtax.
 */
#include "legalmaps/SurtaxSelection.h"

#include "data/Database.h"
#include "data/SqlDialect.h"

namespace zz::legalmaps {

// Gives the whole month around the date: 10 February in a leap year gives 1 to 29 February.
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

bool surtaxToList(Database &company, const DateRange &r)
{
    // Processing dates are stored at midnight; the end day is taken whole all the same.
    const SqlDialect &d = company.dialect();
    // The upper bound is exclusive: a range ending on 31 March asks for dates before 1 April.
    return company
        .scalar(QStringLiteral("SELECT count(*) FROM RECIBOMAS WHERE DATA >= ? AND DATA < ? "
                               "AND IRS_EXTRA IS NOT NULL AND IRS_EXTRA <> 0"),
                {d.toDb(r.first), d.toDb(r.last.addDays(1))})
        .toInt()
        > 0;
}

} // namespace zz::legalmaps
