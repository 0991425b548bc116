#pragma once

// The receipt run's names for the platform's money type and its rules (platform/Amount.h):
// the run computes in ten-thousandths, stores cents and cuts withholdings to euros.

#include "platform/Amount.h"
#include "platform/Format.h"
#include "platform/Money.h"

#include <QString>

#include <limits>

namespace zz::payroll {

using Money::Amount;
using Money::amountOf;
using Money::fromUnits;
using Money::kCent;
using Money::kUnit;
using Money::roundCents;
using Money::roundTo;
using Money::stored;
using Money::toAmount;
using Money::toDouble;
using Money::truncateEuros;
using Money::units;

// A stored bound, ceiling or exempt amount (a regime's cap, a bracket's limits, what a
// transaction exempts): one past the money's range sets no bound. It reads as beyond every
// amount, its sign kept, as a double would compare; the rules only compare with it. NaN is
// refused as any amount is.
inline constexpr Amount kNoBound = std::numeric_limits<Amount>::max();
inline Amount boundOf(double stored)
{
    if (stored > toDouble(Money::kMaxAmount))
        return kNoBound;
    if (stored < -toDouble(Money::kMaxAmount))
        return -kNoBound;
    return amountOf(stored);
}

// An amount the run is about to store, refused with zz::Error when it is past the money's range.
inline Amount checked(Amount a) { return fromUnits(units(a)); }

// A plain double rounded to `decimals` places half away from zero on its decimal
// value (its first 15 significant digits): how the run rounds a float it reads.
inline double roundDecimal(double value, int decimals) { return Money::round(value, decimals); }

// The employee a refusal of the run is about: "Estab.Nº 1, Func.Nº 12".
inline QString employeeName(int estabel, int codigo)
{
    return QStringLiteral("Estab.Nº %1, Func.Nº %2").arg(estabel).arg(codigo);
}

// An error about an employee's figures (a value beyond the money type's range) as the clerk
// is told it: "Estab.Nº 1, Func.Nº 12: Valor fora dos limites ...".
inline QString forEmployee(int estabel, int codigo, const QString &message)
{
    return employeeName(estabel, codigo) + QStringLiteral(": ") + message;
}

// A number as the messages write it: no grouping, decimal comma, only the decimals it has.
inline QString plainNumber(double value) { return Format::plain(value); }

} // namespace zz::payroll
