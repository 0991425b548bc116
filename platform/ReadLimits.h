#pragma once

#include <QString>
#include <QtGlobal>

class QIODevice;

// Every reader of files that come from outside (spreadsheets, Paradox tables,
// clock exports, ODBC rows) takes what it reads through a ReadBudget, so that a
// small crafted file cannot make it decode gigabytes or hold millions of items.
// The limits are checked while reading, as each piece arrives, never after.
namespace zz {

struct ReadLimits
{
    // Bytes decoded from the source (after decompression), in all.
    qint64 bytes = 32LL * 1024 * 1024;
    // Items taken in: cells of a sheet, records of a table, lines of a text file, rows of a query.
    qint64 items = 1'000'000;
    // A reader that runs in a child process (see BoundedRun.h): the memory it may take on
    // top of what it starts with, and the seconds it may run.
    qint64 memory = 128LL * 1024 * 1024;
    int seconds = 20;
};

class ReadBudget
{
public:
    // `source` names the file (or data source) in the messages; `itemsName` is
    // the plural of what is counted, as the user calls it ("células", "registos").
    ReadBudget(const QString &source, const QString &itemsName, ReadLimits limits = ReadLimits());

    // Each throws zz::Error with a clear message as soon as a limit is passed.
    void takeBytes(qint64 n);
    void takeItems(qint64 n = 1);
    // The file's size on disk, for readers whose library reads the file itself.
    void takeFileSize(const QString &path);

    // Reads the whole device, counting as it goes: a device that grows past the
    // limit is refused before its bytes are held.
    QByteArray readAll(QIODevice &device);

    qint64 bytes() const { return m_bytes; }
    qint64 items() const { return m_items; }
    const ReadLimits &limits() const { return m_limits; }

    [[noreturn]] void tooManyBytes() const;
    [[noreturn]] void tooManyItems() const;

private:
    QString m_source;
    QString m_itemsName;
    ReadLimits m_limits;
    qint64 m_bytes = 0;
    qint64 m_items = 0;
};

} // namespace zz
