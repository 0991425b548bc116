#pragma once

#include <QSqlError>
#include <QString>
#include <QStringList>

namespace zz {

// What went wrong with a statement, as far as the clerk can act on it.
enum class DbFailure {
    Other,            // the server's own text is shown (a site's trigger says why it refuses)
    DuplicateKey,     // another row has the key already
    Busy,             // the database or the row is locked by another workstation
    ConnectionLost,   // the server went away
    PermissionDenied, // the database login may not do this, or the file is read-only
    DiskFull,         // no room left for the database
};

struct DbFailureInfo
{
    DbFailure kind = DbFailure::Other;
    QStringList keyColumns; // a duplicate key's columns, upper case, where the backend names them
};

// Reads a driver's error on SQLite (result codes) or PostgreSQL (SQLSTATE).
DbFailureInfo classifyDbError(const QSqlError &error, bool sqlite);

// The sentence the clerk reads for a failure of the database `alias`.
QString dbFailureText(DbFailure kind, const QString &alias, const QSqlError &error);

} // namespace zz
