#include "data/OperationLock.h"

#include "data/Database.h"
#include "platform/Error.h"
#include "platform/SystemError.h"

#include <QFile>
#include <QSqlQuery>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace zz {

namespace {

// The file of the SQLite database's main schema; empty for one in memory.
QString sqliteFile(Database &db)
{
    QSqlQuery q = db.query(QStringLiteral("PRAGMA database_list"));
    while (q.next()) {
        if (q.value(1).toString() == QLatin1String("main"))
            return q.value(2).toString();
    }
    return QString();
}

QString lockFileName(const QString &database, const QString &operation)
{
    QString name = operation;
    for (QChar &c : name) {
        if (!c.isLetterOrNumber())
            c = QLatin1Char('_');
    }
    return database + QLatin1Char('.') + name + QStringLiteral(".lock");
}

} // namespace

OperationLock::OperationLock(Database &db, const QString &operation) : m_db(db), m_operation(operation)
{
    if (db.dialect().isPostgres()) {
        const bool got =
            db.scalar(QStringLiteral("SELECT pg_try_advisory_lock(hashtext(current_schema() || ':' || ?))"),
                      {operation})
                .toBool();
        if (!got)
            throw Error(kOperationElsewhere);
        m_held = true;
        return;
    }
    const QString database = sqliteFile(db);
    if (database.isEmpty())
        return;
    // Read-only is enough for the lock, and lets every clerk of a shared installation take it
    // on the file another created. The lock goes with the descriptor, whatever ends the run.
    const QString path = lockFileName(database, operation);
    m_file = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CREAT | O_CLOEXEC, 0666);
    if (m_file < 0)
        throw Error(
            QStringLiteral("Não foi possível reservar o processamento (%1): %2").arg(path, systemErrorText(errno)));
    while (::flock(m_file, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR)
            continue;
        const int why = errno;
        ::close(m_file);
        m_file = -1;
        if (why == EWOULDBLOCK)
            throw Error(kOperationElsewhere);
        throw Error(
            QStringLiteral("Não foi possível reservar o processamento (%1): %2").arg(path, systemErrorText(why)));
    }
}

namespace {

// `statement` with PostgreSQL's lock_timeout set to `wait` for it alone: the statements after
// it wait as the session was set to.
bool lockWithin(Database &db, const QString &statement, std::chrono::milliseconds wait)
{
    const bool pg = db.dialect().isPostgres();
    QString before;
    if (pg) {
        before = db.scalar(QStringLiteral("SELECT current_setting('lock_timeout')")).toString();
        db.scalar(QStringLiteral("SELECT set_config('lock_timeout', ?, true)"),
                  {QStringLiteral("%1ms").arg(qMax<qint64>(1, wait.count()))});
    }
    try {
        db.exec(statement);
    } catch (const DbError &e) {
        if (e.failure() == DbFailure::Busy)
            return false;
        throw;
    }
    if (pg)
        db.scalar(QStringLiteral("SELECT set_config('lock_timeout', ?, true)"), {before});
    return true;
}

} // namespace

bool lockTableForWrite(Database &db, const QString &table, std::chrono::milliseconds wait)
{
    return lockWithin(db, db.dialect().lockForWrite(table), wait);
}

bool lockTableForRowWrites(Database &db, const QString &table, std::chrono::milliseconds wait)
{
    if (!db.dialect().isPostgres())
        return true;
    return lockWithin(db, QStringLiteral("LOCK TABLE %1 IN ROW EXCLUSIVE MODE").arg(table), wait);
}

OperationLock::~OperationLock()
{
    if (m_file >= 0)
        ::close(m_file);
    if (!m_held)
        return;
    try {
        m_db.scalar(QStringLiteral("SELECT pg_advisory_unlock(hashtext(current_schema() || ':' || ?))"), {m_operation});
    } catch (...) {
        // The lock goes with the connection in any case.
    }
}

} // namespace zz
