#pragma once

// The range of processing dates the surtax map is asked for: within one month.
#include <QDate>

namespace zz::legalmaps {

struct DateRange
{
    QDate first;
    QDate last;
};

// The month of the working date, from its first to its last day by the calendar.
DateRange proposedSurtaxRange(const QDate &workingDate);

// Why a range is refused: an end before the start, or the two in different months or years.
enum class RangeFault { None, EndBeforeStart, DifferentMonths };
RangeFault checkSurtaxRange(const DateRange &range);

} // namespace zz::legalmaps
