#pragma once

#include "data/Database.h"
#include "install/Installer.h"
#include "platform/Aliases.h"

#include <QSet>
#include <QTemporaryDir>

#include <memory>
#include <ostream>

// Texts read as texts in failure messages (a QString and the lists of them).
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace zz::test {

// ZZ_TEST_DB=postgres runs the database tests on the server named by
// ZZ_PG_HOST (socket folder or host), ZZ_PG_PORT and ZZ_PG_USER; anything else on SQLite.
bool usePostgres();
QString backendName();

// A throw-away PostgreSQL database, dropped when the object goes.
class TempPgDatabase
{
public:
    TempPgDatabase();
    ~TempPgDatabase();
    QString name() const { return m_name; }
    // "host=..;port=..;dbname=..;user=.." of this database.
    QString options() const;

private:
    QString m_name;
};

// An installation in a temporary root on the backend under test. Opens the
// databases it created as the programs do, through the aliases file.
class Installation
{
public:
    // sampleData: the demo company's sample rows too, as `zz-install --demo` writes them.
    explicit Installation(bool demo = true, const QString &computer = QStringLiteral("PC-TESTE"),
                          bool sampleData = false);
    ~Installation();

    QString root() const { return m_options.root; }
    const InstallOptions &options() const { return m_options; }
    AliasesFile aliases() const;

    std::unique_ptr<Database> open(const QString &alias) const;
    std::unique_ptr<Database> general() const { return open(kGeneralAlias); }
    std::unique_ptr<Database> standard() const { return open(kStandardAlias); }
    std::unique_ptr<Database> company() const { return open(kDemoCompanyAlias); }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<TempPgDatabase> m_pg;
    InstallOptions m_options;
};

// A file as stat sees it (device, inode, size, change times): a write or a replacement changes
// it. Nothing is opened: a descriptor of a database file closed beside SQLite's own would drop
// the process's locks on it. Empty when the file is missing.
QByteArray fileStamp(const QString &path);

// The inode of the file `path` names, links followed; 0 when it is missing. Nothing is opened.
quint64 inodeOf(const QString &path);

// The inodes on which this process holds a POSIX lock, as the kernel lists them for each of its descriptors
// (/proc/self/fdinfo): exact however busy the machine's own lock list is.
QSet<quint64> lockedInodes();

// Sets an environment variable for one scope and restores it.
class ScopedEnv
{
public:
    ScopedEnv(const char *name, const QByteArray &value);
    ~ScopedEnv();

private:
    QByteArray m_name;
    QByteArray m_old;
    bool m_had;
};

} // namespace zz::test
