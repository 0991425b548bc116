#include "reports/core/AbsenteeismRules.h"

#include <QStringList>

namespace zz::reports {

QString noWeeklyHoursText(const std::vector<int> &employees)
{
    QStringList lines;
    for (int e : employees)
        lines << QStringLiteral("O Funcionário %1 não tem horas semanais definidas ...").arg(e);
    return lines.join(QLatin1Char('\n'));
}

} // namespace zz::reports
