#pragma once

// The money arithmetic of the receipt run. Amounts travel between steps as whole
// ten-thousandths (amount x 10000) in 64 bits; a product or quotient is worked out in
// extended precision and brought back to ten-thousandths with a tie going to the even
// one. What is stored is rounded to cents half away from zero; withholdings are cut
// to whole euros. Each rule lives here once.

#include <QString>
#include <QtGlobal>

namespace zz::payroll {

// Ten-thousandths of a euro (or of any quantity the run keeps at four decimals).
using Amount = qint64;

inline constexpr Amount kUnit = 10000; // one euro
inline constexpr Amount kCent = 100;   // one cent

// A value given in ten-thousandths (already scaled) brought to a whole number of
// them, a tie going to the even one.
Amount fromUnits(long double tenThousandths);
// A plain value (12.345) to ten-thousandths, ties to even.
inline Amount toAmount(long double value) { return fromUnits(value * 10000.0L); }
// A value read from a float column.
inline Amount amountOf(double stored) { return toAmount(static_cast<long double>(stored)); }
inline long double units(Amount a) { return static_cast<long double>(a); }
inline double toDouble(Amount a) { return static_cast<double>(a) / 10000.0; }

// The storage rounding: to cents, half away from zero on the decimal value.
Amount roundCents(Amount a);
// The same rule to another number of decimals (0 to 4).
Amount roundTo(Amount a, int decimals);
// What goes into a money column: the amount at two decimals.
inline double stored(Amount a) { return toDouble(roundCents(a)); }

// A withholding: cut toward zero to whole euros.
Amount truncateEuros(Amount a);

// A plain double rounded to `decimals` places half away from zero on its decimal
// value (its first 15 significant digits): how the run rounds a float it reads.
double roundDecimal(double value, int decimals);

// A number as the messages write it: no grouping, decimal comma, only the decimals it has.
QString plainNumber(double value);

} // namespace zz::payroll
