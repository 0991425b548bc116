#pragma once

// The surtax map's rules: the range of processing dates it is asked for, within one month,
// and its receipts grouped by the date their surtax must be paid.
#include <QDate>
#include <QString>

#include <vector>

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

struct SurtaxReceipt
{
    QDate processing;
    int establishment = 0;
    int employee = 0;
    QString name; // empty when the employee is gone from the register
    qint64 surtaxCents = 0;
    bool closed = true; // FECHADO "S"
};

struct SurtaxDeadline
{
    QDate deadline;
    std::vector<SurtaxReceipt> receipts; // by processing date, establishment, employee
    qint64 totalCents = 0;
};

struct SurtaxMap
{
    std::vector<SurtaxDeadline> deadlines; // in date order
    qint64 totalCents = 0;
    // The receipts still open that the map counts, in the map's order.
    std::vector<SurtaxReceipt> openReceipts;
    bool empty() const { return deadlines.empty(); }
};

// A receipt taken into the map in the map's order: to its deadline's group (a new one when the
// deadline changes), to the totals, and to the open receipts when it is still open.
void addSurtaxReceipt(SurtaxMap &map, SurtaxReceipt receipt, const QDate &deadline);

} // namespace zz::legalmaps
