#pragma once

// The receipt run's names for the platform's money type and its rules (platform/Amount.h):
// the run computes in ten-thousandths, stores cents and cuts withholdings to euros.

#include "platform/Amount.h"
#include "platform/Format.h"
#include "platform/Money.h"

#include <QString>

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

// A plain double rounded to `decimals` places half away from zero on its decimal
// value (its first 15 significant digits): how the run rounds a float it reads.
inline double roundDecimal(double value, int decimals) { return Money::round(value, decimals); }

// A number as the messages write it: no grouping, decimal comma, only the decimals it has.
inline QString plainNumber(double value) { return Format::plain(value); }

} // namespace zz::payroll
