#include "payroll/RunMoney.h"

#include "platform/Format.h"
#include "platform/Money.h"

#include <cmath>

namespace zz::payroll {

Amount fromUnits(long double tenThousandths)
{
    // rint follows the current rounding mode, which is to nearest, ties to even.
    return static_cast<Amount>(std::llrintl(tenThousandths));
}

Amount roundTo(Amount a, int decimals)
{
    // Four decimals hold the amount exactly as a double's decimal value.
    return amountOf(Money::round(toDouble(a), decimals));
}

Amount roundCents(Amount a) { return roundTo(a, 2); }

Amount truncateEuros(Amount a) { return a / kUnit * kUnit; }

double roundDecimal(double value, int decimals) { return Money::round(value, decimals); }

QString plainNumber(double value) { return Format::plain(value); }

} // namespace zz::payroll
