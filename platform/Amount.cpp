#include "platform/Amount.h"

#include "platform/Format.h"
#include "platform/Money.h"

#include <QString>

#include <cmath>

namespace zz::Money {

namespace {

// The value as amounts are written for the clerk, "108.461.538.620,68", with its ten-thousandths
// when it has them; worked out on whole ten-thousandths, as a double's 15 digits would lose them.
QString valueText(long double value)
{
    if (!std::isfinite(value) || std::fabs(value) >= 1e15L)
        return Format::refusedNumber(static_cast<double>(value), 2);
    long double whole = std::floor(std::fabs(value));
    qint64 fraction = std::llrintl((std::fabs(value) - whole) * kUnit);
    if (fraction == kUnit) {
        whole += 1;
        fraction = 0;
    }
    const QString decimals = fraction % 100 == 0 ? QStringLiteral("%1").arg(fraction / 100, 2, 10, QLatin1Char('0'))
                                                 : QStringLiteral("%1").arg(fraction, 4, 10, QLatin1Char('0'));
    return (value < 0 ? QStringLiteral("-") : QString()) + Format::number(static_cast<double>(whole), 0)
           + QLatin1Char(',') + decimals;
}

QString rangeMessage(long double value, long double maximum, const QString &where)
{
    QString text = QStringLiteral("Valor fora dos limites: ") + valueText(value);
    if (maximum > 0 && std::isfinite(value))
        text += (value < 0 ? QStringLiteral(" (o mínimo é %1)") : QStringLiteral(" (o máximo é %1)"))
                    .arg(valueText(value < 0 ? -maximum : maximum));
    return where.isEmpty() ? text : where + QStringLiteral(": ") + text;
}

} // namespace

RangeError::RangeError(long double value, long double maximum, const QString &where)
    : Error(rangeMessage(value, maximum, where))
    , m_value(value)
    , m_maximum(maximum)
    , m_where(where)
{
}

RangeError RangeError::within(const QString &where) const
{
    return RangeError(m_value, m_maximum, m_where.isEmpty() ? where : where + QStringLiteral(", ") + m_where);
}

Amount fromUnits(long double tenThousandths)
{
    // The test is written so that NaN fails it too; a cast of what is out of range is undefined.
    if (!(tenThousandths <= static_cast<long double>(kMaxAmount)
          && tenThousandths >= -static_cast<long double>(kMaxAmount)))
        throw RangeError(tenThousandths / kUnit, static_cast<long double>(kMaxAmount) / kUnit);
    // rint follows the current rounding mode, which is to nearest, ties to even.
    return static_cast<Amount>(std::llrintl(tenThousandths));
}

Amount roundTo(Amount a, int decimals)
{
    // An amount is an exact decimal (whole ten-thousandths), so the storage rounding,
    // half away from zero on the decimal value, is integer arithmetic. Beyond what a
    // double's 15 digits hold exactly the rounding of doubles decides, as it would anyway.
    if (decimals >= 4)
        return a;
    if (decimals < 0 || a >= kExactAmount || a <= -kExactAmount)
        return amountOf(Money::round(toDouble(a), decimals));
    static constexpr Amount kStep[] = {10000, 1000, 100, 10};
    const Amount step = kStep[decimals];
    const Amount magnitude = a < 0 ? -a : a;
    Amount kept = magnitude / step * step;
    if ((magnitude - kept) * 2 >= step)
        kept += step;
    return a < 0 ? -kept : kept;
}

Amount roundCents(Amount a) { return roundTo(a, 2); }

Amount truncateEuros(Amount a) { return a / kUnit * kUnit; }

} // namespace zz::Money
