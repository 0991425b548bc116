/*
 * Works out age by subtracting calendar years, then taking one off before the birthday.
 */
#include "shell/core/EmployeeInfo.h"

namespace zz {

int ageInYears(const QDate &birth, const QDate &at)
{
    int years = at.year() - birth.year();
    if (at.month() < birth.month() || (at.month() == birth.month() && at.day() < birth.day()))
        --years;
    return years;
}

} // namespace zz
