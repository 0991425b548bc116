#include "payments/core/YearOpeningRules.h"

namespace zz::payments {

QString nextYear(const QString &workingYear)
{
    bool ok = false;
    const int y = workingYear.trimmed().toInt(&ok);
    if (!ok || y <= 0 || y >= 9999)
        return QString();
    return QStringLiteral("%1").arg(y + 1, 4, 10, QLatin1Char('0'));
}

} // namespace zz::payments
