#pragma once

// The SHA-1 digest of each saved SEPA message, kept in TRANSF_HASH with the file's name
// and processing date, and its later confirmation by a security clerk.

#include "payments/core/TransferDigest.h"

#include <QDate>
#include <QString>

namespace zz {
class Database;
} // namespace zz

namespace zz::payments {

// Creates TRANSF_HASH when the company database does not have it yet.
void ensureTransferHashTable(Database &db);

// The new message's row: not seen, nobody, no typed digest.
void insertTransferHash(Database &db, const QString &fileName, const QDate &dataPagto, const QString &digest);

} // namespace zz::payments
