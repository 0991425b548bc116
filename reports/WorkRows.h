#pragma once

#include "data/UserWorkRows.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantList>

// The rows of a work table built up in memory during a run: each row is found by its key
// and its amounts added to, or created on first use, in the order rows are first posted;
// then the whole table is written once (replaceUserRows).
namespace zz::reports {

class AccumulatedRows
{
public:
    AccumulatedRows(QString table, QStringList columns);

    // The row of `key`; created from `fresh` (one value per column) when it is not there.
    // The reference holds until the next call that creates a row.
    QVariantList &row(const QString &key, const QVariantList &fresh, bool *created = nullptr);
    // The row of `key`, or nullptr.
    QVariantList *find(const QString &key);
    const QVariantList *find(const QString &key) const;
    // Adds to a column; a null value counts as 0.
    static void add(QVariantList &row, int column, double amount);

    int column(const QString &name) const;   // -1 when the table has no such column
    std::size_t size() const { return m_rows.rows.size(); }
    const zz::WorkRows &rows() const { return m_rows; }

private:
    zz::WorkRows m_rows;
    QHash<QString, std::size_t> m_index;
};

} // namespace zz::reports
