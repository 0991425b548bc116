#include "reports/core/CostCentreEarningsRules.h"

namespace zz::reports {

namespace {

QString rightTrimmed(const QString &s)
{
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1).isSpace())
        --n;
    return s.left(n);
}

} // namespace

bool centreInRange(const QString &centre, const QString &from, const QString &to)
{
    // QString compares UTF-16 code units: the character codes, not the locale's order.
    const QString c = rightTrimmed(centre);
    return !(c < rightTrimmed(from)) && !(rightTrimmed(to) < c);
}

} // namespace zz::reports
