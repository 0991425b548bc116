/*
 * Gives database tests an installation in a temporary folder, on SQLite or on a PostgreSQL
 * database of its own, and looks at files and locks without opening the files in question.
 * Installation creates the TempPgDatabase first when the environment asks for it, passes its
 * connection string to createInstallation() and later opens databases through the aliases file
 * under the root. TempPgDatabase creates and drops its database over separate connections to the
 * server's "postgres" database.
 */
#include "tests/support/TestEnv.h"

#include "platform/Error.h"

#include <QAtomicInteger>
#include <QCoreApplication>
#include <QFile>
#include <QUuid>

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zz::test {

bool usePostgres()
{
    return qEnvironmentVariable("ZZ_TEST_DB").compare(QLatin1String("postgres"), Qt::CaseInsensitive) == 0;
}

QString backendName() { return usePostgres() ? QStringLiteral("postgres") : QStringLiteral("sqlite"); }

QByteArray fileStamp(const QString &path)
{
    struct stat st
    {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    // The change time is in the stamp as well as the modification time, so a write still shows
    // when the modification time is put back afterwards.
    return QStringLiteral("%1:%2:%3:%4.%5:%6.%7")
        .arg(st.st_dev)
        .arg(st.st_ino)
        .arg(st.st_size)
        .arg(st.st_mtim.tv_sec)
        .arg(st.st_mtim.tv_nsec)
        .arg(st.st_ctim.tv_sec)
        .arg(st.st_ctim.tv_nsec)
        .toLatin1();
}

quint64 inodeOf(const QString &path)
{
    struct stat st
    {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? quint64(st.st_ino) : 0;
}

QSet<quint64> lockedInodes()
{
    // Not /proc/locks: the kernel hands it out a page per read(), and on a busy machine an entry at a page's
    // edge moves past the reader unseen. A descriptor's fdinfo lists the locks taken through that open file in
    // one short read; a lock of this process is always taken through one of its open descriptors of the file
    // (closing any of them drops it), so walking them all sees every lock, and only this process's.
    QSet<quint64> out;
    DIR *dir = ::opendir("/proc/self/fdinfo");
    if (!dir)
        return out;
    const int own = ::dirfd(dir);
    while (const dirent *entry = ::readdir(dir)) {
        bool number = false;
        const int fd = QByteArray(entry->d_name).toInt(&number);
        // The entries "." and ".." are no numbers, and the descriptor of this walk itself is of no
        // interest.
        if (!number || fd == own)
            continue;
        const int info = ::openat(own, entry->d_name, O_RDONLY | O_CLOEXEC);
        if (info < 0)
            continue; // closed meanwhile by another thread
        QByteArray text;
        char buffer[65536];
        for (ssize_t n; (n = ::read(info, buffer, sizeof buffer)) > 0;)
            text.append(buffer, n);
        ::close(info);
        // "lock:\t1: POSIX  ADVISORY  READ 4242 fd:01:1234 128 128"
        for (const QByteArray &line : text.split('\n')) {
            if (!line.startsWith("lock:"))
                continue;
            // For the line above, f is "1:", "POSIX", "ADVISORY", "READ", "4242", "fd:01:1234" and
            // the range; the third piece of f[5] is the inode, 1234. Locks of other kinds, such as
            // FLOCK, are passed over.
            const QList<QByteArray> f = line.mid(5).simplified().split(' ');
            if (f.size() >= 6 && f.at(1) == "POSIX")
                out.insert(f.at(5).split(':').value(2).toULongLong());
        }
    }
    ::closedir(dir);
    return out;
}

namespace {
QString serverOptions(const QString &dbname)
{
    const QString host = qEnvironmentVariable("ZZ_PG_HOST");
    if (host.isEmpty())
        throw Error(QStringLiteral("ZZ_TEST_DB=postgres needs ZZ_PG_HOST (and ZZ_PG_PORT, ZZ_PG_USER)."));
    QString o = QStringLiteral("host=%1;dbname=%2").arg(host, dbname);
    if (!qEnvironmentVariableIsEmpty("ZZ_PG_PORT"))
        o += QStringLiteral(";port=") + qEnvironmentVariable("ZZ_PG_PORT");
    o +=
        QStringLiteral(";user=")
        + (qEnvironmentVariableIsEmpty("ZZ_PG_USER") ? QStringLiteral("postgres") : qEnvironmentVariable("ZZ_PG_USER"));
    return o;
}

AliasTarget adminTarget()
{
    AliasTarget t;
    t.alias = QStringLiteral("POSTGRES");
    t.backend = AliasTarget::Backend::Postgres;
    // Takes the option string apart again, each item at its first "=". The target is the
    // "postgres" database because a server does not drop the database a session is connected to.
    for (const QString &item : serverOptions(QStringLiteral("postgres")).split(QLatin1Char(';'))) {
        const int eq = item.indexOf(QLatin1Char('='));
        t.pg.insert(item.left(eq), item.mid(eq + 1));
    }
    t.schema = QStringLiteral("public");
    return t;
}
} // namespace

TempPgDatabase::TempPgDatabase()
{
    // "zzt_" and 20 hex digits make 24 characters, within PostgreSQL's limit of 63 bytes. They are
    // all lower case, so the name can stand unquoted in SQL without being folded to another.
    m_name = QStringLiteral("zzt_%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(20));
    auto admin = Database::open(adminTarget(), {});
    admin->exec(QStringLiteral("CREATE DATABASE %1").arg(m_name));
}

TempPgDatabase::~TempPgDatabase()
{
    // An exception leaving a destructor would end the test program, so a failed drop becomes a
    // test failure. FORCE ends sessions a test left connected, which would otherwise block the
    // drop.
    try {
        auto admin = Database::open(adminTarget(), {});
        admin->exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_name));
    } catch (const std::exception &e) {
        ADD_FAILURE() << "could not drop test database " << m_name.toStdString() << ": " << e.what();
    }
}

QString TempPgDatabase::options() const { return serverOptions(m_name); }

Installation::Installation(bool demo, const QString &computer, bool sampleData)
{
    if (!m_dir.isValid())
        throw Error(QStringLiteral("no temporary folder"));
    m_options.root = m_dir.path() + QStringLiteral("/Velquarisen");
    m_options.demo = demo;
    m_options.sampleData = demo && sampleData;
    m_options.computerName = computer;
    m_options.credentialsLibrary = QStringLiteral(ZZ_CREDENTIALS_LIBRARY);
    if (usePostgres()) {
        m_pg = std::make_unique<TempPgDatabase>();
        m_options.postgres = m_pg->options();
    }
    createInstallation(m_options);
}

// Members go in reverse order of declaration: the server database is dropped first, then the
// temporary folder is removed.
Installation::~Installation() = default;

AliasesFile Installation::aliases() const { return AliasesFile::load(AliasesFile::defaultPath(m_options.root)); }

std::unique_ptr<Database> Installation::open(const QString &alias) const { return Database::open(aliases(), alias); }

ScopedEnv::ScopedEnv(const char *name, const QByteArray &value)
    : m_name(name)
    , m_old(qgetenv(name))
    , m_had(qEnvironmentVariableIsSet(name))
{
    // The constructor has saved the old value by now. m_had is kept beside it because a variable
    // set to nothing and one not set both read as empty, yet are restored differently.
    qputenv(name, value);
}

ScopedEnv::~ScopedEnv()
{
    if (m_had)
        qputenv(m_name.constData(), m_old);
    else
        qunsetenv(m_name.constData());
}

} // namespace zz::test
