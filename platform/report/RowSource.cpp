/*
 * Finds report fields by name and serves their values from rows held in memory. A Row resolves the
 * name through its source, then asks that source for the cell at its own row number. The vector
 * source replaces the linear name search with two hash lookups, and the SQL source fills that same
 * storage by reading the query to its end in the constructor.
 */
#include "platform/report/RowSource.h"

#include "platform/Error.h"

#include <QSqlRecord>

namespace zz::report {

int RowSource::fieldIndex(const QString &name) const
{
    const int n = fieldCount();
    for (int i = 0; i < n; ++i) {
        if (fieldName(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int RowSource::requireField(const QString &name) const
{
    const int i = fieldIndex(name);
    if (i < 0)
        throw Error(QStringLiteral("Campo inexistente no relatório: %1").arg(name));
    return i;
}

QVariant Row::value(const QString &field) const
{
    if (!m_source)
        return QVariant();
    // The name is checked before the row, so an unknown field throws even when the row is invalid.
    const int f = m_source->requireField(field);
    if (!isValid())
        return QVariant();
    return m_source->value(m_row, f);
}

QString Row::text(const QString &field) const
{
    const QVariant v = value(field);
    return v.isNull() ? QString() : v.toString();
}

VectorRowSource::VectorRowSource(QStringList fields, std::vector<QVariantList> rows) : m_fields(std::move(fields))
{
    for (int i = 0; i < m_fields.size(); ++i) {
        // Only the first field of a name in any case: a later one is never the answer.
        const QString folded = m_fields.at(i).toCaseFolded();
        // With fields "Nome" and "NOME", only index 0 is stored; looking up "NOME" misses the
        // exact map and gets 0 through the folded one.
        if (m_byFolded.contains(folded))
            continue;
        m_byFolded.insert(folded, i);
        m_byName.insert(m_fields.at(i), i);
    }
    m_rows.reserve(rows.size());
    for (QVariantList &r : rows)
        addRow(std::move(r));
}

void VectorRowSource::addRow(QVariantList values)
{
    // Padding keeps the at() call in value() within range: two values for five fields gain three
    // nulls.
    while (values.size() < m_fields.size())
        values.append(QVariant());
    m_rows.push_back(std::move(values));
}

int VectorRowSource::fieldIndex(const QString &name) const
{
    const auto exact = m_byName.constFind(name);
    if (exact != m_byName.cend())
        return *exact;
    return m_byFolded.value(name.toCaseFolded(), -1);
}

QVariant VectorRowSource::value(int row, int field) const
{
    if (row < 0 || row >= rowCount() || field < 0 || field >= fieldCount())
        return QVariant();
    return m_rows[static_cast<std::size_t>(row)].at(field);
}

SqlRowSource::SqlRowSource(QSqlQuery query)
{
    const QSqlRecord rec = query.record();
    QStringList fields;
    for (int i = 0; i < rec.count(); ++i)
        fields << rec.fieldName(i);
    // Must come before addRow(), which pads to the field count; assigning later would also discard
    // the rows read.
    static_cast<VectorRowSource &>(*this) = VectorRowSource(fields);
    const int n = rec.count();
    if (query.isActive() && query.isSelect()) {
        // A query may stand on any row when handed over; read from the first.
        if (query.at() != QSql::BeforeFirstRow && !query.isForwardOnly())
            query.seek(QSql::BeforeFirstRow);
        while (query.next()) {
            QVariantList values;
            values.reserve(n);
            for (int i = 0; i < n; ++i)
                values.append(query.value(i));
            addRow(std::move(values));
        }
    }
}

} // namespace zz::report
