// The process's guard over SQLite's files: nothing but SQLite opens, overwrites, replaces or
// removes a database file the process holds (nor its -wal, -shm or journal), whoever asks. On
// Linux closing any descriptor of a file drops every POSIX lock the process holds on it, and a
// colleague's program then takes itself for the last one and deletes this one's journal.
#include "platform/guard/OpenGuard.h"
#include "data/Database.h"
#include "platform/HandlerGuard.h"
#include "platform/HeldFiles.h"
#include "platform/Messages.h"
#include "tests/support/OpenDatabases.h"
#include "tests/support/TestEnv.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QImageReader>
#include <QMap>
#include <QMimeDatabase>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QSaveFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <dlfcn.h>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <thread>

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QByteArray name(const QString &path) { return QFile::encodeName(path); }

// A plain SQLite connection of the test's own, on `file`.
class Connection
{
public:
    explicit Connection(const QString &file) : m_name(QUuid::createUuid().toString())
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(file);
        EXPECT_TRUE(db.open()) << db.lastError().text().toStdString();
    }
    ~Connection()
    {
        QSqlDatabase::database(m_name).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    QVariant exec(const QString &sql) const
    {
        QSqlQuery q(QSqlDatabase::database(m_name));
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
        return q.next() ? q.value(0) : QVariant();
    }

private:
    QString m_name;
};

// A demo-like Dados/ held as the program holds it: the company's database open as the programs
// open it (WAL; the general and standard databases attached, each written once), and a clock
// database in rollback-journal mode in the middle of a write, so that its journal is open too.
struct HeldDados : zz::test::OpenDatabases
{
    HeldDados()
    {
        for (const QString &file : std::as_const(files))
            held << file << file + QStringLiteral("-wal") << file + QStringLiteral("-shm");
        const QString clockFile = QDir(folder).filePath(QStringLiteral("RELOGIO.db"));
        clock = std::make_unique<Connection>(clockFile);
        clock->exec(QStringLiteral("PRAGMA journal_mode = DELETE"));
        clock->exec(QStringLiteral("CREATE TABLE MARCACOES (N INTEGER)"));
        clock->exec(QStringLiteral("BEGIN"));
        clock->exec(QStringLiteral("INSERT INTO MARCACOES VALUES (1)"));
        held << clockFile << clockFile + QStringLiteral("-journal");
        locked << clockFile;
        for (const QString &f : std::as_const(held))
            EXPECT_TRUE(QFileInfo(f).isFile()) << f.toStdString();
    }
    ~HeldDados() { clock->exec(QStringLiteral("ROLLBACK")); }

    QMap<QString, QByteArray> stamps() const
    {
        QMap<QString, QByteArray> out;
        for (const QString &f : held)
            out.insert(f, zz::test::fileStamp(f));
        return out;
    }

    std::unique_ptr<Connection> clock;
    QStringList held;
};

bool refusedWith(int result) { return result == -1 && errno == EACCES; }

// A descriptor or stream got is closed again (only a plain file's is ever got).
bool refusedFd(int fd)
{
    const bool refused = refusedWith(fd);
    if (fd >= 0)
        ::close(fd);
    return refused;
}

bool refusedStream(const QString &path, const char *mode)
{
    FILE *f = std::fopen(name(path).constData(), mode);
    const bool refused = !f && errno == EACCES;
    if (f)
        std::fclose(f);
    return refused;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
}

// Judged by the error and errno, not by Qt's sentence, which the program's texts translate.
bool refusedOpen(QFile &file, QIODevice::OpenMode mode)
{
    errno = 0;
    const bool opened = file.open(mode);
    const int error = errno;
    return !opened && file.error() == QFileDevice::OpenError && error == EACCES;
}

// Every way a caller in the process opens, overwrites, replaces or removes a file by its name;
// each says whether it was refused as a held file. `scratch` is a folder of the test's own.
struct Attempt
{
    const char *what;
    std::function<bool(const QString &path, const QString &scratch)> refused;
};

