/*
 * Picks the layout by the kind stored in the rows, so the rows must have been read for that kind.
 */
#include "employees/ui/reports/EmployeeListingReports.h"

namespace zz::employees {

using namespace report;

PageModel layoutListing(const ListingRows &rows, const ListingPrint &print)
{
    switch (rows.kind) {
    case ListingKind::Movements:
        return MovementsListing::layout(rows, print);
    case ListingKind::Category:
        return CategoryListing::layout(rows, print);
    case ListingKind::CostCentre:
        return CostCentreListing::layout(rows, print);
    // Complete is settled after the switch by its list: Training gives the training actions, any
    // other value the identification sheets.
    case ListingKind::Complete:
        break;
    }
    return rows.selection.list == CompleteList::Training ? TrainingListing::layout(rows, print)
                                                         : CompleteListing::layout(rows, print);
}

} // namespace zz::employees
