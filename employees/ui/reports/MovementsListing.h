// TSALFPR031: the automatic movements of each employee, his fixed transactions under him.
#pragma once

#include "employees/ui/reports/ListingPage.h"

namespace zz::employees {

class MovementsListing
{
public:
    static report::PageModel layout(const ListingRows &rows, const ListingPrint &print);
};

} // namespace zz::employees
