/*
 * Values receipt lines in signed cents and days for the social security map and sums them into
 * worker rows. The flags transactionOf takes from the stored type and nature tell lineAmount how
 * to value a line; its result goes to WorkerRows::add, and the finished rows give each regime its
 * worker count.
 */
#include "legalmaps/core/SocialSecurityMapRules.h"

#include "platform/Money.h"

namespace zz::legalmaps::socialsecurity {

QString storedNature(const QString &nature)
{
    // "A" and " A " both become " A"; an empty or longer nature comes back untouched, blanks
    // included.
    const QString n = nature.trimmed();
    return n.size() == 1 ? QLatin1Char(' ') + n : nature;
}

Transaction transactionOf(const QString &type, const QString &nature, int calculation, int natureIndex)
{
    const QString trimmed = nature.trimmed();
    return {type == QLatin1String("A"), type == QLatin1String("D"),
            trimmed == QLatin1String("A") || trimmed == QLatin1String("R"), calculation, natureIndex};
}

std::optional<LineAmount> lineAmount(const Transaction &t, const Line &l, int baseSalaryTransaction)
{
    if (t.calculation == 23 || !l.caixa)
        return std::nullopt;
    qint64 value = Money::toUnits(t.earning ? l.abono : l.desconto);
    if (t.subject) {
        // Only the part subject to contributions counts.
        const qint64 exempt = Money::toUnits(l.exempt);
        if (Money::toUnits(l.abono) <= exempt)
            return std::nullopt;
        // An earning of 500.00 with 120.00 exempt leaves 38000 cents.
        value -= exempt;
    }
    // The base salary counts 30 days whatever the line's own days; elsewhere negative days count
    // as 0.
    qint64 days = l.trans == baseSalaryTransaction ? 30 : (l.mapDays > 0 ? l.mapDays : 0);
    if (t.deduction) {
        value = -value;
        days = -days;
    }
    return LineAmount{value, days};
}

void WorkerRows::add(int employee, int regime, int nature, const LineAmount &amount)
{
    // The unsigned cast keeps a negative nature from overwriting the employee in the upper half.
    const qint64 key = qint64(employee) << 32 | quint32(nature);
    auto at = m_rowOf.constFind(key);
    if (at == m_rowOf.cend()) {
        at = m_rowOf.insert(key, static_cast<int>(m_rows.size()));
        // The regime is fixed by the first amount; later calls for the same key don't change it.
        m_rows.push_back({employee, regime, nature, 0, 0});
    }
    WorkerRow &row = m_rows[static_cast<std::size_t>(*at)];
    row.cents += amount.cents;
    row.days += amount.days;
}

void countWorkers(std::vector<Regime> &regimes, const std::vector<WorkerRow> &rows)
{
    for (const WorkerRow &w : rows) {
        if (w.cents != 0)
            ++regimes[static_cast<std::size_t>(w.regime)].workers;
    }
}

double contribution(const Regime &r)
{
    // A total of 100000 cents at a rate of 10 gives 100.00.
    const double value = static_cast<double>(r.total) / 100.0;
    return r.rate > 0 ? Money::round(value * r.rate / 100.0, 2) : 0.0;
}

QString sign(bool negative) { return negative ? QStringLiteral("-") : QStringLiteral("0"); }

QString twoDigits(int n) { return QString::number(n).rightJustified(2, QLatin1Char('0')); }

bool withoutNumber(const QString &number) { return number.isEmpty() || number == QLatin1String("000000000"); }

} // namespace zz::legalmaps::socialsecurity
