#pragma once

// Another session in the middle of rebuilding a user's work rows (a run stopped half way, a
// colleague's session left open): a transaction on a second connection to the company that
// holds the user's lock until the object goes. On SQLite that lock is the database's write
// lock, which a write takes.

#include "data/Database.h"
#include "data/DbFailure.h"
#include "data/OperationLock.h"
#include "data/UserWorkRows.h"
#include "tests/support/TestEnv.h"

#include <QElapsedTimer>

#include <memory>

namespace zz::test {

class HeldUserRows
{
public:
    // `waiting` is the connection of the run that is to be refused: a wait on it without a
    // limit of its own fails the test after a while rather than hanging it.
    HeldUserRows(const Installation &inst, const QString &user, Database &waiting)
        : m_other(inst.company())
        , m_held(*m_other)
        , m_waiting(waiting)
    {
        lockUserRows(*m_other, user);
        if (usePostgres())
            m_waiting.exec(QStringLiteral("SET lock_timeout = 30000"));
        else
            m_other->exec(QStringLiteral("DELETE FROM MAPACAIXAR3 WHERE UTIL = ? AND 1 = 0"), {user});
    }
    ~HeldUserRows()
    {
        if (!usePostgres())
            return;
        try {
            m_waiting.exec(QStringLiteral("RESET lock_timeout"));
        } catch (const Error &) {
            // The connection is the test's own, and goes with it.
        }
    }
    HeldUserRows(const HeldUserRows &) = delete;
    HeldUserRows &operator=(const HeldUserRows &) = delete;

    // What a second run of the user is told meanwhile: on PostgreSQL after a few seconds, on
    // SQLite once the engine's busy timeout has passed.
    static QString refusal()
    {
        return usePostgres() ? kOperationElsewhere : dbFailureText(DbFailure::Busy, QString(), QSqlError());
    }
    // The longest a refused run may take on PostgreSQL (SQLite waits as long as its busy timeout).
    static qint64 longestWaitMs() { return kUserRowsWait.count() + 2000; }

private:
    std::unique_ptr<Database> m_other;
    Transaction m_held;
    Database &m_waiting;
};

} // namespace zz::test
