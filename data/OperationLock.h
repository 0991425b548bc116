#pragma once

#include <QString>

#include <chrono>

namespace zz {

class Database;

inline const QString kOperationElsewhere = QStringLiteral("Este processamento está a ser feito noutro posto");

// One workstation at a time runs a company's operation (automatic movements, the monthly
// declaration, the year opening). Taken before the operation reads anything and held until
// it is destroyed, across the operation's transactions; a second workstation is refused at
// once with kOperationElsewhere. On PostgreSQL it is a session lock of the company's schema
// and the operation's name; on SQLite a lock of a file beside the database, named by the
// operation (the database's own write lock covers one transaction only, and a run that read
// before the first one wrote would trip over its rows).
class OperationLock
{
public:
    OperationLock(Database &db, const QString &operation);
    ~OperationLock();
    OperationLock(const OperationLock &) = delete;
    OperationLock &operator=(const OperationLock &) = delete;

private:
    Database &m_db;
    QString m_operation;
    bool m_held = false;
    int m_file = -1;
};

// How long a writer waits for a colleague's lock on a table before it gives up (as a second
// run waits for the user's rows).
inline constexpr std::chrono::milliseconds kTableLockWait{3000};

// SqlDialect::lockForWrite of the table, taken inside the caller's open transaction. On
// PostgreSQL it waits at most `wait` (a transaction left open at another workstation would
// otherwise hold the caller, often on the window's thread, for as long as it stays open); on
// SQLite it waits the engine's busy time. False when the colleague still holds the table: the
// caller's transaction is then to be rolled back, nothing written.
bool lockTableForWrite(Database &db, const QString &table, std::chrono::milliseconds wait = kTableLockWait);

// The mode every PostgreSQL UPDATE, INSERT or DELETE of the table takes, taken first with the
// same bounded wait: a writer of a few rows then gives up behind a colleague's table lock
// (lockTableForWrite) instead of waiting on its first statement for as long as that is held.
// On SQLite nothing is taken: the caller's write transaction keeps the other writers out.
// False, as above, when the colleague still holds the table.
bool lockTableForRowWrites(Database &db, const QString &table, std::chrono::milliseconds wait = kTableLockWait);

} // namespace zz
