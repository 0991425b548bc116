#include "platform/Money.h"

#include "platform/Amount.h"
#include "platform/Error.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

namespace zz::Money {

namespace {

// A decimal number as sign, digit string and the position of the decimal point:
// value = 0.d1d2d3... * 10^point.
struct Decimal
{
    bool negative = false;
    std::string digits; // without leading zeros; empty means zero
    int point = 0;
};

constexpr int kSignificant = 15;

Decimal decimalOf(double value)
{
    Decimal d;
    char buf[64];
    // Scientific with 14 decimals: exactly 15 significant digits, "d.ddd...e+xx".
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, kSignificant - 1);
    std::string s(buf, res.ptr);
    std::size_t i = 0;
    if (s[i] == '-') {
        d.negative = true;
        ++i;
    }
    const std::size_t e = s.find('e');
    for (std::size_t k = i; k < e; ++k) {
        if (s[k] != '.')
            d.digits.push_back(s[k]);
    }
    const int exponent = std::stoi(s.substr(e + 1));
    d.point = exponent + 1;
    // Trailing zeros carry no value; a zero has no digits at all.
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    if (d.digits.empty()) {
        d.negative = false;
        d.point = 0;
    }
    return d;
}

// Keeps `decimals` places, rounding the magnitude half up (so half away from zero).
Decimal roundDecimal(Decimal d, int decimals)
{
    const int keep = d.point + decimals; // digits that stay
    if (static_cast<int>(d.digits.size()) <= keep)
        return d;
    if (keep < 0) {
        d.digits.clear();
        d.point = 0;
        d.negative = false;
        return d;
    }
    const bool up = d.digits[static_cast<std::size_t>(keep)] >= '5';
    d.digits.resize(static_cast<std::size_t>(keep));
    if (up) {
        int k = keep - 1;
        while (k >= 0 && d.digits[static_cast<std::size_t>(k)] == '9') {
            d.digits[static_cast<std::size_t>(k)] = '0';
            --k;
        }
        if (k >= 0) {
            ++d.digits[static_cast<std::size_t>(k)];
        } else {
            d.digits.insert(d.digits.begin(), '1');
            ++d.point;
        }
    }
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    if (d.digits.empty()) {
        d.negative = false;
        d.point = 0;
    }
    return d;
}

// "-1234.50" with exactly `decimals` places.
std::string fixedText(const Decimal &d, int decimals)
{
    std::string out;
    if (d.negative)
        out.push_back('-');
    if (d.point <= 0) {
        out.push_back('0');
    } else {
        for (int k = 0; k < d.point; ++k)
            out.push_back(k < static_cast<int>(d.digits.size()) ? d.digits[static_cast<std::size_t>(k)] : '0');
    }
    if (decimals > 0) {
        out.push_back('.');
        for (int k = 0; k < decimals; ++k) {
            const int idx = d.point + k;
            out.push_back(idx >= 0 && idx < static_cast<int>(d.digits.size()) ? d.digits[static_cast<std::size_t>(idx)]
                                                                              : '0');
        }
    }
    return out;
}

int checkedDecimals(int decimals)
{
    if (decimals < 0)
        return 0;
    return decimals > 15 ? 15 : decimals;
}

constexpr double kPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// The common case without the decimal text: a value already whole in the wanted units (an
// amount read back at two decimals) lies so far from a half that the text's rounding gives
// the nearest whole number. Below 1e9 units the product's error stays under 1e-7.
bool wholeUnits(double value, int decimals, double &units)
{
    const double scaled = value * kPowers[decimals];
    if (!(std::fabs(scaled) < 1e9))
        return false;
    units = std::nearbyint(scaled);
    return std::fabs(scaled - units) < 1e-6;
}

// The value's decimal (its first 15 significant digits) as an amount, when that decimal has
// at most four places and the amount stays below kExactAmount: then the amount's integer
// rounding is the decimal rounding, digit for digit.
bool exactAmount(double value, Amount &out)
{
    char sci[40];
    const char *const stop =
        std::to_chars(sci, sci + sizeof sci, value, std::chars_format::scientific, kSignificant - 1).ptr;
    const char *p = sci;
    const bool negative = *p == '-';
    if (negative)
        ++p;
    Amount digits = 0;
    int count = 0;
    int trailingZeros = 0;
    for (; *p != 'e'; ++p) {
        if (*p == '.')
            continue;
        digits = digits * 10 + (*p - '0');
        ++count;
        trailingZeros = *p == '0' ? trailingZeros + 1 : 0;
    }
    ++p;
    int exponent = 0;
    const bool below = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    std::from_chars(p, stop, exponent);
    if (below)
        exponent = -exponent;
    // digits x 10^(exponent - count + 1) is the value; in ten-thousandths the power is 4 more.
    int power = exponent - count + 1 + 4;
    if (power < 0) {
        // Places beyond the fourth must all be trailing zeros.
        if (-power > trailingZeros)
            return false;
        for (; power < 0; ++power)
            digits /= 10;
    }
    // 15 digits x 10^power below 10^14 needs power small; larger values leave to the text.
    for (; power > 0; --power) {
        if (digits >= kExactAmount)
            return false;
        digits *= 10;
    }
    if (digits >= kExactAmount)
        return false;
    out = negative ? -digits : digits;
    return true;
}

constexpr Amount kAmountSteps[] = {10000, 1000, 100, 10, 1};

} // namespace

