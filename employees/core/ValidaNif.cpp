/*
 * Checks a tax number by its form first, then by its check digit.
 */
#include "employees/core/ValidaNif.h"

namespace zz::employees {

bool SoDigitos(const QString &text)
{
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

bool ValidaNif(const QString &nif)
{
    if (nif.size() != 9 || !SoDigitos(nif) || nif.at(0) == QLatin1Char('0'))
        return false;
    int sum = 0;
    for (int i = 0; i < 8; ++i)
        sum += (9 - i) * (nif.at(i).unicode() - '0');
    const int r = sum % 11;
    // For 123456789 the sum is 156, the remainder 2 and the check digit 9, which matches.
    const int check = r < 2 ? 0 : 11 - r;
    return check == nif.at(8).unicode() - '0';
}

} // namespace zz::employees
