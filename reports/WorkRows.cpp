#include "reports/WorkRows.h"

#include "platform/Error.h"

namespace zz::reports {

AccumulatedRows::AccumulatedRows(QString table, QStringList columns)
{
    m_rows.table = std::move(table);
    m_rows.columns = std::move(columns);
}

QVariantList &AccumulatedRows::row(const QString &key, const QVariantList &fresh, bool *created)
{
    const auto it = m_index.constFind(key);
    if (it != m_index.constEnd()) {
        if (created)
            *created = false;
        return m_rows.rows[*it];
    }
    if (fresh.size() != m_rows.columns.size())
        throw Error(QStringLiteral("Linha de %1 com %2 valores em vez de %3")
                        .arg(m_rows.table)
                        .arg(fresh.size())
                        .arg(m_rows.columns.size()));
    m_index.insert(key, m_rows.rows.size());
    m_rows.rows.push_back(fresh);
    if (created)
        *created = true;
    return m_rows.rows.back();
}

QVariantList *AccumulatedRows::find(const QString &key)
{
    const auto it = m_index.constFind(key);
    return it == m_index.constEnd() ? nullptr : &m_rows.rows[*it];
}

const QVariantList *AccumulatedRows::find(const QString &key) const
{
    const auto it = m_index.constFind(key);
    return it == m_index.constEnd() ? nullptr : &m_rows.rows[*it];
}

void AccumulatedRows::add(QVariantList &row, int column, double amount)
{
    QVariant &v = row[column];
    v = (v.isNull() ? 0.0 : v.toDouble()) + amount;
}

int AccumulatedRows::column(const QString &name) const
{
    for (int i = 0; i < m_rows.columns.size(); ++i)
        if (m_rows.columns.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

} // namespace zz::reports
