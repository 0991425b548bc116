#include "legalmaps/core/MonthlyDeclarationRules.h"

#include "platform/Money.h"

namespace zz::legalmaps {

double declarationShare(double amount, double part, double base)
{
    if (part == 0 || base == 0)
        return 0;
    const double percentage = part * 100.0 / base;
    return Money::round(amount * percentage / 100.0, 2);
}

double subjectWorkingYear(double abono, double exempt)
{
    if (exempt > 0)
        return exempt < abono ? abono - exempt : 0.0;
    return abono;
}

double subjectEarlierYear(double abono, double exempt)
{
    if (exempt == 0)
        return abono;
    return exempt < abono ? abono - exempt : 0.0;
}

double notSubject(double abono, double exempt) { return exempt < abono ? exempt : abono; }

} // namespace zz::legalmaps
