#pragma once

// A colleague's write put between two reads of a run: on a second connection to the same
// company, once, just before the first read whose statement holds `marker`.

#include "data/Database.h"
#include "data/ReadSnapshot.h"
#include "data/StoredRow.h"
#include "tests/support/TestEnv.h"

#include <QElapsedTimer>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace zz::test {

class ColleagueWrite
{
public:
    ColleagueWrite(const Installation &inst, const QString &marker, std::function<void(Database &)> write)
        : m_other(inst.company())
    {
        setBeforeRead([this, marker, write = std::move(write)](const QString &statement) {
            if (m_done || !statement.contains(marker))
                return;
            m_done = true;
            Transaction t(*m_other);
            write(*m_other);
            t.commit();
        });
    }
    ~ColleagueWrite() { setBeforeRead({}); }
    ColleagueWrite(const ColleagueWrite &) = delete;
    ColleagueWrite &operator=(const ColleagueWrite &) = delete;

    bool done() const { return m_done; }

private:
    std::unique_ptr<Database> m_other;
    bool m_done = false;
};

// Returns once the connection of PostgreSQL backend `pid` waits for a lock, as `watcher` sees it
// (at most 5 s); on SQLite, whose busy wait shows nowhere, after a moment.
inline void untilItWaits(Database &watcher, const QVariant &pid)
{
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < (usePostgres() ? 5000 : 300)
           && (!usePostgres()
               || watcher.scalar(QStringLiteral("SELECT COUNT(*) FROM pg_locks WHERE NOT granted AND pid = ?"), {pid})
                          .toInt()
                      == 0))
        QThread::msleep(20);
}

// A write on a second connection put inside a write of the program: started on a thread of its
// own just before the program's first statement holding `marker` (once), which runs once the
// write waits for a lock (untilItWaits, asking `watcher`).
class WriteInBetween
{
public:
    WriteInBetween(Database &writer, Database &watcher, const QString &marker, std::function<void(Database &)> write)
        : m_pid(usePostgres() ? writer.scalar(QStringLiteral("SELECT pg_backend_pid()")) : QVariant())
    {
        setBeforeRead([this, &writer, &watcher, marker, write = std::move(write)](const QString &statement) {
            if (!statement.contains(marker) || m_started.exchange(true))
                return;
            m_thread = std::thread([this, &writer, write] {
                try {
                    write(writer);
                } catch (const RowGone &e) {
                    m_gone = true;
                    m_refusal = e.message();
                } catch (const Error &e) {
                    m_refusal = e.message();
                }
            });
            untilItWaits(watcher, m_pid);
        });
    }
    ~WriteInBetween()
    {
        setBeforeRead({});
        if (m_thread.joinable())
            m_thread.join();
    }
    WriteInBetween(const WriteInBetween &) = delete;
    WriteInBetween &operator=(const WriteInBetween &) = delete;

    bool started() const { return m_started; }
    // Once the program's write is over: the write's refusal, empty when it went through.
    QString refusal()
    {
        if (m_thread.joinable())
            m_thread.join();
        return m_refusal;
    }
    // Whether it was refused for the row it writes under being gone (RowGone), not another error.
    bool refusedAsGone()
    {
        refusal();
        return m_gone;
    }

private:
    QVariant m_pid;
    std::atomic<bool> m_started = false;
    std::thread m_thread;
    QString m_refusal;
    bool m_gone = false;
};

// A colleague processes a receipt again: the same receipt and lines under a new number.
inline void renumberReceipt(Database &db, int from, int to)
{
    db.exec(QStringLiteral("UPDATE RECIBOMAS SET RECNRO = ? WHERE RECNRO = ?"), {to, from});
    db.exec(QStringLiteral("UPDATE RECIBODET SET RECNRO = ? WHERE RECNRO = ?"), {to, from});
}

// A colleague deletes an employee as the employee register does: his record, then his fixed
// items and his subsidy plan.
inline void deleteEmployee(Database &db, int estabel, int codigo)
{
    for (const char *table : {"FUNC", "FUNCFIXAS", "FUNCSUBSID"})
        db.exec(QStringLiteral("DELETE FROM %1 WHERE ESTABEL = ? AND CODIGO = ?").arg(QString::fromLatin1(table)),
                {estabel, codigo});
}

} // namespace zz::test