const std::vector<Attempt> &attempts()
{
    static const std::vector<Attempt> all{
        {"open", [](const QString &p, const QString &) { return refusedFd(::open(name(p).constData(), O_RDONLY)); }},
        {"openat O_CREAT",
         [](const QString &p, const QString &) {
             const int dir = ::open(name(QFileInfo(p).absolutePath()).constData(), O_DIRECTORY | O_RDONLY);
             const bool refused =
                 refusedFd(::openat(dir, name(QFileInfo(p).fileName()).constData(), O_WRONLY | O_CREAT, 0644));
             ::close(dir);
             return refused;
         }},
        {"creat", [](const QString &p, const QString &) { return refusedFd(::creat(name(p).constData(), 0644)); }},
        {"fopen r", [](const QString &p, const QString &) { return refusedStream(p, "rb"); }},
        {"fopen r+", [](const QString &p, const QString &) { return refusedStream(p, "r+"); }},
        {"fopen w", [](const QString &p, const QString &) { return refusedStream(p, "w"); }},
        {"fopen a", [](const QString &p, const QString &) { return refusedStream(p, "ab"); }},
        {"ifstream", [](const QString &p, const QString &) { return !std::ifstream(name(p).constData()).is_open(); }},
        {"ofstream", [](const QString &p,
                        const QString &) { return !std::ofstream(name(p).constData(), std::ios::binary).is_open(); }},
        {"ofstream app", [](const QString &p,
                            const QString &) { return !std::ofstream(name(p).constData(), std::ios::app).is_open(); }},
        {"QFile read",
         [](const QString &p, const QString &) {
             QFile f(p);
             return refusedOpen(f, QIODevice::ReadOnly);
         }},
        {"QFile truncate",
         [](const QString &p, const QString &) {
             QFile f(p);
             return refusedOpen(f, QIODevice::WriteOnly | QIODevice::Truncate);
         }},
        {"QFile append",
         [](const QString &p, const QString &) {
             QFile f(p);
             return refusedOpen(f, QIODevice::Append);
         }},
        {"QFile resize", [](const QString &p, const QString &) { return !QFile::resize(p, 0); }},
        {"QFile copy",
         [](const QString &p, const QString &s) {
             const QString to = QDir(s).filePath(QStringLiteral("copia"));
             QFile::remove(to);
             return !QFile::copy(p, to);
         }},
        {"QSaveFile",
         [](const QString &p, const QString &) {
             QSaveFile f(p);
             if (f.open(QIODevice::WriteOnly))
                 f.write("%PDF-1.4\n");
             return !f.commit();
         }},
        {"QPdfWriter",
         [](const QString &p, const QString &) {
             QPdfWriter pdf(p);
             QPainter painter;
             const bool began = painter.begin(&pdf);
             if (began)
                 painter.end();
             return !began;
         }},
        {"QImageReader",
         [](const QString &p, const QString &) {
             QImageReader reader(p);
             return reader.read().isNull() && reader.error() == QImageReader::FileNotFoundError;
         }},
        {"QMimeDatabase content",
         [](const QString &p, const QString &) {
             return QMimeDatabase().mimeTypeForFile(p, QMimeDatabase::MatchContent).name()
                    == QStringLiteral("application/octet-stream");
         }},
        {"truncate", [](const QString &p, const QString &) { return refusedWith(::truncate(name(p).constData(), 0)); }},
        {"rename away",
         [](const QString &p, const QString &s) {
             return refusedWith(
                 std::rename(name(p).constData(), name(QDir(s).filePath(QStringLiteral("fora"))).constData()));
         }},
        {"rename over",
         [](const QString &p, const QString &s) {
             const QString other = QDir(s).filePath(QStringLiteral("outro"));
             writeFile(other, "outro");
             return refusedWith(std::rename(name(other).constData(), name(p).constData()));
         }},
        {"QFile rename", [](const QString &p,
                            const QString &s) { return !QFile::rename(p, QDir(s).filePath(QStringLiteral("fora2"))); }},
        {"unlink", [](const QString &p, const QString &) { return refusedWith(::unlink(name(p).constData())); }},
        {"remove", [](const QString &p, const QString &) { return refusedWith(std::remove(name(p).constData())); }},
        {"QFile remove", [](const QString &p, const QString &) { return !QFile::remove(p); }},
    };
    return all;
}

} // namespace

