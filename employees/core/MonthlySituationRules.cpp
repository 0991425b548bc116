/*
 * Decides which months of a year a changed situation is written to, given the months that already
 * have a row.
 */
#include "employees/core/MonthlySituationRules.h"

namespace zz::employees {

QString laterMonthsQuestion(int month)
{
    return QStringLiteral("Mês = %1 Deseja colocar a nova situação para os meses seguintes !!! Confirma ?").arg(month);
}

int firstLaterMonth(const QSet<int> &existing, int month)
{
    int firstLater = 0;
    for (int m = month + 1; m <= 12 && firstLater == 0; ++m)
        if (existing.contains(m))
            firstLater = m;
    return firstLater;
}

QList<SituationMonthWrite> situationMonthWrites(const QSet<int> &existing, int month, bool writeLater)
{
    const int firstLater = firstLaterMonth(existing, month);
    QList<SituationMonthWrite> out;
    for (int m = 1; m <= 12; ++m) {
        // With rows for 1, 5 and 8 and working month 5, months 2 to 4, 6 and 7 are inserted and 5
        // is rewritten; 8 to 12 follow only with writeLater. Month 1 stays untouched.
        if (firstLater != 0 && m >= firstLater && !writeLater)
            break;
        if (!existing.contains(m))
            out.append({m, true});
        else if (m >= month)
            out.append({m, false});
    }
    return out;
}

} // namespace zz::employees
