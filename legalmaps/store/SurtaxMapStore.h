#pragma once

#include "legalmaps/core/SurtaxRules.h"

#include <QDate>

namespace zz {
class Database;
} // namespace zz

// The surtax withheld on the receipts of a range of processing dates, by the date it must
// be paid: the processing date plus 8 days.
namespace zz::legalmaps {

// Every receipt of the company database whose processing date lies in the range and whose
// surtax is neither null nor 0, open or closed, whether or not its employee is still on the
// register: one ordered query, the deadline worked out by the server.
SurtaxMap readSurtaxMap(Database &company, const DateRange &range);

// Whether the surtax map of the range has anything to list.
bool surtaxToList(Database &company, const DateRange &range);

} // namespace zz::legalmaps