// Every call on every held file is refused before it opens, writes or removes anything; the same
// calls on a plain file beside the databases go through.
TEST(OpenGuard, NoCallerButSqliteTouchesAHeldFile)
{
    if (zz::test::usePostgres())
        GTEST_SKIP() << "SQLite files";
    HeldDados dados;
    ASSERT_EQ(dados.unlocked(), "");
    const QMap<QString, QByteArray> before = dados.stamps();
    QTemporaryDir scratch;
    for (const QString &file : std::as_const(dados.held)) {
        for (const Attempt &a : attempts()) {
            SCOPED_TRACE(std::string(a.what) + " " + file.toStdString());
            errno = 0;
            EXPECT_TRUE(a.refused(file, scratch.path()));
            EXPECT_EQ(dados.unlocked(), "");
        }
    }
    EXPECT_EQ(dados.stamps(), before);

    const QString plain = QDir(dados.folder).filePath(QStringLiteral("notas.txt"));
    for (const Attempt &a : attempts()) {
        SCOPED_TRACE(a.what);
        writeFile(plain, "notas");
        EXPECT_FALSE(a.refused(plain, scratch.path()));
    }
    // SQLite itself goes on reading and writing them.
    EXPECT_GT(dados.company->scalar(QStringLiteral("SELECT COUNT(*) FROM UTILIZADORES")).toInt(), 0);
    dados.clock->exec(QStringLiteral("INSERT INTO MARCACOES VALUES (2)"));
    EXPECT_EQ(dados.clock->exec(QStringLiteral("SELECT COUNT(*) FROM MARCACOES")).toInt(), 2);
    EXPECT_EQ(dados.unlocked(), "");
}

// The lock check sees a real loss: a descriptor of a held database opened and closed by the system
// calls themselves, past the guard, drops every lock the process had on that file, and the check
// names that file and no other.
TEST(OpenGuard, TheLockCheckNamesTheFileWhoseLocksADescriptorDropped)
{
    if (zz::test::usePostgres())
        GTEST_SKIP() << "SQLite files";
    zz::test::OpenDatabases dados;
    ASSERT_EQ(dados.unlocked(), "");
    for (const QString &file : std::as_const(dados.files))
        EXPECT_TRUE(zz::test::lockedInodes().contains(zz::test::inodeOf(file))) << file.toStdString();
    const QString company = dados.files.constLast();
    const int fd = int(::syscall(SYS_openat, AT_FDCWD, name(company).constData(), O_RDONLY | O_CLOEXEC));
    ASSERT_GE(fd, 0);
    ::syscall(SYS_close, fd);
    EXPECT_EQ(dados.unlocked(), company.toStdString());
    EXPECT_FALSE(zz::test::lockedInodes().contains(zz::test::inodeOf(company)));
}

// Qt's stock file list, with its default icon provider and with the widgets' one, tells every
// entry's icon and type by reading it; and the MIME database by content reads every file.
TEST(OpenGuard, QtsStockFileListAndTypesKeepEveryLock)
{
    if (zz::test::usePostgres())
        GTEST_SKIP() << "SQLite files";
    HeldDados dados;
    ASSERT_EQ(dados.unlocked(), "");
    const QMap<QString, QByteArray> before = dados.stamps();
    const QStringList entries = QDir(dados.folder).entryList(QDir::Files | QDir::Hidden);
    for (const bool widgetsIcons : {false, true}) {
        SCOPED_TRACE(widgetsIcons ? "QFileIconProvider" : "default provider");
        QFileSystemModel model;
        QFileIconProvider icons;
        if (widgetsIcons)
            model.setIconProvider(&icons);
        const QModelIndex root = model.setRootPath(dados.folder);
        const bool told = QTest::qWaitFor(
            [&] {
                if (model.rowCount(root) < entries.size())
                    return false;
                bool all = true;
                for (int r = 0; r < model.rowCount(root); ++r) {
                    (void)model.index(r, 0, root).data(Qt::DecorationRole);
                    all = all && !model.type(model.index(r, 0, root)).isEmpty();
                }
                return all;
            },
            20000);
        EXPECT_TRUE(told);
        EXPECT_EQ(dados.unlocked(), "");
    }
    QMimeDatabase types;
    for (const QString &entry : entries) {
        SCOPED_TRACE(entry.toStdString());
        (void)types.mimeTypeForFile(QDir(dados.folder).filePath(entry), QMimeDatabase::MatchContent);
        EXPECT_EQ(dados.unlocked(), "");
    }
    EXPECT_EQ(dados.stamps(), before);
}

