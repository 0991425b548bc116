#pragma once

#include <QHash>
#include <QList>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

namespace zz::report {

// Rows a report reads: a fixed number of rows with named fields, read by position.
// Field names compare case-insensitively (PostgreSQL returns them in lower case).
// A query result, a dataset or rows computed by a form all fit behind it.
class RowSource
{
public:
    virtual ~RowSource() = default;
    virtual int rowCount() const = 0;
    virtual int fieldCount() const = 0;
    virtual QString fieldName(int field) const = 0;
    virtual QVariant value(int row, int field) const = 0;
    // Whether the row is there. A source still being read waits here until it is, or until
    // the read ends (throwing what stopped it); rowCount() is then what has come so far.
    virtual bool hasRow(int row) const { return row >= 0 && row < rowCount(); }

    // The field's position, or -1.
    virtual int fieldIndex(const QString &name) const;
    // The field's position; throws zz::Error naming the field when there is none.
    int requireField(const QString &name) const;
};

// One row of a source, as the report's hooks and fields see it.
class Row
{
public:
    Row() = default;
    Row(const RowSource *source, int row) : m_source(source), m_row(row) {}

    bool isValid() const { return m_source && m_row >= 0 && m_row < m_source->rowCount(); }
    int index() const { return m_row; }
    const RowSource *source() const { return m_source; }

    // The field's value; throws zz::Error for a field the source does not have.
    // A row that is not valid (no source, no current row) gives null values.
    QVariant value(const QString &field) const;
    QVariant operator[](const QString &field) const { return value(field); }
    // Empty for a null value, whatever type the driver gave it.
    QString text(const QString &field) const;
    double number(const QString &field) const { return value(field).toDouble(); }

private:
    const RowSource *m_source = nullptr;
    int m_row = -1;
};

// Rows held in memory: a form's computed rows, or test data.
class VectorRowSource : public RowSource
{
public:
    VectorRowSource() = default;
    explicit VectorRowSource(QStringList fields, std::vector<QVariantList> rows = {});

    void addRow(QVariantList values); // missing trailing values are null
    void clear() { m_rows.clear(); }
    void reserve(std::size_t rows) { m_rows.reserve(rows); }

    int rowCount() const override { return static_cast<int>(m_rows.size()); }
    int fieldCount() const override { return static_cast<int>(m_fields.size()); }
    QString fieldName(int field) const override { return m_fields.at(field); }
    QVariant value(int row, int field) const override;
    // By a hash of the names: a band's fields look themselves up once a row.
    int fieldIndex(const QString &name) const override;

private:
    QStringList m_fields;
    QHash<QString, int> m_byName;   // the first field of each name in any case, as given
    QHash<QString, int> m_byFolded; // the same, by the case-folded name
    std::vector<QVariantList> m_rows;
};

// The rows of an executed query (what zz::Database::query returns), read once
// into memory so a report can go over them as often as it needs to.
class SqlRowSource : public VectorRowSource
{
public:
    explicit SqlRowSource(QSqlQuery query);
};

} // namespace zz::report
