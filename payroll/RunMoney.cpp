#include "payroll/RunMoney.h"

#include <cfenv>
#include <cmath>
#include <cstdio>
#include <string>

namespace zz::payroll {

Amount fromUnits(long double tenThousandths)
{
    // rint follows the current rounding mode, which is to nearest, ties to even.
    return static_cast<Amount>(std::llrintl(tenThousandths));
}

Amount roundTo(Amount a, int decimals)
{
    Amount step = 1;
    for (int i = decimals; i < 4; ++i)
        step *= 10;
    if (step == 1)
        return a;
    const Amount magnitude = a < 0 ? -a : a;
    const Amount rounded = (magnitude + step / 2) / step * step;
    return a < 0 ? -rounded : rounded;
}

Amount roundCents(Amount a) { return roundTo(a, 2); }

Amount truncateEuros(Amount a) { return a / kUnit * kUnit; }

double roundDecimal(double value, int decimals)
{
    if (!std::isfinite(value))
        return value;
    // The decimal value is the double's first 15 significant digits.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.14e", value);
    std::string s(buf);
    const bool negative = s[0] == '-';
    if (negative)
        s.erase(0, 1);
    const std::size_t e = s.find('e');
    const int exponent = std::stoi(s.substr(e + 1));
    std::string digits;
    for (std::size_t i = 0; i < e; ++i)
        if (s[i] != '.')
            digits.push_back(s[i]);
    // value = 0.digits * 10^(exponent + 1)
    const int point = exponent + 1;
    const int keep = point + decimals;
    if (keep < 0)
        return 0.0;
    if (keep >= static_cast<int>(digits.size()))
        return value;
    const bool up = digits[static_cast<std::size_t>(keep)] >= '5';
    long double kept = 0;
    for (int i = 0; i < keep; ++i)
        kept = kept * 10 + (digits[static_cast<std::size_t>(i)] - '0');
    if (up)
        kept += 1;
    const double result = static_cast<double>(kept / std::pow(10.0L, decimals));
    return negative ? -result : result;
}

QString plainNumber(double value)
{
    QString s = QString::number(value, 'f', 4);
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
    }
    if (s == QLatin1String("-0"))
        s = QStringLiteral("0");
    return s.replace(QLatin1Char('.'), QLatin1Char(','));
}

} // namespace zz::payroll
