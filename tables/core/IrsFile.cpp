#include "tables/core/IrsFile.h"

#include "platform/Amount.h"
#include "platform/Format.h"

#include <algorithm>
#include <cmath>

namespace zz::tables {

namespace {
// A NaN written by some tools (pxlib among them) reads back as a subnormal, 1.1e-308: no rate
// or bound is that small, so it is taken for what it was.
bool noNumber(double value) { return std::isnan(value) || std::fpclassify(value) == FP_SUBNORMAL; }
} // namespace

double irsMaxBound() { return Money::toDouble(Money::kMaxAmount); }

QString irsBoundProblem(double &value)
{
    if (noNumber(value))
        return QStringLiteral("o limite não é um número");
    if (std::isinf(value))
        return QStringLiteral("o limite é %1").arg(Format::refusedNumber(value, -1));
    if (value < 0)
        return QStringLiteral("o limite é negativo: %1").arg(Format::refusedNumber(value, -1));
    value = std::min(value, irsMaxBound());
    return QString();
}

QString irsRateProblem(double value)
{
    if (noNumber(value))
        return QStringLiteral("a taxa não é um número");
    if (!(value >= 0 && value <= kIrsMaxRate))
        return QStringLiteral("a taxa é %1, fora de 0 a %2")
            .arg(Format::refusedNumber(value, -1), Format::plain(kIrsMaxRate));
    return QString();
}

} // namespace zz::tables
