// TSALFPR033: the employees with their category and base salary, and the total of the base
// salaries.
#pragma once

#include "employees/ui/reports/ListingPage.h"

namespace zz::employees {

class CategoryListing
{
public:
    static report::PageModel layout(const ListingRows &rows, const ListingPrint &print);
};

} // namespace zz::employees
