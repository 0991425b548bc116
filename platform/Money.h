#pragma once

#include <QString>
#include <QtGlobal>

namespace zz::Money {

// Rounds to `decimals` places half away from zero on the number's decimal value,
// not its binary one: 12.345 -> 12.35, -12.345 -> -12.35, 1.005 -> 1.01.
// The decimal value is the double's first 15 significant digits (all that a
// double holds reliably), so noise from earlier sums (1.15 * 3 = 3.4499999999999997)
// does not decide the rounding. decimals runs from 0 to 15; NaN and infinities
// come back unchanged.
double round(double value, int decimals = 2);

// The same rounding written as plain text with exactly `decimals` places, a '.'
// and no grouping ("-1234.50"), for files and XML. Never "-0.00".
QString toFixed(double value, int decimals = 2);

// The shortest plain text of the value's first 15 significant digits: "1500000",
// "12.5", "0.3" (not 0.30000000000000004), "-0.001". A '.' whatever the locale, no
// grouping, no exponent, never "-0"; for numbers in XML.
QString toShortest(double value);

// toShortest's text as ASCII bytes into `out`, which holds kShortestRoom (enough for any
// double); answers its length. For writers that append bytes (ten thousand workers' figures).
constexpr int kShortestRoom = 352;
int shortestAscii(double value, char *out);

// The rounded amount in units of 10^-decimals (cents by default): 12.345 -> 1235.
// Throws zz::Error when it does not fit in 64 bits.
qint64 toUnits(double value, int decimals = 2);

} // namespace zz::Money
