/*
 * Works out withholding figures from the values handed in and keeps no state between calls: the
 * exempt part of a line, the table number, the bracket and its rate, the amount withheld and the
 * surtax rate. The results of findBracket and bracketRate lead to withholdingAmount, and the
 * bracket must be tested for nullptr before its rate is taken. Brackets and surtax bands leave out
 * their lower limit and take in the upper one, so a value on a shared limit belongs to the lower
 * of the two.
 */
#include "payroll/core/Withholding.h"

namespace zz::payroll {

Exemption ruleT(Amount v, Amount e, double quantity, Amount test)
{
    if (e > 0 && e >= test)
        return {0, v};
    if (e <= 0)
        return {v, 0};
    Amount q = 0;
    if (quantity > 1) {
        // Per unit of quantity: the exempt amount of every unit comes off.
        const long double qty = quantity;
        // With v and test 100, quantity 4 and e 10, each unit keeps 25 - 10 = 15, so 60 is subject
        // and 40 exempt. With e 30 the unit's 25 is used up and all 100 is exempt.
        const long double perUnitTest = units(test) / qty - units(e);
        q = perUnitTest > 0 ? fromUnits(qty * (units(v) / qty - units(e))) : 0;
    } else {
        q = v - e;
    }
    return {q, v - q};
}

Amount ruleS(Amount v, Amount e)
{
    Amount q = v;
    if (e > 0 && e < v)
        q = v - e;
    if (e > 0 && e >= q)
        q = 0;
    return q;
}

int irsTableNumber(const QString &estadoCivil, const QString &deficiente, int titulares)
{
    const bool married = estadoCivil == QLatin1String("C");
    if (deficiente == QLatin1String("N")) {
        if (!married)
            return titulares < 2 ? 1 : 0;
        return titulares < 2 ? 2 : 3;
    }
    if (deficiente == QLatin1String("S")) {
        if (!married)
            return titulares < 2 ? 4 : 0;
        return titulares < 2 ? 5 : 6;
    }
    return 0;
}

// The pointer leads into `table` and holds only while that table is neither changed nor destroyed.
const IrsBracket *findBracket(const IrsTable &table, Amount base)
{
    for (const IrsBracket &b : table) {
        if (b.lower < base && base <= b.upper)
            return &b;
    }
    return nullptr;
}

double bracketRate(const IrsBracket &bracket, int dependants)
{
    if (dependants <= 0)
        return bracket.perc[0];
    if (dependants >= 5)
        return bracket.perc[5];
    return bracket.perc[static_cast<std::size_t>(dependants)];
}

Amount withholdingAmount(Amount base, double rate, Amount adjustment)
{
    const Amount amount = fromUnits(units(base) * static_cast<long double>(rate) / 100.0L);
    // Cut after the adjustment: 141.97 less 1.50 is 140.47, withheld as 140.
    return truncateEuros(amount - adjustment);
}

double surtaxRate(int year, int month, bool marriedOneHolder, Amount s)
{
    struct Band
    {
        double rate;
        double married[2];
        double others[2]; // upper 0: no upper bound
    };
    static const Band before2017[] = {
        {1.0, {1205, 2888}, {801, 1683}},
        {1.75, {2888, 6280}, {1683, 3054}},
        {3.0, {6280, 10282}, {3054, 5786}},
        {3.5, {10282, 0}, {5786, 0}},
    };
    static const Band firstHalf2017[] = {{1.75, {2925, 6361}, {1705, 3094}}};
    static const Band in2017[] = {
        {3.0, {6361, 10416}, {3094, 5862}},
        {3.5, {10416, 0}, {5862, 0}},
    };
    const auto within = [&](const Band &b) {
        const double *bounds = marriedOneHolder ? b.married : b.others;
        if (!(s > amountOf(bounds[0])))
            return false;
        return bounds[1] == 0 || s <= amountOf(bounds[1]);
    };
    if (year < 2017) {
        for (const Band &b : before2017)
            if (within(b))
                return b.rate;
        return 0;
    }
    if (year == 2017) {
        // In 2017 a base of 3000 under `others` gives 1.75 up to June and 0 from July; December
        // matches no band.
        if (month < 7 && within(firstHalf2017[0]))
            return firstHalf2017[0].rate;
        if (month < 12)
            for (const Band &b : in2017)
                if (within(b))
                    return b.rate;
    }
    return 0;
}

} // namespace zz::payroll
