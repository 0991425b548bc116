#include "data/ReadSnapshot.h"

#include "data/Database.h"

#include <QHash>

#include <mutex>

namespace zz {

namespace {
// The snapshot open on each connection. A connection is used by one thread at a time, but
// runs on different connections may go on different threads.
std::mutex g_openMutex;
QHash<const Database *, ReadSnapshot *> g_open;

ReadSnapshot *openOn(const Database &db)
{
    const std::lock_guard lock(g_openMutex);
    return g_open.value(&db, nullptr);
}
} // namespace

ReadSnapshot::ReadSnapshot(Database &db) : m_db(db)
{
    if (ReadSnapshot *outer = openOn(db)) {
        m_outer = outer;
        return;
    }
    if (db.inTransaction())
        return;
    db.begin();
    m_open = true;
    {
        const std::lock_guard lock(g_openMutex);
        g_open.insert(&db, this);
    }
    if (db.dialect().isPostgres()) {
        try {
            db.exec(QStringLiteral("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ, READ ONLY"));
        } catch (...) {
            end();
            throw;
        }
    }
}

ReadSnapshot::~ReadSnapshot()
{
    try {
        end();
    } catch (...) {
    }
}

void ReadSnapshot::end()
{
    m_outer = nullptr;
    if (!m_open)
        return;
    m_open = false;
    {
        const std::lock_guard lock(g_openMutex);
        g_open.remove(&m_db);
    }
    // Nothing was written. A commit, not a rollback: on SQLite a rollback would also end the
    // reads a dataset still has open on the connection.
    m_db.commit();
}

QString ReadSnapshot::exported()
{
    if (!m_open || !m_db.dialect().isPostgres())
        return QString();
    if (m_exported.isEmpty())
        m_exported = m_db.scalar(QStringLiteral("SELECT pg_export_snapshot()")).toString();
    return m_exported;
}

QString ReadSnapshot::exportedOf(Database &db)
{
    ReadSnapshot *open = openOn(db);
    return open ? open->exported() : QString();
}

namespace {
std::function<void(const QString &)> &hook()
{
    static std::function<void(const QString &)> h;
    return h;
}
thread_local bool t_inHook = false;
} // namespace

void setBeforeRead(std::function<void(const QString &statement)> h) { hook() = std::move(h); }

void beforeRead(const QString &statement)
{
    if (!hook() || t_inHook)
        return;
    t_inHook = true;
    try {
        hook()(statement);
    } catch (...) {
        t_inHook = false;
        throw;
    }
    t_inHook = false;
}

} // namespace zz