// A held database is held by any name: a symbolic link or a hard link outside Dados/, or the
// folder reached by another path. The clerk's check names the file as it was given.
TEST(OpenGuard, AHeldFileIsHeldByAnyName)
{
    if (zz::test::usePostgres())
        GTEST_SKIP() << "SQLite files";
    HeldDados dados;
    const QString db = dados.held.constLast().chopped(int(qstrlen("-journal")));
    const QString elsewhere = QDir(dados.inst.root()).filePath(QStringLiteral("Outra"));
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    const QString symlink = QDir(elsewhere).filePath(QStringLiteral("atalho.db"));
    const QString hardlink = QDir(elsewhere).filePath(QStringLiteral("copia.db"));
    ASSERT_EQ(::symlink(name(db).constData(), name(symlink).constData()), 0);
    ASSERT_EQ(::link(name(db).constData(), name(hardlink).constData()), 0);
    const QString throughProc = QStringLiteral("/proc/self/root") + QFileInfo(db).absoluteFilePath();
    const QString beside = QDir(dados.folder).filePath(QStringLiteral("notas.txt"));
    writeFile(beside, "notas");

    for (const QString &path : {db, symlink, hardlink, throughProc}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_TRUE(zz::heldOpenHere(path));
        EXPECT_EQ(zz::heldFileRefusal(path),
                  QStringLiteral("O ficheiro %1 é uma base de dados que o programa tem aberta").arg(path));
        QFile f(path);
        EXPECT_TRUE(refusedOpen(f, QIODevice::ReadOnly));
    }
    EXPECT_FALSE(zz::heldOpenHere(beside));
    EXPECT_TRUE(zz::heldFileRefusal(beside).isEmpty());
    // A link is refused only as what it names: without following it is no file at all, and
    // removing it leaves the database be.
    errno = 0;
    EXPECT_EQ(::open(name(symlink).constData(), O_RDONLY | O_NOFOLLOW), -1);
    EXPECT_EQ(errno, ELOOP);
    EXPECT_TRUE(QFile::remove(symlink));
    EXPECT_TRUE(QFileInfo(db).isFile());
    // What the guard rests on: a descriptor for the path alone drops no lock when closed.
    const int path = ::open(name(db).constData(), O_PATH);
    EXPECT_GE(path, 0);
    ::close(path);
    EXPECT_EQ(dados.unlocked(), "");
}

namespace {

struct SwitchedLink
{
    int handedOver = 0;     // opens that got the database
    int refused = 0;        // opens refused as held
    int harmlessOpened = 0; // opens that got the harmless file
};

// Opens a link, `tries` times, while another thread switches it between a harmless file and `db`.
SwitchedLink openASwitchedLink(const QString &db, int tries)
{
    QTemporaryDir scratch;
    const QString harmless = QDir(scratch.path()).filePath(QStringLiteral("marcacoes.txt"));
    writeFile(harmless, "marcações");
    const QString link = QDir(scratch.path()).filePath(QStringLiteral("ligacao"));
    const QString next = link + QStringLiteral(".novo");
    EXPECT_EQ(::symlink(name(harmless).constData(), name(link).constData()), 0);
    std::atomic<bool> done{false};
    std::thread switcher([&] {
        for (bool toDb = true; !done; toDb = !toDb) {
            ::unlink(name(next).constData());
            if (::symlink(name(toDb ? db : harmless).constData(), name(next).constData()) == 0)
                std::rename(name(next).constData(), name(link).constData());
        }
    });
    const quint64 dbInode = zz::test::inodeOf(db), harmlessInode = zz::test::inodeOf(harmless);
    SwitchedLink out;
    for (int i = 0; i < tries; ++i) {
        const int fd = ::open(name(link).constData(), i % 2 ? O_RDONLY : O_RDWR | O_APPEND);
        if (fd < 0) {
            out.refused += errno == EACCES;
            continue;
        }
        struct stat st
        {};
        ::fstat(fd, &st);
        out.handedOver += quint64(st.st_ino) == dbInode;
        out.harmlessOpened += quint64(st.st_ino) == harmlessInode;
        ::close(fd);
    }
    done = true;
    switcher.join();
    return out;
}

} // namespace

// A link switched between a harmless file and a held database in a tight loop while another
// thread opens it: each open gets the harmless file or is refused, never the database.
TEST(OpenGuard, ALinkSwitchedWhileOpeningNeverHandsOverTheDatabase)
{
    if (zz::test::usePostgres())
        GTEST_SKIP() << "SQLite files";
    HeldDados dados;
    const SwitchedLink opened = openASwitchedLink(dados.held.constFirst(), 20000);
    EXPECT_EQ(opened.handedOver, 0);
    // Both sides of the switch were met.
    EXPECT_GT(opened.refused, 0);
    EXPECT_GT(opened.harmlessOpened, 0);
    EXPECT_EQ(dados.unlocked(), "");
}

