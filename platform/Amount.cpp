#include "platform/Amount.h"

#include "platform/Money.h"

#include "platform/Error.h"

#include <QString>

#include <cmath>

namespace zz::Money {

Amount fromUnits(long double tenThousandths)
{
    // The test is written so that NaN fails it too; a cast of what is out of range is undefined.
    if (!(tenThousandths <= static_cast<long double>(kMaxAmount)
          && tenThousandths >= -static_cast<long double>(kMaxAmount)))
        throw Error(std::isnan(tenThousandths)
                        ? QStringLiteral("Valor fora dos limites: não é um número")
                        : QStringLiteral("Valor fora dos limites: %1 (o máximo é %2)")
                              .arg(QString::number(static_cast<double>(tenThousandths / kUnit), 'f', 2),
                                   QString::number(static_cast<double>(kMaxAmount / kUnit), 'f', 2)));
    // rint follows the current rounding mode, which is to nearest, ties to even.
    return static_cast<Amount>(std::llrintl(tenThousandths));
}

Amount roundTo(Amount a, int decimals)
{
    // An amount is an exact decimal (whole ten-thousandths), so the storage rounding,
    // half away from zero on the decimal value, is integer arithmetic. Beyond what a
    // double's 15 digits hold exactly the rounding of doubles decides, as it would anyway.
    if (decimals >= 4)
        return a;
    if (decimals < 0 || a >= kExactAmount || a <= -kExactAmount)
        return amountOf(Money::round(toDouble(a), decimals));
    static constexpr Amount kStep[] = {10000, 1000, 100, 10};
    const Amount step = kStep[decimals];
    const Amount magnitude = a < 0 ? -a : a;
    Amount kept = magnitude / step * step;
    if ((magnitude - kept) * 2 >= step)
        kept += step;
    return a < 0 ? -kept : kept;
}

Amount roundCents(Amount a) { return roundTo(a, 2); }

Amount truncateEuros(Amount a) { return a / kUnit * kUnit; }

} // namespace zz::Money
