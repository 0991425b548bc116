#pragma once

#include "data/UserWorkRows.h"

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
}

namespace zz::reports {

// Work tables whose rows belong to the user who ran them (UTIL leads the key): on an older
// database a table without UTIL holds only a past run that no one can read by user any
// more, so it is made again from its definition. All in one transaction.
void ensureUserTables(Database &db, std::initializer_list<QString> tables);

// replaceUserRows for runs of tens of thousands of rows: the user's rows of each table are
// deleted and the new ones written straight to the engine (prepared on the SQLite handle,
// COPY on PostgreSQL), in one transaction or inside the caller's. Values: whole numbers,
// doubles, texts and nulls.
void replaceUserRowsBulk(Database &db, const QString &user, const std::vector<zz::WorkRows> &tables);

template<typename Key = QString>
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

    std::size_t size() const { return m_rows.rows.size(); }
    const zz::WorkRows &rows() const { return m_rows; }

private:
    zz::WorkRows m_rows;
    QHash<Key, std::size_t> m_index;
};

} // namespace zz::reports
