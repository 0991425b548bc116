#pragma once

// The rules that the social security regimes (CAIXAPREV) and the unions (SINDICATOS)
// carry: the employee's contribution under the regime's ceiling and the union dues,
// fixed or by bracket. The receipt run calls them; the reference-table windows may too.

#include "payroll/core/RunMoney.h"

#include <QString>

#include <array>

namespace zz::payroll {

// A social security regime as the contribution needs it.
struct SocialSecurityRegime
{
    double employeeRate = 0; // PRCDESCFUNC, percent
    Amount ceiling = 0;      // LIMMAX; 0 (or empty) caps every base at 0, kNoBound caps none
};

struct Contribution
{
    bool charged = false; // false: nothing to write (base not above 0, or a rate of 0)
    Amount base = 0;      // the base after the ceiling (CAIXAINCID)
    Amount amount = 0;    // the employee's contribution, at cents (CAIXA)
};

// The employee's contribution on a receipt's social security base.
Contribution employeeContribution(const SocialSecurityRegime &regime, Amount base);

// A union's dues.
struct UnionDuesRule
{
    struct Bracket
    {
        Amount lower = 0; // ESCnVAL1, excluded
        Amount upper = 0; // ESCnVAL2, excluded
        double rate = 0;  // ESCnPERC, percent
    };
    QString type;         // TIPOQUOTA: "1" fixed dues, anything else by bracket
    Amount fixedDues = 0; // ESC1VALOR
    std::array<Bracket, 5> brackets{};

    bool isFixed() const { return type == QLatin1String("1"); }
};

// Fixed dues at cents, charged once on a receipt with a line subject to union dues.
Amount fixedUnionDues(const UnionDuesRule &rule);
// The rate of the last bracket with lower < base <= upper; 0 when none does.
double unionBracketRate(const UnionDuesRule &rule, Amount base);
// Dues by bracket on a union base above 0, at cents.
Amount unionDuesByBracket(const UnionDuesRule &rule, Amount base);

} // namespace zz::payroll
