#pragma once

#include "legalmaps/core/SurtaxRules.h"

#include <QDate>
#include <QString>

#include <vector>

namespace zz {
class Database;
}

// The surtax withheld on the receipts of a range of processing dates, by the date it must
// be paid: the processing date plus 8 days.
namespace zz::legalmaps {

struct SurtaxReceipt
{
    QDate processing;
    int establishment = 0;
    int employee = 0;
    QString name;            // empty when the employee is gone from the register
    qint64 surtaxCents = 0;
    bool closed = true;      // FECHADO "S"
};

struct SurtaxDeadline
{
    QDate deadline;
    std::vector<SurtaxReceipt> receipts;   // by processing date, establishment, employee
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

// Every receipt of the company database whose processing date lies in the range and whose
// surtax is neither null nor 0, open or closed, whether or not its employee is still on the
// register: one ordered query, the deadline worked out by the server.
SurtaxMap readSurtaxMap(Database &company, const DateRange &range);

// Whether the surtax map of the range has anything to list.
bool surtaxToList(Database &company, const DateRange &range);

} // namespace zz::legalmaps
