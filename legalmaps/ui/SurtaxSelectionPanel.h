#pragma once

#include <QDate>
#include <QString>

#include <functional>

class QWidget;

namespace zz {
class Database;
}

// The choice of a range of processing dates within one month for the surtax map.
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

// Whether the surtax map of the range (readSurtaxMap) has anything to list.
bool surtaxToList(Database &company, const DateRange &range);

// What the selection needs of the surtax map report (TSALFPR057): the question whether a
// range holds surtax to list and the preview of the range. The report fills both when it
// registers the menu command; until then the command stays disabled.
struct SurtaxReport
{
    std::function<bool(Database &company, const DateRange &range)> hasSurtax = surtaxToList;
    std::function<void(Database &company, const DateRange &range, QWidget *parent)> preview;
};

} // namespace zz::legalmaps
