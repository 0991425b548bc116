/*
 * Works out the pay subject to union dues on each receipt and gathers it, with the dues, into one
 * row per member. The subject amount from subjectCents is what MemberRows::add expects; withDues
 * closes the work by handing over the rows to keep.
 */
#include "legalmaps/core/UnionMapRules.h"

#include "platform/Money.h"

namespace zz::legalmaps::unionmap {

std::optional<qint64> subjectCents(const Receipt &r, const std::vector<Line> &lines,
                                   const QHash<int, Transaction> &transactions, QString &problem)
{
    qint64 subject = 0;
    for (std::size_t at = r.firstLine; at < r.firstLine + r.lineCount; ++at) {
        const Line &l = lines[at];
        const auto t = transactions.constFind(l.trans);
        // Looked up before the filters, so even a line that would be skipped needs its
        // transaction.
        if (t == transactions.cend()) {
            problem = QStringLiteral("Transacção Inexistente %1").arg(l.trans);
            return std::nullopt;
        }
        if (t->calculation == 23 || t->type == QLatin1String("E") || !t->subject)
            continue;
        // An earning of 800.00 and a deduction of 50.00 give 75000 cents; deductions alone give a
        // negative result.
        if (t->type == QLatin1String("A"))
            subject += Money::toUnits(l.abono);
        else if (t->type == QLatin1String("D"))
            subject -= Money::toUnits(l.desconto);
    }
    return subject;
}

MemberRows::MemberRows(int establishment, int unionCode, std::size_t receipts)
    : m_establishment(establishment)
    , m_unionCode(unionCode)
{
    m_rows.reserve(receipts);
    m_rowOf.reserve(static_cast<qsizetype>(receipts));
}

void MemberRows::add(const Receipt &r, const Employee &member, const QString &category, qint64 subject)
{
    const qint64 dues = Money::toUnits(r.dues);
    auto at = m_rowOf.constFind(r.employee);
    if (at == m_rowOf.cend()) {
        at = m_rowOf.insert(r.employee, m_rows.size());
        // Name and category come from the member's first receipt; later ones only add amounts.
        m_rows.push_back({m_establishment, m_unionCode, r.employee, member.name, category, 0, 0});
    }
    UnionMapRow &row = m_rows[*at];
    row.subjectCents += subject;
    row.duesCents += dues;
}

std::vector<UnionMapRow> MemberRows::withDues()
{
    std::vector<UnionMapRow> kept;
    kept.reserve(m_rows.size());
    // The kept rows are moved out, so this must be the last use of the collected rows. Dues are
    // tested on the month's sum: 10.00 and -10.00 drop the member.
    for (UnionMapRow &row : m_rows)
        if (row.duesCents != 0)
            kept.push_back(std::move(row));
    return kept;
}

} // namespace zz::legalmaps::unionmap
