#pragma once

#include "platform/ReadLimits.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

namespace zz {

// A Paradox table file (".DB") read whole into memory: its columns by name and every
// record in the file's order. Text is decoded from the file's code page. A file that is
// not a Paradox table, is shorter than its header says, or holds a record that cannot be
// read is refused whole (zz::Error naming the file and the cause), and so is one past
// the read limits (file size, records, and the memory and time of the child process
// the library runs in).
class ParadoxTable
{
public:
    static ParadoxTable read(const QString &path, ReadLimits limits = ReadLimits());
    // What makes the file unfit to be handed to the library (header, column types and
    // lengths against the record size, the data blocks' chain), or "" when it is sound.
    static QString check(const QString &path);

    const QString &path() const { return m_path; }
    const QStringList &columns() const { return m_columns; }
    // The column's position (names compared case-insensitively), or -1.
    int columnIndex(const QString &name) const;
    int rowCount() const { return static_cast<int>(m_rows.size()); }
    // Null for an empty field. Alpha: QString; short, long, auto-increment: int; number,
    // currency: double; logical: bool; date: QDate; other types: null.
    QVariant value(int row, int column) const { return m_rows.at(static_cast<size_t>(row)).at(column); }
    // What the library reported while reading (warnings included).
    const QStringList &messages() const { return m_messages; }

private:
    static ParadoxTable readHere(const QString &path, ReadLimits limits);

    QString m_path;
    QStringList m_columns;
    std::vector<QVariantList> m_rows;
    QStringList m_messages;
};

} // namespace zz
