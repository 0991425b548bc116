#pragma once

// Income tax withholding (IRS) and the IRS surtax: exemption of a line, the choice of
// the official table, its bracket and rate, the amount withheld, the surtax schedule.

#include "payroll/core/RunMoney.h"

#include <QString>

#include <array>
#include <vector>

namespace zz::payroll {

// A line's value split into what bears the deduction and what is exempt.
struct Exemption
{
    Amount subject = 0; // q
    Amount exempt = 0;  // X
};

// Rule T (regular withholding, overtime, subsidy line shares, social security): an
// exempt amount `e` per line, or per unit of quantity when the quantity is above 1.
// subject + exempt is always the line's value. `test` is the value the exemption
// tests are made against (the line's value, or its equated value for the subsidy
// line shares).
Exemption ruleT(Amount v, Amount e, double quantity, Amount test);
inline Exemption ruleT(Amount v, Amount e, double quantity) { return ruleT(v, e, quantity, v); }

// Rule S (holiday and Christmas subsidies, union dues): the exempt amount once.
Amount ruleS(Amount v, Amount e);

// The official table (1 to 6) for the employee's marital status, disability and
// number of income holders; 0 when no table applies.
int irsTableNumber(const QString &estadoCivil, const QString &deficiente, int titulares);

struct IrsBracket
{
    int detail = 0;
    Amount lower = 0;             // VALOR1, excluded
    Amount upper = 0;             // VALOR2, included
    std::array<double, 6> perc{}; // PERC0 .. PERC5
};
// The brackets of one table in DETAIL order.
using IrsTable = std::vector<IrsBracket>;

// The first bracket with lower < base <= upper; nullptr when none.
const IrsBracket *findBracket(const IrsTable &table, Amount base);
// The bracket's rate for a number of dependants (5 or more share the last rate).
double bracketRate(const IrsBracket &bracket, int dependants);

// base x rate / 100, less the IRS adjustment, cut toward zero to whole euros.
Amount withholdingAmount(Amount base, double rate, Amount adjustment = 0);

// The IRS surtax rate in percent for the run date's year and month and the rate
// base s; marriedOneHolder for a married employee with exactly one income holder.
double surtaxRate(int year, int month, bool marriedOneHolder, Amount s);

} // namespace zz::payroll
