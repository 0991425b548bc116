/*
 * Passes a report's row and field requests straight to a dataset, holding no rows of its own.
 */
#pragma once

#include "data/Dataset.h"
#include "platform/report/RowSource.h"

namespace zz {

// A dataset's shown rows as a report's (or an export's) row source.
class DatasetRowSource : public report::RowSource
{
public:
    explicit DatasetRowSource(const Dataset &ds) : m_ds(ds) {}
    // A closed dataset counts as 0 rows.
    int rowCount() const override { return m_ds.isOpen() ? m_ds.recordCount() : 0; }
    int fieldCount() const override { return m_ds.isOpen() ? m_ds.fieldCount() : 0; }
    QString fieldName(int field) const override { return m_ds.field(field).name; }
    QVariant value(int row, int field) const override { return m_ds.value(row, field); }
    int fieldIndex(const QString &name) const override { return m_ds.isOpen() ? m_ds.fieldIndex(name) : -1; }

private:
    // Held by reference, so the dataset must outlive this source.
    const Dataset &m_ds;
};

} // namespace zz
