/*
 * Cuts centre codes to ten characters before trimming them, and writes one line per note, in
 * order, with nothing for no notes.
 */
#include "reports/core/CostCentreDistributionRules.h"

#include <QStringList>

namespace zz::reports {

QString centreKey(const QString &code) { return code.left(10).trimmed(); }

QString notesText(const std::vector<DistributionNote> &notes)
{
    QStringList lines;
    for (const DistributionNote &n : notes)
        lines << QStringLiteral("Recibo %1, Func Nº %2 : %3").arg(n.receipt).arg(n.employee).arg(n.what);
    return lines.join(QLatin1Char('\n'));
}

} // namespace zz::reports
