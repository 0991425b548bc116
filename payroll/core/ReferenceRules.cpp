#include "payroll/core/ReferenceRules.h"

namespace zz::payroll {

Contribution employeeContribution(const SocialSecurityRegime &regime, Amount base)
{
    Contribution c;
    if (base <= 0 || !(regime.employeeRate > 0))
        return c;
    c.charged = true;
    const Amount ceiling = regime.ceiling;
    c.base = base > ceiling ? ceiling : base;
    c.amount = roundCents(fromUnits(static_cast<long double>(regime.employeeRate) * units(c.base) / 100.0L));
    return c;
}

Amount fixedUnionDues(const UnionDuesRule &rule) { return roundCents(rule.fixedDues); }

double unionBracketRate(const UnionDuesRule &rule, Amount base)
{
    double rate = 0;
    for (const UnionDuesRule::Bracket &b : rule.brackets) {
        // Upper limit included: otherwise a base on a limit shared by two brackets, or
        // on the top of the last one, would pay no dues at all.
        if (b.lower < base && base <= b.upper)
            rate = b.rate;
    }
    return rate;
}

Amount unionDuesByBracket(const UnionDuesRule &rule, Amount base)
{
    if (base <= 0)
        return 0;
    const double rate = unionBracketRate(rule, base);
    return roundCents(fromUnits(units(base) * static_cast<long double>(rate) / 100.0L));
}

} // namespace zz::payroll