double round(double value, int decimals)
{
    if (!std::isfinite(value) || value == 0.0)
        return value == 0.0 ? 0.0 : value;
    decimals = checkedDecimals(decimals);
    // A correctly rounded division gives the double nearest the decimal, as parsing its text does.
    double units = 0;
    if (wholeUnits(value, decimals, units) && units != 0.0)
        return units / kPowers[decimals];
    Amount a = 0;
    if (decimals <= 4 && exactAmount(value, a))
        return toDouble(roundTo(a, decimals));
    const std::string text = fixedText(roundDecimal(decimalOf(value), decimals), decimals);
    double out = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), out);
    return out;
}

QString toFixed(double value, int decimals)
{
    decimals = checkedDecimals(decimals);
    if (!std::isfinite(value))
        return QString::number(value);
    if (value == 0.0)
        return QString::fromStdString(fixedText(Decimal{}, decimals));
    Amount a = 0;
    if (decimals <= 4 && exactAmount(value, a)) {
        // The rounded amount's own digits: no sign when it came to zero.
        const Amount rounded = roundTo(a, decimals) / kAmountSteps[decimals];
        const Amount magnitude = rounded < 0 ? -rounded : rounded;
        QString text = QString::number(magnitude);
        if (decimals > 0) {
            if (text.size() <= decimals)
                text.prepend(QString(decimals + 1 - text.size(), QLatin1Char('0')));
            text.insert(text.size() - decimals, QLatin1Char('.'));
        }
        return rounded < 0 ? QLatin1Char('-') + text : text;
    }
    return QString::fromStdString(fixedText(roundDecimal(decimalOf(value), decimals), decimals));
}

QString toShortest(double value)
{
    if (!std::isfinite(value))
        return QString::number(value);
    char buf[kShortestRoom];
    return QString::fromLatin1(buf, shortestAscii(value, buf));
}

int shortestAscii(double value, char *out)
{
    if (!std::isfinite(value)) {
        const std::string_view t = std::isnan(value) ? "nan" : value < 0 ? "-inf" : "inf";
        std::copy(t.begin(), t.end(), out);
        return static_cast<int>(t.size());
    }
    // A whole number below 10^15 is its own 15 digits: written directly.
    if (std::fabs(value) < 1e15 && value == std::trunc(value))
        return static_cast<int>(std::to_chars(out, out + kShortestRoom, static_cast<long long>(value)).ptr - out);
    // decimalOf's digits without its strings: "d.dddddddddddddde+xx".
    char sci[40];
    const char *const stop =
        std::to_chars(sci, sci + sizeof sci, value, std::chars_format::scientific, kSignificant - 1).ptr;
    const char *p = sci;
    const bool negative = *p == '-';
    if (negative)
        ++p;
    char digits[kSignificant];
    int count = 0;
    for (; *p != 'e'; ++p)
        if (*p != '.')
            digits[count++] = *p;
    ++p;
    const bool below = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    int exponent = 0;
    std::from_chars(p, stop, exponent);
    if (below)
        exponent = -exponent;
    while (count > 0 && digits[count - 1] == '0')
        --count;
    char *o = out;
    if (count == 0) {
        *o++ = '0';
        return 1;
    }
    const int point = exponent + 1;
    if (negative)
        *o++ = '-';
    if (point <= 0) {
        *o++ = '0';
    } else {
        for (int k = 0; k < point; ++k)
            *o++ = k < count ? digits[k] : '0';
    }
    if (count > point) {
        *o++ = '.';
        for (int k = point; k < count; ++k)
            *o++ = k >= 0 ? digits[k] : '0';
    }
    return static_cast<int>(o - out);
}

qint64 toUnits(double value, int decimals)
{
    decimals = checkedDecimals(decimals);
    if (!std::isfinite(value) || std::fabs(value) * kPowers[decimals] >= 9.2e18)
        throw RangeError(value);
    double units = 0;
    if (wholeUnits(value, decimals, units))
        return static_cast<qint64>(units);
    Amount a = 0;
    if (decimals <= 4 && exactAmount(value, a))
        return roundTo(a, decimals) / kAmountSteps[decimals];
    std::string text = value == 0.0 ? std::string("0") : fixedText(roundDecimal(decimalOf(value), decimals), decimals);
    std::erase(text, '.');
    qint64 out = 0;
    std::from_chars(text.data(), text.data() + text.size(), out);
    return out;
}

} // namespace zz::Money
