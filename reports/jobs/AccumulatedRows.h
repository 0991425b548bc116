#pragma once

#include "data/UserWorkRows.h"
#include "platform/Amount.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <initializer_list>
#include <stdexcept>
#include <utility>

// The rows of a work table built up in memory during a run: each row is found by its key
// and its amounts added to, or created on first use, in the order rows are first posted;
// then the whole table is written once (replaceUserRows). Key: anything QHash takes.
namespace zz {
class Database;
} // namespace zz

namespace zz::reports {

template <typename Key = QString>
class AccumulatedRows
{
public:
    AccumulatedRows(QString table, QStringList columns)
    {
        m_rows.table = std::move(table);
        m_rows.columns = std::move(columns);
    }

    // The row of `key`, or nullptr. The pointer holds until a row is added.
    QVariantList *find(const Key &key)
    {
        const auto it = m_index.constFind(key);
        return it == m_index.constEnd() ? nullptr : &m_rows.rows[*it];
    }
    // Adds a new row (one value per column) under `key`, which must not be there yet.
    QVariantList &add(const Key &key, QVariantList values)
    {
        if (values.size() != m_rows.columns.size())
            throw std::invalid_argument("work row with the wrong number of values");
        m_index.insert(key, m_rows.rows.size());
        m_rows.rows.push_back(std::move(values));
        return m_rows.rows.back();
    }
    // Adds to a column; a null value counts as 0.
    static void add(QVariantList &row, int column, double amount)
    {
        QVariant &v = row[column];
        v = (v.isNull() ? 0.0 : v.toDouble()) + amount;
    }
    // Adds money to a column held as a Money::Amount (a null value or 0.0 counts as 0); the
    // column is made a double at the write (toStored).
    static void addAmount(QVariantList &row, int column, Money::Amount amount)
    {
        QVariant &v = row[column];
        v = static_cast<qlonglong>((v.isNull() ? 0 : v.toLongLong()) + amount);
    }
    // The rows with the money columns made doubles (a null stays null): to cents when
    // `cents`, else at the four decimals summed.
    WorkRows toStored(std::initializer_list<int> moneyColumns, bool cents) const
    {
        WorkRows out = m_rows;
        for (QVariantList &row : out.rows)
            for (int c : moneyColumns) {
                QVariant &v = row[c];
                if (!v.isNull())
                    v = cents ? Money::stored(v.toLongLong()) : Money::toDouble(v.toLongLong());
            }
        return out;
    }

    std::size_t size() const { return m_rows.rows.size(); }
    const zz::WorkRows &rows() const { return m_rows; }

private:
    zz::WorkRows m_rows;
    QHash<Key, std::size_t> m_index;
};

} // namespace zz::reports
