#pragma once

// The digest a saved SEPA message is known by, and the month the security clerk's list
// shows of the messages.

#include <QDate>
#include <QString>

namespace zz::payments {

// The file's SHA-1 as 40 upper-case hexadecimal digits, read in blocks of 16,384 bytes;
// empty when the file cannot be opened or read.
QString fileSha1(const QString &path);

// The first and the last day of the date's month.
struct DateRange
{
    QDate first, last;
};
DateRange monthRange(const QDate &date);

} // namespace zz::payments
