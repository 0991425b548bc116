/*
 * Maps columns 1 to 5 to their amounts; only column 5 looks at the type and calculation code, and
 * other numbers give -1.
 */
#include "reports/core/EarningsMapRules.h"

namespace zz::reports {

int earningsColumnOf(int mapColumn, const QString &tipo, int calculo)
{
    switch (mapColumn) {
    case 1:
        return Col1;
    case 2:
        return Col2;
    case 3:
        return Col3;
    case 4:
        return Col4;
    case 5:
        return tipo == QLatin1String("D") && calculo == 23 ? Col5A : Col5;
    default:
        return -1;
    }
}

} // namespace zz::reports
