/*
 * Matches family codes exactly, case included, against a fixed set of those left out, and turns
 * employee numbers into one warning line each, in the order given; an empty list gives an empty
 * text.
 */
#include "reports/core/AbsenteeismRules.h"

#include <QSet>
#include <QStringList>

namespace zz::reports {

bool absenteeismSkipsFamily(const QString &f)
{
    static const QSet<QString> skipped{QStringLiteral("VB"), QStringLiteral("CP"), QStringLiteral("SF"),
                                       QStringLiteral("SN"), QStringLiteral("SA"), QStringLiteral("OU")};
    return skipped.contains(f);
}

QString noWeeklyHoursText(const std::vector<int> &employees)
{
    QStringList lines;
    for (int e : employees)
        lines << QStringLiteral("O Funcionário %1 não tem horas semanais definidas ...").arg(e);
    return lines.join(QLatin1Char('\n'));
}

} // namespace zz::reports
