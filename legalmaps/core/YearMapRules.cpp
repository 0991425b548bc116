/*
 * Gives a receipt line's signed IRS incidence from its type: an earning of 100 with 30 exempt
 * gives 70, a deduction of 100 gives -100.
 */
#include "legalmaps/core/YearMapRules.h"

namespace zz::legalmaps {

Money::Amount irsIncidence(const QString &tipo, Money::Amount abono, Money::Amount desconto, Money::Amount exempt)
{
    if (tipo == QLatin1String("A")) {
        const Money::Amount free = Money::roundCents(exempt);
        if (free <= 0)
            return abono;
        return free < Money::roundCents(abono) ? abono - exempt : 0;
    }
    if (tipo == QLatin1String("D"))
        return -desconto;
    return 0;
}

} // namespace zz::legalmaps
