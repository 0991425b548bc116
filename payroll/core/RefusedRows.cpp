/*
 * Turns refused import rows into Portuguese notices, joins lists of them in line order and writes
 * them to the log. The log takes its texts from refusedRowTexts, but stops at kLoggedRefusedRows
 * and gives the remainder as a count.
 */
#include "payroll/core/RefusedRows.h"

#include <algorithm>
#include <iterator>

namespace zz::payroll {

QString outOfLimits(const QString &column, const QString &value)
{
    return QStringLiteral("valor fora dos limites: %1 = %2").arg(column, value);
}

QStringList refusedRowTexts(const QList<RefusedRow> &rows)
{
    QStringList out;
    // The message is filled in last, so a "%1" inside it stays as text instead of taking a later
    // argument.
    for (const RefusedRow &r : rows)
        out << (r.line <= 0    ? QStringLiteral("Func.Nº %1: %2").arg(r.codigo).arg(r.message)
                : r.codigo > 0 ? QStringLiteral("Linha %1, Func.Nº %2: %3").arg(r.line).arg(r.codigo).arg(r.message)
                               : QStringLiteral("Linha %1: %2").arg(r.line).arg(r.message));
    return out;
}

void addInLineOrder(QList<RefusedRow> &rows, const QList<RefusedRow> &more)
{
    if (more.isEmpty())
        return;
    QList<RefusedRow> merged;
    merged.reserve(rows.size() + more.size());
    // On equal line numbers std::merge puts those of `rows` first; both lists must already be
    // sorted by line.
    std::merge(rows.cbegin(), rows.cend(), more.cbegin(), more.cend(), std::back_inserter(merged),
               [](const RefusedRow &a, const RefusedRow &b) { return a.line < b.line; });
    rows = std::move(merged);
}

void logRefusedRows(const QString &import, const QList<RefusedRow> &rows)
{
    for (const QString &text : refusedRowTexts(rows.first(std::min<qsizetype>(rows.size(), kLoggedRefusedRows))))
        qCWarning(lcPayroll).noquote() << import << "- linha não importada:" << text;
    if (rows.size() > kLoggedRefusedRows)
        qCWarning(lcPayroll).noquote()
            << import << QStringLiteral("- e mais %1 linha(s) não importada(s)").arg(rows.size() - kLoggedRefusedRows);
}

} // namespace zz::payroll
