// TSALFPR035: the employees by cost centre, each centre with its count and total of base
// salaries, then the whole count and total.
#pragma once

#include "employees/ui/reports/ListingPage.h"

namespace zz::employees {

class CostCentreListing
{
public:
    static report::PageModel layout(const ListingRows &rows, const ListingPrint &print);
};

} // namespace zz::employees
