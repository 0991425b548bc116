#pragma once

// The SHA-1 digest of each saved SEPA message, kept in TRANSF_HASH with the file's name
// and processing date, and its later confirmation by a security clerk.

#include <QDate>
#include <QString>

namespace zz {
class Database;
}

namespace zz::payments {

// The file's SHA-1 as 40 upper-case hexadecimal digits, read in blocks of 16,384 bytes;
// empty when the file cannot be opened or read.
QString fileSha1(const QString &path);

// Creates TRANSF_HASH when the company database does not have it yet.
void ensureTransferHashTable(Database &db);

// The new message's row: not seen, nobody, no typed digest.
void insertTransferHash(Database &db, const QString &fileName, const QDate &dataPagto, const QString &digest);

// The first and the last day of the date's month.
struct DateRange
{
    QDate first, last;
};
DateRange monthRange(const QDate &date);

} // namespace zz::payments
