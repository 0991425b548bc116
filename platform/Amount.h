#pragma once

// The one money type: an amount in whole ten-thousandths (amount x 10000) in 64 bits, so
// that sums are exact. A product or quotient is worked out in extended precision and brought
// back to ten-thousandths with a tie going to the even one. What is stored is rounded to
// cents half away from zero on the decimal value; withholdings are cut to whole euros.
// Doubles come in and go out only where a value is read from or written to a database, a
// file or the screen. An amount never wraps: a value beyond the range is refused with
// zz::Error where it becomes an amount.

#include "platform/Error.h"

#include <QString>
#include <QtGlobal>

namespace zz::Money {

// Ten-thousandths of a euro (or of any quantity kept at four decimals).
using Amount = qint64;

inline constexpr Amount kUnit = 10000; // one euro
inline constexpr Amount kCent = 100;   // one cent
// Below 10^14 ten-thousandths a double's 15 significant digits hold every amount exactly.
inline constexpr Amount kExactAmount = 100000000000000;
// The range of an amount, either way: 10^15 ten-thousandths, a hundred thousand million
// euros. Far below 64 bits, so that thousands of amounts at the limit still add up
// without wrapping.
inline constexpr Amount kMaxAmount = 1000000000000000;

// The refusal of a value past the range: "Valor fora dos limites: 108.461.538.620,68 (o máximo
// é 100.000.000.000,00)", "Valor fora dos limites: não é um número", "... infinito". Whoever
// knows where the value came from names it with within(): "Estab.Nº 1, Func.Nº 12: Valor fora
// dos limites: ...".
class RangeError : public Error
{
public:
    // `value` in euros (or the quantity's own unit); `maximum` the largest magnitude taken,
    // told beside the value when above 0.
    explicit RangeError(long double value, long double maximum = 0, const QString &where = QString());
    // The same refusal naming `where` before any place already named: an employee, then a column.
    RangeError within(const QString &where) const;
    long double value() const { return m_value; }
    const QString &where() const { return m_where; }

private:
    long double m_value;
    long double m_maximum;
    QString m_where;
};

// A value given in ten-thousandths (already scaled) brought to a whole number of
// them, a tie going to the even one. Beyond kMaxAmount, or not a number, it throws
// RangeError.
Amount fromUnits(long double tenThousandths);
// A plain value (12.345) to ten-thousandths, ties to even.
inline Amount toAmount(long double value) { return fromUnits(value * 10000.0L); }
// A value read from a float column.
inline Amount amountOf(double stored) { return toAmount(static_cast<long double>(stored)); }
inline long double units(Amount a) { return static_cast<long double>(a); }
// The double nearest the amount's decimal value.
inline double toDouble(Amount a) { return static_cast<double>(a) / 10000.0; }

// The storage rounding: to cents, half away from zero on the decimal value.
Amount roundCents(Amount a);
// The same rule to another number of decimals (0 to 4).
Amount roundTo(Amount a, int decimals);
// What goes into a money column: the amount at two decimals.
inline double stored(Amount a) { return toDouble(roundCents(a)); }

// A withholding: cut toward zero to whole euros.
Amount truncateEuros(Amount a);

} // namespace zz::Money