// SQLite itself is not hindered: new databases in WAL and rollback-journal modes, attached to one
// another, closed and opened again; once closed, a file is free to copy.
TEST(OpenGuard, SqliteWorksAndLetsGoOfItsFiles)
{
    QTemporaryDir dir;
    const QString walFile = QDir(dir.path()).filePath(QStringLiteral("nova.db"));
    const QString journalFile = QDir(dir.path()).filePath(QStringLiteral("diario.db"));
    {
        Connection journal(journalFile);
        journal.exec(QStringLiteral("PRAGMA journal_mode = DELETE"));
        journal.exec(QStringLiteral("CREATE TABLE T (N INTEGER)"));
        journal.exec(QStringLiteral("INSERT INTO T VALUES (7)"));
        EXPECT_FALSE(QFileInfo::exists(journalFile + QStringLiteral("-journal"))) << "the journal is deleted";
        Connection wal(walFile);
        EXPECT_EQ(wal.exec(QStringLiteral("PRAGMA journal_mode = WAL")).toString(), QStringLiteral("wal"));
        wal.exec(QStringLiteral("CREATE TABLE T (N INTEGER)"));
        wal.exec(QStringLiteral("INSERT INTO T VALUES (5)"));
        wal.exec(QStringLiteral("ATTACH DATABASE '%1' AS D").arg(journalFile));
        EXPECT_EQ(wal.exec(QStringLiteral("SELECT SUM(N) FROM (SELECT N FROM T UNION ALL SELECT N FROM D.T)")).toInt(),
                  12);
        wal.exec(QStringLiteral("DETACH DATABASE D"));
        for (const QString &f :
             {walFile, walFile + QStringLiteral("-wal"), walFile + QStringLiteral("-shm"), journalFile})
            EXPECT_TRUE(zz::heldOpenHere(f)) << f.toStdString();
        EXPECT_FALSE(QFile::copy(walFile, QDir(dir.path()).filePath(QStringLiteral("cedo.db"))));
    }
    for (const QString &f : {walFile, journalFile})
        EXPECT_FALSE(zz::heldOpenHere(f)) << f.toStdString();
    EXPECT_FALSE(QFileInfo::exists(walFile + QStringLiteral("-wal"))) << "the last close checkpoints and deletes it";
    const QString copy = QDir(dir.path()).filePath(QStringLiteral("copia.db"));
    ASSERT_TRUE(QFile::copy(walFile, copy));
    Connection again(copy);
    EXPECT_EQ(again.exec(QStringLiteral("SELECT N FROM T")).toInt(), 5);
    Connection reopened(journalFile);
    EXPECT_EQ(reopened.exec(QStringLiteral("SELECT N FROM T")).toInt(), 7);
}

// The guard's functions are the ones this program's callers reach, not the C library's.
TEST(OpenGuard, StandsBeforeTheCLibrary)
{
    for (const char *symbol : {"open", "open64", "openat", "__open_2", "creat", "fopen", "fopen64", "freopen",
                               "truncate", "rename", "renameat2", "unlink", "unlinkat", "remove"}) {
        SCOPED_TRACE(symbol);
        Dl_info info{};
        ASSERT_NE(::dladdr(::dlsym(RTLD_DEFAULT, symbol), &info), 0);
        EXPECT_EQ(QFileInfo(QString::fromLocal8Bit(info.dli_fname)).fileName(), QStringLiteral("libzz_openguard.so"));
    }
}

