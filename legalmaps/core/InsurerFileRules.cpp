/*
 * Builds the insurer file's name from pieces padded with zeros on their left to fixed widths.
 */
#include "legalmaps/core/InsurerFileRules.h"

namespace zz::legalmaps {

namespace insurer {

QString zeroFilled(const QString &value, int width)
{
    // At width 4, "123" gives "0123", while "12345" loses its last character and gives "1234".
    return value.left(width).rightJustified(width, QLatin1Char('0'));
}

} // namespace insurer

QString insurerFileName(const QString &insurerCode, const QString &policy, int month, const QString &year)
{
    using insurer::zeroFilled;
    return zeroFilled(insurerCode, 4) + zeroFilled(policy, 20)
           + QString::number(month).rightJustified(2, QLatin1Char('0')) + year.right(2) + QStringLiteral(".eur");
}

} // namespace zz::legalmaps
