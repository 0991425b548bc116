#pragma once

#include <QString>

#include <functional>

namespace zz {

class Database;

// Reads that must agree with each other (the receipts, then their lines; the employees, then
// their rows) see the database as it stood at the first of them, whatever other sessions
// commit meanwhile: a read-only REPEATABLE READ transaction on PostgreSQL, a read transaction
// on SQLite (in WAL mode it keeps the snapshot of its first read and holds no writer off).
// A PgBatchedQuery that a second session opens meanwhile reads in the same snapshot.
// Nothing is written on the connection while it is open: end() it before the run writes.
// Opened inside another snapshot of the connection it is that one; inside the caller's own
// transaction it adds nothing, as that transaction is already the unit of the reads.
class ReadSnapshot
{
public:
    explicit ReadSnapshot(Database &db);
    ~ReadSnapshot();
    ReadSnapshot(const ReadSnapshot &) = delete;
    ReadSnapshot &operator=(const ReadSnapshot &) = delete;

    // Whether the reads share a snapshot (this one or the one it is inside).
    bool isOpen() const { return m_open || m_outer; }
    // Ends the snapshot (an inner one leaves the outer open).
    void end();

    // PostgreSQL: the name of the snapshot open on `db`, for a second session to read in it too;
    // empty on SQLite and when none is open.
    static QString exportedOf(Database &db);

private:
    QString exported();

    Database &m_db;
    ReadSnapshot *m_outer = nullptr;
    bool m_open = false;
    QString m_exported;
};

// Called with a statement's text before a read runs it (NativeQuery, PgBatchedQuery,
// Database::query), so that a test can put a colleague's write between two reads of a run.
// The hook's own statements do not call it again.
void setBeforeRead(std::function<void(const QString &statement)> hook);
void beforeRead(const QString &statement);

} // namespace zz