namespace {

// open() gives the lowest descriptor not open: a caller that closes 0 and opens a file gets 0
// again, as code that reopens its standard input counts on. `scratch` is a folder of the test's
// own; without /proc a named freopen is refused while SQLite holds anything.
void expectTheLowestFreeDescriptor(const QString &scratch, bool withProc = true)
{
    const QByteArray plain = name(QDir(scratch).filePath(QStringLiteral("entrada.txt")));
    writeFile(QFile::decodeName(plain), "entrada");
    const int dir = ::open(name(scratch).constData(), O_DIRECTORY | O_RDONLY | O_CLOEXEC);
    ASSERT_GE(dir, 0);
    struct Way
    {
        const char *what;
        std::function<int()> number; // of the descriptor got, closed again unless it is stdin's
    };
    const auto closed = [](int fd) {
        if (fd >= 0)
            ::close(fd);
        return fd;
    };
    std::vector<Way> ways{
        {"open", [&] { return closed(::open("/dev/null", O_RDONLY)); }},
        {"open O_CLOEXEC", [&] { return closed(::open("/dev/null", O_RDONLY | O_CLOEXEC)); }},
        {"openat", [&] { return closed(::openat(dir, "entrada.txt", O_RDWR | O_CREAT, 0644)); }},
        {"creat", [&] { return closed(::creat(plain.constData(), 0644)); }},
        {"fopen",
         [&] {
             FILE *f = std::fopen(plain.constData(), "r");
             const int fd = f ? ::fileno(f) : -1;
             if (f)
                 std::fclose(f);
             return fd;
         }},
    };
    if (withProc)
        ways.push_back({"freopen stdin", [&] {
                            FILE *f = std::freopen(plain.constData(), "r", stdin);
                            // The stream's descriptor is the file's, still open.
                            return f && ::fcntl(::fileno(f), F_GETFD) >= 0 ? ::fileno(f) : -1;
                        }});
    for (const Way &way : ways) {
        SCOPED_TRACE(way.what);
        const int saved = ::fcntl(0, F_DUPFD_CLOEXEC, 10);
        ASSERT_GE(saved, 0);
        ::close(0);
        EXPECT_EQ(way.number(), 0);
        // Standard input as it was.
        ASSERT_EQ(::dup2(saved, 0), 0);
        ::close(saved);
    }
    ::close(dir);
    // The descriptor keeps the close-on-exec flag as asked, either way.
    for (const int flags : {O_RDONLY, O_RDONLY | O_CLOEXEC}) {
        const int fd = ::open(plain.constData(), flags);
        ASSERT_GE(fd, 0);
        EXPECT_EQ((::fcntl(fd, F_GETFD) & FD_CLOEXEC) != 0, (flags & O_CLOEXEC) != 0);
        ::close(fd);
    }
}

// What open() gives on plain files and folders (the descriptor's access mode, the error, the size
// left) is what the system call itself gives on their twins.
void expectTheCLibrarysOpenResults(const QString &scratch)
{
    struct Case
    {
        const char *what;
        int flags;
        enum { File, ReadOnlyFile, Folder, Missing } target;
    };
    const std::vector<Case> cases{
        {"O_RDONLY | O_TRUNC", O_RDONLY | O_TRUNC, Case::File},
        {"O_WRONLY | O_TRUNC", O_WRONLY | O_TRUNC, Case::File},
        {"O_RDWR | O_TRUNC", O_RDWR | O_TRUNC, Case::File},
        {"O_RDONLY | O_TRUNC | O_CREAT", O_RDONLY | O_TRUNC | O_CREAT, Case::File},
        {"O_RDONLY | O_TRUNC, created", O_RDONLY | O_TRUNC | O_CREAT, Case::Missing},
        {"O_RDONLY | O_TRUNC, read-only file", O_RDONLY | O_TRUNC, Case::ReadOnlyFile},
        {"O_RDONLY | O_TRUNC, folder", O_RDONLY | O_TRUNC, Case::Folder},
        {"O_RDONLY, folder", O_RDONLY, Case::Folder},
        {"O_RDONLY | O_TRUNC | O_DIRECTORY, file", O_RDONLY | O_TRUNC | O_DIRECTORY, Case::File},
        {"O_RDONLY | O_TRUNC, missing", O_RDONLY | O_TRUNC, Case::Missing},
    };
    struct Result
    {
        int accessMode = -1; // of the descriptor got, or -1
        int error = 0;       // errno when none
        qint64 size = -1;    // of the file after
        bool operator==(const Result &) const = default;
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Result got[2];
        for (const bool direct : {false, true}) {
            const QString path = QDir(scratch).filePath(QStringLiteral("caso%1").arg(++n));
            if (c.target == Case::Folder) {
                ASSERT_TRUE(QDir().mkpath(path));
            } else if (c.target != Case::Missing) {
                writeFile(path, "conteúdo");
            }
            if (c.target == Case::ReadOnlyFile) {
                ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner));
            }
            errno = 0;
            const int fd = direct ? int(::syscall(SYS_openat, AT_FDCWD, name(path).constData(), c.flags, 0644))
                                  : ::open(name(path).constData(), c.flags, 0644);
            Result &r = got[direct];
            r.error = fd < 0 ? errno : 0;
            if (fd >= 0) {
                r.accessMode = ::fcntl(fd, F_GETFL) & O_ACCMODE;
                ::close(fd);
            }
            r.size = QFileInfo(path).isFile() ? QFileInfo(path).size() : -1;
        }
        EXPECT_EQ(got[0], got[1]) << "guarded: " << got[0].accessMode << " " << got[0].error << " " << got[0].size
                                  << "; the system call: " << got[1].accessMode << " " << got[1].error << " "
                                  << got[1].size;
    }
}

} // namespace

