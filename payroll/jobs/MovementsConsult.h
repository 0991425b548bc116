#pragma once

// The movements listing: the movements of the consult's employees in the date range and,
// with the day band, their day rows, as the rows the listing prints.

#include "payroll/store/MovementsConsultStore.h"
#include "platform/report/RowSource.h"

namespace zz {
class Database;
} // namespace zz

namespace zz::payroll {

// The rows the movements listing prints, read in two queries (the movements of the
// ranges and, with the day band, their day rows) for the employees of the list in its
// order; an employee without movements in the range has no lines.
// Day rows (with the day band only, one per movement that has day rows): MOVKEY, CAPTION,
// D01 to D31.
struct MovementListing
{
    MovementLines movements;
    report::VectorRowSource days;
};
MovementListing buildMovementListing(Database &company, const MovementSelection &selection,
                                     const QList<ConsultEmployee> &employees);

} // namespace zz::payroll
