// The employee listings' reports, laid out from rows read beforehand (jobs/Listings.h):
// TSALFPR031 automatic movements per employee, TSALFPR033 by category, TSALFPR035 by cost
// centre, CompleteListing the identification sheet, TrainingListing the training actions.
#pragma once

#include "employees/ui/reports/CategoryListing.h"
#include "employees/ui/reports/CompleteListing.h"
#include "employees/ui/reports/CostCentreListing.h"
#include "employees/ui/reports/MovementsListing.h"

namespace zz::employees {

// The report of the rows' kind (and, for the complete listing, of its list).
report::PageModel layoutListing(const ListingRows &rows, const ListingPrint &print);

} // namespace zz::employees