// While SQLite holds a file, the guard still gives every caller what the C library would: the
// lowest free descriptor, and a plain file truncated or refused as open() itself does.
TEST(OpenGuard, OpensAsTheCLibraryDoes)
{
    QTemporaryDir dir;
    Connection sqlite(QDir(dir.path()).filePath(QStringLiteral("dados.db")));
    sqlite.exec(QStringLiteral("CREATE TABLE T (N INTEGER)"));
    ASSERT_TRUE(zz::heldOpenHere(QDir(dir.path()).filePath(QStringLiteral("dados.db"))));
    expectTheLowestFreeDescriptor(dir.path());
    expectTheCLibrarysOpenResults(dir.path());
}

// A SQLite the guard did not set up opens its files past it and records nothing: a database it
// opened is refused in words right after, where another caller's open and close would have
// dropped its locks unseen. One the guard holds opens as ever, on either backend.
TEST(OpenGuard, ADatabaseTheGuardDoesNotHoldIsRefused)
{
    zz::test::Installation inst;
    EXPECT_NE(inst.company(), nullptr);
    if (zz::test::usePostgres())
        return;
    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath(QStringLiteral("SOLTA.db"));
    {
        Connection make(file);
        make.exec(QStringLiteral("CREATE TABLE T (N INTEGER)"));
    }
    zz::AliasTarget target;
    target.alias = QStringLiteral("SOLTA");
    target.sqliteFile = file;
    EXPECT_NO_THROW(zz::Database::open(target, {}));
    // SQLite's own open again, as in a copy of SQLite the guard never reached.
    sqlite3_vfs *vfs = sqlite3_vfs_find("unix");
    ASSERT_NE(vfs, nullptr);
    const sqlite3_syscall_ptr guardOpen = vfs->xGetSystemCall(vfs, "open");
    ASSERT_EQ(vfs->xSetSystemCall(vfs, "open", nullptr), SQLITE_OK);
    QString refusal;
    try {
        zz::Database::open(target, {});
    } catch (const zz::Error &e) {
        refusal = e.message();
    }
    EXPECT_EQ(vfs->xSetSystemCall(vfs, "open", guardOpen), SQLITE_OK);
    EXPECT_EQ(refusal, QStringLiteral("A base de dados %1 foi aberta por um SQLite que o programa não protege "
                                      "(embutido num módulo ou no próprio programa): outro acesso ao ficheiro "
                                      "libertaria os bloqueios que a protegem. O programa não trabalha assim; peça "
                                      "ao suporte que verifique a instalação.")
                           .arg(file));
    EXPECT_FALSE(zz::heldOpenHere(file)) << "the refused connection is closed";
    EXPECT_NO_THROW(zz::Database::open(target, {}));
}

// When the guard could not set SQLite's calls at the start the program says why in Portuguese, in a
// message and on the standard error, and does not go on; this process's guard stands.
TEST(OpenGuard, AProgramWhoseSqliteCannotBeGuardedSaysSoAndStops)
{
    EXPECT_EQ(zz_guard_failure(), ZZ_GUARD_STANDS);
    const QString start = QStringLiteral("O programa não pode proteger os ficheiros das bases de dados: ");
    const QString end = QStringLiteral(". O programa não trabalha assim; peça ao suporte que verifique a instalação.");
    const std::vector<std::pair<int, QString>> failures{
        {ZZ_GUARD_NO_UNIX_VFS, QStringLiteral("o SQLite carregado não tem o acesso a ficheiros do Unix")},
        {ZZ_GUARD_NO_SYSTEM_CALLS, QStringLiteral("o SQLite carregado não deixa trocar as suas chamadas ao sistema")},
        {ZZ_GUARD_CALL_REFUSED, QStringLiteral("o SQLite carregado recusou as chamadas ao sistema do programa")},
    };
    for (const auto &[failure, why] : failures) {
        SCOPED_TRACE(failure);
        const QString text = start + why + end;
        EXPECT_EQ(zz::fileGuardFailure(failure), text);
        zz::MessageRecorder recorder;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(zz::fileGuardStands(failure));
        const QString err = QString::fromLocal8Bit(testing::internal::GetCapturedStderr());
        EXPECT_EQ(recorder.shown, QStringList{text});
        EXPECT_EQ(recorder.beeps, 1);
        EXPECT_TRUE(err.contains(text)) << err.toStdString();
    }
    zz::MessageRecorder recorder;
    EXPECT_TRUE(zz::fileGuardStands(ZZ_GUARD_STANDS));
    EXPECT_TRUE(zz::fileGuardStands());
    EXPECT_TRUE(zz::fileGuardFailure().isEmpty());
    EXPECT_TRUE(recorder.shown.isEmpty());
}

