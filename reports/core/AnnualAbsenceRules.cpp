/*
 * Turns hours into the shortest text that still shows them, and supplies the month names by
 * position, January at 0.
 */
#include "reports/core/AnnualAbsenceRules.h"

#include "platform/Format.h"
#include "platform/Money.h"

namespace zz::reports {

QString hoursText(double hours)
{
    // Rounding comes before the zero test, so 0.004 gives an empty text.
    const double v = Money::round(hours, 2);
    if (v == 0)
        return QString();
    QString t = Format::number(v, 2);
    // The comma stops the loop before it reaches whole-number zeros: "10,00" becomes "10," and
    // then "10", while "0,50" ends as ",5".
    while (t.endsWith(QLatin1Char('0')))
        t.chop(1);
    if (t.endsWith(QLatin1Char(',')))
        t.chop(1);
    t.remove(QLatin1Char('.'));
    if (t.startsWith(QLatin1String("0,")))
        t.remove(0, 1);
    else if (t.startsWith(QLatin1String("-0,")))
        t.remove(1, 1);
    return t;
}

const QStringList &shortMonths()
{
    static const QStringList m{QStringLiteral("Jan"), QStringLiteral("Fev"), QStringLiteral("Mar"),
                               QStringLiteral("Abr"), QStringLiteral("Mai"), QStringLiteral("Jun"),
                               QStringLiteral("Jul"), QStringLiteral("Ago"), QStringLiteral("Set"),
                               QStringLiteral("Out"), QStringLiteral("Nov"), QStringLiteral("Dez")};
    return m;
}

} // namespace zz::reports