namespace {

// Whether another process finds a lock of this one on `path`: without /proc there is no
// /proc/locks to read. The child opens the file by the system call itself, past any guard.
bool lockSeenFromOutside(const QString &path)
{
    const QByteArray file = name(path);
    const pid_t child = ::fork();
    if (child == 0) {
        const int fd = int(::syscall(SYS_openat, AT_FDCWD, file.constData(), O_RDONLY));
        struct flock lock
        {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        const bool seen = fd >= 0 && ::fcntl(fd, F_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
        ::_exit(seen ? 0 : 1);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

// Run by WithoutProcAHeldFileIsStillNeverReleased, in a process where /proc is hidden: the guard
// cannot open the file it judged again through /proc/self/fd, so it opens the name, judges what
// it got, and keeps a held file's descriptor open rather than close it.
TEST(OpenGuardWithoutProc, DISABLED_RefusesAndKeepsTheLocks)
{
    ASSERT_FALSE(QFileInfo::exists(QStringLiteral("/proc/self/fd")));
    QTemporaryDir dir;
    const QString db = QDir(dir.path()).filePath(QStringLiteral("dados.db"));
    Connection sqlite(db);
    sqlite.exec(QStringLiteral("PRAGMA journal_mode = WAL"));
    sqlite.exec(QStringLiteral("CREATE TABLE T (N INTEGER)"));
    sqlite.exec(QStringLiteral("INSERT INTO T VALUES (1)"));
    const QString shm = db + QStringLiteral("-shm");
    ASSERT_TRUE(lockSeenFromOutside(shm));
    const QByteArray before = zz::test::fileStamp(db);
    for (const Attempt &a : attempts()) {
        SCOPED_TRACE(a.what);
        for (const QString &file : {db, shm}) {
            errno = 0;
            EXPECT_TRUE(a.refused(file, dir.path()));
        }
    }
    // Judged after opening: a held file switched in under a link is never closed again.
    const SwitchedLink opened = openASwitchedLink(db, 20000);
    EXPECT_EQ(opened.handedOver, 0);
    EXPECT_GT(opened.refused, 0);
    EXPECT_GT(opened.harmlessOpened, 0);
    EXPECT_EQ(zz::test::fileStamp(db), before);
    EXPECT_TRUE(lockSeenFromOutside(shm));
    EXPECT_TRUE(lockSeenFromOutside(db));
    // A plain file is still opened, truncated and created as asked.
    const QString plain = QDir(dir.path()).filePath(QStringLiteral("notas.txt"));
    writeFile(plain, "notas");
    const int fd = ::open(name(plain).constData(), O_WRONLY | O_TRUNC);
    EXPECT_GE(fd, 0);
    ::close(fd);
    EXPECT_EQ(QFileInfo(plain).size(), 0);
    FILE *created = std::fopen(name(QDir(dir.path()).filePath(QStringLiteral("novo.txt"))).constData(), "w");
    EXPECT_TRUE(created);
    if (created)
        std::fclose(created);
    EXPECT_EQ(sqlite.exec(QStringLiteral("SELECT N FROM T")).toInt(), 1);
    // The C library's results and descriptor numbers, as with /proc.
    expectTheLowestFreeDescriptor(dir.path(), false);
    expectTheCLibrarysOpenResults(dir.path());
}

// The same program with /proc hidden from it, in a mount namespace of its own.
TEST(OpenGuard, WithoutProcAHeldFileIsStillNeverReleased)
{
    QProcess probe;
    probe.start(QStringLiteral("unshare"), {QStringLiteral("-rm"), QStringLiteral("true")});
    if (!probe.waitForFinished(10000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
        GTEST_SKIP() << "no user namespaces here to hide /proc in";
    QProcess child;
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QStringLiteral("unshare"),
                {QStringLiteral("-rm"), QStringLiteral("sh"), QStringLiteral("-c"),
                 QStringLiteral("mount -t tmpfs none /proc && exec \"$0\" --gtest_also_run_disabled_tests "
                                "--gtest_filter=OpenGuardWithoutProc.DISABLED_RefusesAndKeepsTheLocks"),
                 QCoreApplication::applicationFilePath()});
    ASSERT_TRUE(child.waitForFinished(120000));
    const QString out = QString::fromLocal8Bit(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("[  PASSED  ] 1 test."))) << out.toStdString();
}
