/*
 * Runs the installer for real and checks what it leaves on disk, in the databases and in the
 * messages of its refusals. Some tests use the Installation fixture; those that need special
 * options, such as a group or a failing disk, fill an InstallOptions and call createInstallation
 * themselves. Where a test reads the general credentials, VELQUARISEN_ROOT must already point to
 * its installation, so a ScopedEnv comes before the read. A refusal is checked from two sides: the
 * error thrown, and the files, modes or folders found afterwards. Tests of sharing need the group
 * `users`, some of them root as well, and are skipped where these are missing.
 */
#include "install/Installer.h"
#include "data/Database.h"
#include "data/Letterhead.h"
#include "data/VersionUpgrade.h"
#include "platform/Aliases.h"
#include "platform/Credentials.h"
#include "platform/Error.h"
#include "platform/Messages.h"
#include "platform/PasswordHash.h"
#include "tests/support/TestEnv.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <functional>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using zz::test::Installation;

namespace {
QString readAll(const QString &path)
{
    // A file that cannot be opened reads as an empty string, so a missing file shows up as a
    // failed comparison with the expected text. Without the Text flag the line ends come through
    // as stored, which lets callers check for "\r\n".
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Every file under a folder with its size and time, to see that nothing changed.
QStringList snapshot(const QString &root)
{
    QStringList out;
    // Folders and hidden entries are listed too, but not the root itself: an empty root gives an
    // empty list, which is how a failed installation is seen to have left nothing behind.
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo fi(it.next());
        out << QStringLiteral("%1 %2 %3").arg(fi.filePath()).arg(fi.size()).arg(fi.lastModified().toMSecsSinceEpoch());
    }
    // The iterator promises no order, so two listings of the same tree can be compared only once
    // sorted.
    out.sort();
    return out;
}
} // namespace

TEST(Installer, DemoInstallationIsReadyForTheSessionStart)
{
    Installation inst(true, QStringLiteral("PC-CONTAB-01"));
    const QString root = inst.root();
    EXPECT_EQ(readAll(root + QStringLiteral("/Programas/Computador/Computador.txt")),
              QStringLiteral("PC-CONTAB-01\r\n"));
    EXPECT_EQ(readAll(root + QStringLiteral("/Programas/Computador/TipoComputador.txt")), QStringLiteral("S\r\n"));
    // Qt keeps one hexadecimal digit for each class of user, with the group in 0x0070 and the
    // others in 0x0007. A file of mode 0600 gives 0 under this mask; one of mode 0640 would give
    // 0x0040 and fail.
    EXPECT_EQ(QFile::permissions(zz::credentialsFilePath(root)) & 0x0077, 0);

    // The credentials library finds the file and the general database answers.
    zz::test::ScopedEnv env("VELQUARISEN_ROOT", root.toUtf8());
    const zz::AliasesFile aliases = inst.aliases();
    const zz::DbCredentials cred = zz::readGeneralCredentials(aliases.credentialsLibrary());
    auto general = zz::Database::open(aliases, zz::kGeneralAlias, cred.user, cred.password);

    QSqlQuery p = general->query(QStringLiteral("SELECT UTIL, EMPNRO, ANO, PASSWOR FROM PARAMUTIL "
                                                "WHERE APLICACAO = 'SALARIOS' AND COMP_NAME = ?"),
                                 {QStringLiteral("PC-CONTAB-01")});
    ASSERT_TRUE(p.next());
    EXPECT_EQ(p.value(0).toString(), QStringLiteral("DEMO"));
    EXPECT_EQ(p.value(1).toInt(), zz::kDemoCompany);
    EXPECT_EQ(p.value(2).toString().size(), 4);
    const QString typed = p.value(3).toString();

    QSqlQuery e = general->query(QStringLiteral("SELECT BDSALARIOS, BDCONTAB FROM EMPRESAS WHERE EMPNRO = ?"),
                                 {zz::kDemoCompany});
    ASSERT_TRUE(e.next());
    EXPECT_EQ(e.value(0).toString(), zz::kDemoCompanyAlias);
    EXPECT_TRUE(e.value(1).toString().isEmpty());
    EXPECT_FALSE(
        general->scalar(QStringLiteral("SELECT BDUSERNAME FROM UTILPASSWORD WHERE UTIL = 'DEMO' AND EMPRESA = 1"))
            .toString()
            .isEmpty());

    // The company database: the user's password is stored as a hash of the typed one.
    auto company = zz::Database::open(aliases, e.value(0).toString());
    const QString stored =
        company->scalar(QStringLiteral("SELECT PASSWOR FROM UTILIZADORES WHERE NRO = 'DEMO'")).toString();
    // Being different from the typed password would also be true of a wrong or damaged value, so
    // the next check has the stored text verified against what was typed.
    EXPECT_NE(stored, typed);
    EXPECT_TRUE(zz::verifyPassword(typed, stored));

    // Every command is allowed to the demo user, and every program is in the catalogue.
    const int programs = company->scalar(QStringLiteral("SELECT count(*) FROM APLICACAOMST")).toInt();
    EXPECT_GT(programs, 50);
    EXPECT_EQ(company
                  ->scalar(QStringLiteral("SELECT count(*) FROM APLICACAODET WHERE UTIL = 'DEMO' AND ACEDER = 'S' "
                                          "AND APLICACAO = 'LUMARVIA'"))
                  .toInt(),
              programs);
    EXPECT_EQ(company->scalar(QStringLiteral("SELECT count(*) FROM APLICACAOCAP")).toInt(), 10);
}

TEST(Installer, RefusesAnExistingInstallationAndChangesNothing)
{
    Installation inst;
    auto general = inst.general();
    general->exec(QStringLiteral("INSERT INTO EMPRESAS (EMPNRO, NOME) VALUES (5, 'Existente')"));
    // The connection is let go before the snapshot. SQLite may fold its journal into the database
    // and remove it when the last connection closes, and that would change sizes and times for a
    // reason that has nothing to do with the second installation.
    general.reset();
    const QStringList before = snapshot(inst.root());

    zz::InstallOptions again = inst.options();
    try {
        zz::createInstallation(again);
        ADD_FAILURE() << "second installation accepted";
    } catch (const zz::Error &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("nada foi alterado"))) << e.what();
    }
    // Compared before the general database is opened again on the next line, since opening it may
    // itself touch the files.
    EXPECT_EQ(snapshot(inst.root()), before);
    EXPECT_EQ(inst.general()->scalar(QStringLiteral("SELECT NOME FROM EMPRESAS WHERE EMPNRO = 5")).toString(),
              QStringLiteral("Existente"));

    if (zz::test::usePostgres()) {
        // A fresh folder over a database that already holds the schemas is refused too.
        QTemporaryDir other;
        // The copied options still name the same PostgreSQL database and only the root is new, so
        // the refusal can come only from what the database holds. The new root must not appear
        // even for a moment that outlasts the call.
        zz::InstallOptions o = inst.options();
        o.root = other.path() + QStringLiteral("/nova");
        EXPECT_THROW(zz::createInstallation(o), zz::Error);
        EXPECT_FALSE(QFileInfo::exists(o.root));
    }
}

TEST(Installer, PlainInstallationHasNoCompany)
{
    Installation inst(false);
    EXPECT_FALSE(inst.aliases().contains(zz::kDemoCompanyAlias));
    EXPECT_EQ(inst.general()->scalar(QStringLiteral("SELECT count(*) FROM EMPRESAS")).toInt(), 0);
    // Having no company does not mean having no tables: the general database is set up all the
    // same, with only its list of companies empty.
    EXPECT_TRUE(inst.standard()->dialect().tableExists(*inst.general(), QStringLiteral("ACTUAL_VERSAO")));
}

namespace {
// Every folder and file under `root` (itself included, `skip` and what it holds left out)
// whose mode is not the one expected.
QStringList wrongModes(const QString &root, mode_t folderMode, mode_t fileMode, gid_t group = gid_t(-1),
                       const QString &skip = QString())
{
    QStringList wrong;
    // The root goes in before the skip test is applied. A caller can therefore pass the root as
    // its own `skip` to check that one folder and nothing below it.
    QStringList paths{root};
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        // The slash keeps the match to whole names: skipping ".../EMail" leaves out ".../EMail/x"
        // but still checks a neighbour called ".../EMail2".
        if (skip.isEmpty() || (p != skip && !p.startsWith(skip + QLatin1Char('/'))))
            paths << p;
    }
    for (const QString &p : paths) {
        struct stat st
        {};
        // A file can vanish between the listing and this call, as a journal does when its
        // connection closes. It is reported rather than passed over, so the list returned is empty
        // only when every path was really checked.
        if (::stat(QFile::encodeName(p).constData(), &st) != 0) {
            wrong << p + QStringLiteral(" (gone)");
            continue;
        }
        const mode_t want = S_ISDIR(st.st_mode) ? folderMode : fileMode;
        // The mask 07777 takes in the setuid, setgid and sticky bits besides the nine permissions,
        // so 0770 does not pass for 02770. A group of -1 means that the group is not compared. The
        // mode is printed as four octal digits, for example "0644".
        if ((st.st_mode & 07777) != want || (group != gid_t(-1) && st.st_gid != group))
            wrong
                << QStringLiteral("%1 %2 gid %3").arg(p).arg(st.st_mode & 07777, 4, 8, QLatin1Char('0')).arg(st.st_gid);
    }
    return wrong;
}

// The umask belongs to the whole process, and umask() returns the former value as it sets the new
// one. The constructor keeps that value and the destructor puts it back, so later tests do not
// inherit the change even when this one stops early.
class ScopedUmask
{
public:
    explicit ScopedUmask(mode_t m) : m_old(::umask(m)) {}
    ~ScopedUmask() { ::umask(m_old); }

private:
    mode_t m_old;
};

// An installation shared with the group `users`, as `zz-install --group users` makes it.
struct SharedInstallation
{
    // Members are destroyed in reverse order: the temporary database goes first and the folder
    // last. The options stay valid for as long as a test holds a reference to them.
    QTemporaryDir dir;
    zz::InstallOptions o;
    std::unique_ptr<zz::test::TempPgDatabase> pg;

    SharedInstallation()
    {
        o.root = dir.filePath(QStringLiteral("Partilhada"));
        o.group = QStringLiteral("users");
        o.credentialsLibrary = QStringLiteral(ZZ_CREDENTIALS_LIBRARY);
        if (zz::test::usePostgres()) {
            pg = std::make_unique<zz::test::TempPgDatabase>();
            o.postgres = pg->options();
        }
        zz::createInstallation(o);
    }
};
} // namespace

TEST(Installer, DataFilesArePrivateWhateverTheUmask)
{
    // With a umask of 0 nothing is masked out of the modes asked for. A file created with the
    // usual 0666 would keep all of it and be listed as wrong, so 0600 here can come only from the
    // code that makes the files.
    ScopedUmask open(0);
    {
        Installation inst;
        // The program's own connections add the journal files: they follow the database.
        auto company = inst.company();
        // A write is needed for SQLite to create its "-wal" file. The connection stays open during
        // the mode check below, because closing the last one would normally remove that file and
        // leave nothing to check.
        company->exec(QStringLiteral("UPDATE UTILIZADORES SET LOGGERAL = 'N'"));
        if (!zz::test::usePostgres()) {
            EXPECT_TRUE(QFileInfo::exists(inst.root() + QStringLiteral("/Dados/") + zz::kDemoCompanyAlias
                                          + QStringLiteral(".db-wal")));
        }
        EXPECT_EQ(wrongModes(inst.root(), 0700, 0600), QStringList());
    }

    // A site that shares the installation with one group.
    const struct group *users = ::getgrnam("users");
    if (!users)
        GTEST_SKIP() << "no group 'users' on this machine";
    SharedInstallation shared;
    QTemporaryDir &dir = shared.dir;
    const zz::InstallOptions &o = shared.o;
    // The programs' folder (aliases, settings, credentials) is the owner's alone to change;
    // its mail folder is written by every clerk.
    const QString programs = o.root + QStringLiteral("/Programas");
    // The root with the sticky bit: a member may not rename what he does not own.
    EXPECT_EQ(wrongModes(o.root, 03770, 0660, users->gr_gid, o.root), QStringList());
    // The leading 2 is the setgid bit: what is created in such a folder takes the folder's group
    // and not the main group of the clerk who creates it, so the others can go on using it.
    EXPECT_EQ(wrongModes(o.root + QStringLiteral("/Dados"), 02770, 0660, users->gr_gid), QStringList());
    // The group may enter and read here but not write. EMail is left out because its modes differ,
    // and the next line checks it on its own.
    EXPECT_EQ(wrongModes(programs, 02750, 0640, users->gr_gid, programs + QStringLiteral("/EMail")), QStringList());
    EXPECT_EQ(wrongModes(programs + QStringLiteral("/EMail"), 02770, 0660, users->gr_gid), QStringList());
    // The group may read the credentials; the library still hands them over.
    zz::test::ScopedEnv env("VELQUARISEN_ROOT", o.root.toUtf8());
    EXPECT_NO_THROW(zz::readGeneralCredentials(QStringLiteral(ZZ_CREDENTIALS_LIBRARY)));

    // Only the root and the group change from the options that worked. The unknown group has to be
    // noticed before the root is made, as the last check of this test requires.
    zz::InstallOptions unknown = o;
    unknown.root = dir.filePath(QStringLiteral("Outra"));
    unknown.group = QStringLiteral("grupo-que-nao-existe");
    EXPECT_THROW(zz::createInstallation(unknown), zz::Error);
    EXPECT_FALSE(QFileInfo::exists(unknown.root));
}

TEST(Installer, AMemberOfTheGroupCannotPutHisOwnProgramsFolderInPlace)
{
    const struct group *users = ::getgrnam("users");
    if (!users)
        GTEST_SKIP() << "no group 'users' on this machine";
    if (::geteuid() != 0)
        GTEST_SKIP() << "acting as another user needs root";
    QTemporaryDir dir;
    // QTemporaryDir makes its folder with mode 0700. Without this the clerk could not reach the
    // installation at all, and his failure would say nothing about the root's own mode.
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    zz::InstallOptions o;
    o.root = dir.filePath(QStringLiteral("Partilhada"));
    o.group = QStringLiteral("users");
    std::unique_ptr<zz::test::TempPgDatabase> pg;
    if (zz::test::usePostgres()) {
        pg = std::make_unique<zz::test::TempPgDatabase>();
        o.postgres = pg->options();
    }
    zz::createInstallation(o);
    // The paths are encoded before the fork, so that the child has only system calls left to make.
    const QByteArray programs = QFile::encodeName(o.root + QStringLiteral("/Programas"));
    const QByteArray away = QFile::encodeName(o.root + QStringLiteral("/Programas.velho"));
    const QByteArray own = QFile::encodeName(o.root + QStringLiteral("/Meus"));

    // A clerk of the group: he may add his own files at the root, not move the owner's.
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        const gid_t group = users->gr_gid;
        // The order matters: the groups and the gid are set while the process is still root,
        // because after setuid it may no longer change them.
        if (::setgroups(1, &group) != 0 || ::setgid(group) != 0 || ::setuid(4343) != 0)
            ::_exit(10);
        // Making a folder of his own proves that the clerk can write to the root. The refused
        // rename that follows is then due to the sticky bit and not to a lack of write permission.
        // The child leaves by _exit, so it runs none of the parent's cleanup.
        if (::mkdir(own.constData(), 0700) != 0)
            ::_exit(11);
        if (::rename(programs.constData(), away.constData()) == 0)
            ::_exit(12);
        ::_exit(errno == EPERM || errno == EACCES ? 0 : 13);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "10: no such clerk, 11: no folder of his own, 12: Programas/ moved";
    EXPECT_TRUE(QFileInfo(QFile::decodeName(programs)).isDir());
}

// An installation shared by an earlier installer keeps a root the group may write to without
// the sticky bit (2770): its owner's program sets the bit at start, anyone else's refuses to
// start and names the command that mends it, and that command does.
TEST(Installer, AnOlderSharedRootIsMendedByItsOwnerOrTheCommand)
{
    const struct group *users = ::getgrnam("users");
    if (!users)
        GTEST_SKIP() << "no group 'users' on this machine";
    SharedInstallation shared;
    QTemporaryDir &dir = shared.dir;
    const zz::InstallOptions &o = shared.o;
    const QByteArray root = QFile::encodeName(o.root);
    const auto mode = [&] {
        struct stat st
        {};
        // An ASSERT returns without a value and so cannot stand in a lambda that returns the mode.
        // The mode is read from the disk at each call, never remembered.
        EXPECT_EQ(::stat(root.constData(), &st), 0);
        return st.st_mode & 07777;
    };
    const auto asTheOldInstallerMadeIt = [&] { ASSERT_EQ(::chmod(root.constData(), 02770), 0); };
    zz::test::ScopedEnv env("VELQUARISEN_ROOT", o.root.toUtf8());

    // The owner's program starts and mends it.
    asTheOldInstallerMadeIt();
    EXPECT_NO_THROW(zz::readGeneralCredentials(o.credentialsLibrary));
    // 02770 with the sticky bit 01000 added is 03770; the other bits must stay as they were.
    EXPECT_EQ(mode(), 03770u);

    // Anyone else's program refuses to start, naming the command; nothing is changed.
    const QString command = QStringLiteral("zz-install --fix-permissions --root %1").arg(o.root);
    // Only root can give the folder to another user. Elsewhere this part is left out and the
    // checks of the owner's command below still run.
    if (::geteuid() == 0) {
        asTheOldInstallerMadeIt();
        // With 4242 as owner the running process is no longer the owner, even though it is root.
        // Starting the program must be refused here all the same, while the explicit command, run
        // by the same process, is accepted.
        ASSERT_EQ(::chown(root.constData(), 4242, gid_t(-1)), 0);
        try {
            zz::readGeneralCredentials(o.credentialsLibrary);
            ADD_FAILURE() << "started";
        } catch (const zz::Error &e) {
            EXPECT_TRUE(e.message().contains(command)) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QStringLiteral("2770"))) << e.message().toStdString();
        }
        EXPECT_EQ(mode(), 02770u);
        // The command, run by the system's administrator for the owner.
        EXPECT_TRUE(zz::fixInstallationPermissions(o.root).contains(QStringLiteral("corrigida")));
        EXPECT_EQ(mode(), 03770u);
        // The folder goes back to the running user, since the next part is about the command run
        // by the owner.
        ASSERT_EQ(::chown(root.constData(), ::geteuid(), gid_t(-1)), 0);
    }

    // The command by the owner; again, it has nothing to do.
    asTheOldInstallerMadeIt();
    // The first call finds 2770 and reports a correction; the second finds 3770 and reports that
    // there was nothing to do. Both must end with the same mode.
    EXPECT_TRUE(zz::fixInstallationPermissions(o.root).contains(QStringLiteral("corrigida")));
    EXPECT_EQ(mode(), 03770u);
    EXPECT_TRUE(zz::fixInstallationPermissions(o.root).contains(QStringLiteral("já estava protegida")));
    EXPECT_EQ(mode(), 03770u);

    // A folder without an installation is left alone.
    const QString empty = dir.filePath(QStringLiteral("Vazia"));
    ASSERT_TRUE(QDir().mkpath(empty));
    // The folder gets the very mode that is mended in an installation, so the refusal must come
    // from what the folder lacks. The write permission of the group, checked last, shows that it
    // was not touched.
    ASSERT_EQ(::chmod(QFile::encodeName(empty).constData(), 02770), 0);
    EXPECT_THROW(zz::fixInstallationPermissions(empty), zz::Error);
    EXPECT_EQ(QFileInfo(empty).permissions() & QFileDevice::WriteGroup, QFileDevice::WriteGroup);
}

// Before the mend a member of the group could already have put his own programs folder, aliases
// or credentials in place. Neither the owner's program nor the command uses or mends such an
// installation, whatever the root's mode: both name what the member owns and leave it all as it
// was. The command run by the member himself says why once.
TEST(Installer, ARootWhoseProgramsAMemberReplacedIsNeitherUsedNorMended)
{
    const struct group *users = ::getgrnam("users");
    if (!users)
        GTEST_SKIP() << "no group 'users' on this machine";
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving files to another user needs root";
    constexpr uid_t kMember = 4343;
    SharedInstallation shared;
    const zz::InstallOptions &o = shared.o;
    // Opens the way for the command that runs as the member at the end of the test, since the
    // temporary folder starts out closed to other users.
    ASSERT_EQ(::chmod(QFile::encodeName(shared.dir.path()).constData(), 0755), 0);
    const QByteArray root = QFile::encodeName(o.root);
    const auto mode = [&] {
        struct stat st
        {};
        EXPECT_EQ(::stat(root.constData(), &st), 0);
        return st.st_mode & 07777;
    };
    const auto give = [](const QString &path, uid_t owner) {
        // lchown changes the owner of a link itself, where chown would change the file it points
        // to. The case with the link depends on this.
        ASSERT_EQ(::lchown(QFile::encodeName(path).constData(), owner, gid_t(-1)), 0) << path.toStdString();
    };
    zz::test::ScopedEnv env("VELQUARISEN_ROOT", o.root.toUtf8());
    const QString programs = o.root + QStringLiteral("/Programas");
    const QString aliases = zz::AliasesFile::defaultPath(o.root);
    const QString credentials = zz::credentialsFilePath(o.root);
    const QString credentialsFolder = QFileInfo(credentials).path();

    // His own Programas/ in place of the owner's, with copies of what the start reads.
    const auto swapPrograms = [&] {
        // The owner's folder is moved aside first, then mkpath makes both Programas and the
        // credentials folder. The two files are true copies, so their contents are valid and only
        // their owner can be the reason for a refusal.
        ASSERT_TRUE(QDir().rename(programs, programs + QStringLiteral(".dono")));
        ASSERT_TRUE(QDir().mkpath(credentialsFolder));
        ASSERT_TRUE(QFile::copy(programs + QStringLiteral(".dono/Aliases.ini"), aliases));
        ASSERT_TRUE(QFile::copy(programs + QStringLiteral(".dono/Credenciais/BdGeral.cred"), credentials));
        for (const QString &p : {programs, credentialsFolder, aliases, credentials})
            give(p, kMember);
    };
    const auto restorePrograms = [&] {
        // The member's folder must be gone before the rename, which does not replace a folder that
        // has contents.
        ASSERT_TRUE(QDir(programs).removeRecursively());
        ASSERT_TRUE(QDir().rename(programs + QStringLiteral(".dono"), programs));
    };
    const struct
    {
        const char *what;
        QString named;
        std::function<void()> put, undo;
    } cases[] = {
        {"his Programas/", programs, swapPrograms, restorePrograms},
        {"his aliases file", aliases, [&] { give(aliases, kMember); }, [&] { give(aliases, 0); }},
        {"his credentials folder", credentialsFolder, [&] { give(credentialsFolder, kMember); },
         [&] { give(credentialsFolder, 0); }},
        {"his credentials file", credentials, [&] { give(credentials, kMember); }, [&] { give(credentials, 0); }},
        {"a link of his to the owner's file", credentials,
         [&] {
             // The link's target is relative and so is looked up in the link's own folder, where
             // it finds the owner's file under its new name. Following the link would show the
             // right contents and the right owner; only the link belongs to the member.
             ASSERT_TRUE(QFile::rename(credentials, credentials + QStringLiteral(".dono")));
             ASSERT_EQ(::symlink("BdGeral.cred.dono", QFile::encodeName(credentials).constData()), 0);
             give(credentials, kMember);
         },
         [&] {
             ASSERT_TRUE(QFile::remove(credentials));
             ASSERT_TRUE(QFile::rename(credentials + QStringLiteral(".dono"), credentials));
         }},
    };
    for (const auto &c : cases) {
        // Each of the five cases runs with both modes, ten runs in all. `put` and `undo` are
        // paired within the run, so that each one starts from the owner's intact files.
        for (const mode_t rootMode : {02770u, 03770u}) {
            SCOPED_TRACE(testing::Message() << c.what << ", root " << std::oct << rootMode);
            ASSERT_EQ(::chmod(root.constData(), rootMode), 0);
            c.put();
            const auto expectNamed = [&](const zz::Error &e) {
                EXPECT_TRUE(e.message().contains(c.named + QStringLiteral(" pertence ao utilizador 4343")))
                    << e.message().toStdString();
            };
            try {
                zz::readGeneralCredentials(o.credentialsLibrary);
                ADD_FAILURE() << "started";
            } catch (const zz::Error &e) {
                expectNamed(e);
            }
            EXPECT_EQ(mode(), rootMode);
            try {
                // The failure is recorded only if the call returns, and it then shows the text
                // returned. When the call throws, as expected, nothing is recorded and control
                // passes to the catch.
                ADD_FAILURE() << zz::fixInstallationPermissions(o.root).toStdString();
            } catch (const zz::Error &e) {
                expectNamed(e);
            }
            EXPECT_EQ(mode(), rootMode);
            c.undo();
        }
    }
    // The command run by a member: its refusal, once.
    ASSERT_EQ(::chmod(root.constData(), 02770), 0);
    QProcess command;
    const gid_t group = users->gr_gid;
    // This runs in the child process before the program is loaded, with the groups set before the
    // user id for lack of rights afterwards. Exit code 10 marks a failure to become the member and
    // is told apart from the command's own refusal, which is 1.
    command.setChildProcessModifier([group] {
        if (::setgroups(1, &group) != 0 || ::setgid(group) != 0 || ::setuid(kMember) != 0)
            ::_exit(10);
    });
    command.start(QStringLiteral(ZZ_INSTALL_PROGRAM), {zz::kFixPermissionsOption, QStringLiteral("--root"), o.root});
    ASSERT_TRUE(command.waitForFinished(60000));
    ASSERT_NE(command.exitCode(), 10) << "no such member";
    EXPECT_EQ(command.exitCode(), 1);
    const QString out = QString::fromLocal8Bit(command.readAllStandardOutput());
    const QString err = QString::fromLocal8Bit(command.readAllStandardError());
    EXPECT_EQ(out, QString());
    EXPECT_EQ(err.count(QStringLiteral("zz-install --fix-permissions --root %1").arg(o.root)), 1) << err.toStdString();
    EXPECT_EQ(mode(), 02770u);
}

TEST(Installer, AFailedInstallationUndoesItselfAndCanRunAgain)
{
    QTemporaryDir dir;
    std::unique_ptr<zz::test::TempPgDatabase> pg;
    zz::InstallOptions o;
    o.root = dir.filePath(QStringLiteral("Velquarisen"));
    o.demo = true;
    o.credentialsLibrary = QStringLiteral(ZZ_CREDENTIALS_LIBRARY);
    if (zz::test::usePostgres()) {
        pg = std::make_unique<zz::test::TempPgDatabase>();
        o.postgres = pg->options();
    }
    // `o` is captured by reference, so the lambda installs with whatever the options hold at the
    // time of the call. The role case below relies on this when it swaps them.
    const auto expectUndone = [&](const char *what, const QString &cause) {
        try {
            zz::createInstallation(o);
            ADD_FAILURE() << what << ": installed";
        } catch (const zz::Error &e) {
            EXPECT_TRUE(e.message().contains(cause)) << what << ": " << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QStringLiteral("removido"))) << e.message().toStdString();
        }
        EXPECT_FALSE(QFileInfo::exists(o.root)) << what;
        // Looks at the parent folder as well as the root, to catch anything left beside it. The
        // temporary folder must therefore be empty before each use of this lambda.
        EXPECT_EQ(snapshot(dir.path()), QStringList()) << what;
    };

    // A disk that fills up while the databases are written (the files may grow no
    // further than a few pages). On PostgreSQL only the local files are written.
    if (!zz::test::usePostgres()) {
        struct rlimit old
        {};
        ::getrlimit(RLIMIT_FSIZE, &old);
        // By default SIGXFSZ ends the process when a file passes the limit. Once ignored, the
        // write fails with an error instead, which the installer can report and recover from.
        const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = old;
        // 40 * 1024 is 40960 bytes. Only the soft limit is lowered, so the old one can be set
        // again without special rights.
        small.rlim_cur = 40 * 1024;
        ::setrlimit(RLIMIT_FSIZE, &small);
        expectUndone("full disk", QStringLiteral("O disco da base de dados"));
        ::setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldSignal);
    }

    // A root that cannot be made: a file stands where a folder must go.
    {
        // expectUndone does not fit this case, since the blocking file itself would appear in its
        // listing. The file is removed at the end so that the folder is empty again for the next
        // case.
        const QString blocker = dir.filePath(QStringLiteral("ficheiro"));
        QFile f(blocker);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.close();
        zz::InstallOptions under = o;
        under.root = blocker + QStringLiteral("/Velquarisen");
        try {
            zz::createInstallation(under);
            ADD_FAILURE() << "installed under a file";
        } catch (const zz::Error &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("Não foi possível criar a pasta")))
                << e.message().toStdString();
        }
        QFile::remove(blocker);
    }

    // A role that may not create schemas in the database.
    QString role;
    if (pg) {
        // Roles belong to the whole server and not to one database, so the process number keeps
        // two simultaneous runs apart. The DROP below clears a role left by an interrupted run
        // that had the same number.
        role = QStringLiteral("zzt_sem_criar_%1").arg(QCoreApplication::applicationPid());
        zz::AliasTarget admin;
        admin.alias = QStringLiteral("ADMIN");
        admin.backend = zz::AliasTarget::Backend::Postgres;
        for (const QString &item : pg->options().split(QLatin1Char(';'))) {
            // Each item is "key=value" and is cut at its first equals sign: in "user=demo" that is
            // position 4, giving "user" and "demo".
            const qsizetype eq = item.indexOf(QLatin1Char('='));
            admin.pg.insert(item.left(eq), item.mid(eq + 1));
        }
        admin.schema = QStringLiteral("public");
        auto server = zz::Database::open(admin, {});
        server->exec(QStringLiteral("DROP ROLE IF EXISTS %1").arg(role));
        server->exec(QStringLiteral("CREATE ROLE %1 LOGIN").arg(role));
        zz::InstallOptions asRole = o;
        asRole.postgres =
            pg->options().replace(QRegularExpression(QStringLiteral("user=[^;]*")), QStringLiteral("user=") + role);
        asRole.dbUser = role;
        // After the swap `o` holds the role's options, and expectUndone sees them. The second swap
        // puts the first ones back; the root is the same in both.
        std::swap(o, asRole);
        expectUndone("role without CREATE", QStringLiteral("não permite esta operação"));
        // Once allowed, the same installation goes through.
        server->exec(QStringLiteral("GRANT CREATE ON DATABASE %1 TO %2").arg(pg->name(), role));
        // The same root and the same database are used again, so anything the failed attempt had
        // left in either would make this one fail.
        EXPECT_NO_THROW(zz::createInstallation(o));
        std::swap(o, asRole);
        // Closed before the temporary database is dropped further down, because PostgreSQL does
        // not normally drop a database that still has connections.
        server.reset();
    } else {
        EXPECT_NO_THROW(zz::createInstallation(o));
    }
    EXPECT_TRUE(QFileInfo::exists(o.root + QStringLiteral("/Programas/Aliases.ini")));
    if (pg) {
        pg.reset(); // the database and what the role owns in it go first
        // The test's database is gone by now, so the connection goes to "postgres". A role can be
        // dropped only once it owns nothing and holds no rights anywhere, hence its place at the
        // very end.
        zz::AliasTarget admin;
        admin.alias = QStringLiteral("ADMIN");
        admin.backend = zz::AliasTarget::Backend::Postgres;
        const QString host = qEnvironmentVariable("ZZ_PG_HOST");
        admin.pg.insert(QStringLiteral("host"), host);
        admin.pg.insert(QStringLiteral("dbname"), QStringLiteral("postgres"));
        if (!qEnvironmentVariableIsEmpty("ZZ_PG_PORT"))
            admin.pg.insert(QStringLiteral("port"), qEnvironmentVariable("ZZ_PG_PORT"));
        if (!qEnvironmentVariableIsEmpty("ZZ_PG_USER"))
            admin.pg.insert(QStringLiteral("user"), qEnvironmentVariable("ZZ_PG_USER"));
        admin.schema = QStringLiteral("public");
        zz::Database::open(admin, {})->exec(QStringLiteral("DROP ROLE IF EXISTS %1").arg(role));
    }
}

TEST(Installer, DemoDataGivesTheYearsParametersAndTheTransactionsTheyName)
{
    Installation inst(true, QStringLiteral("PC-TESTE"), true);
    zz::test::ScopedEnv env("VELQUARISEN_ROOT", inst.root().toUtf8());
    auto general = inst.general();
    auto standard = inst.standard();
    auto company = inst.company();
    {
        // The installer raised the demo with its rows to the program's version.
        zz::MessageRecorder messages;
        // The standard database is checked before the company's. Both must already be up to date,
        // and the recorder keeps the messages shown so that a failure can print them.
        zz::VersionUpgrade up(*general, *standard, *company, zz::kDemoCompany, QDateTime::currentDateTime());
        QString v = up.testActualVersaoSta();
        ASSERT_EQ(up.actualizaVersaoStandard(v), zz::UpgradeResult::UpToDate)
            << messages.shown.join(u'|').toStdString();
        v = up.testActualVersao();
        ASSERT_EQ(up.actualizaVersaoEmpresa(v), zz::UpgradeResult::UpToDate) << messages.shown.join(u'|').toStdString();
    }
    const QString year = QString::number(QDate::currentDate().year());
    QSqlQuery p = company->query(QStringLiteral("SELECT MODRECIBO, ULTMES, VENCBASE, SUBALIM, SUBFERIAS, SUBNATAL, "
                                                "DIASUTEIS1, DIASUTEIS2 FROM PARGER WHERE ANO = ? AND REGISTO = 1"),
                                 {year});
    ASSERT_TRUE(p.next());
    EXPECT_EQ(p.value(0).toString(), QStringLiteral("1"));
    EXPECT_EQ(p.value(1).toInt(), QDate::currentDate().month());
    // Columns 6 and 7 are DIASUTEIS1 and DIASUTEIS2. January has 21 to 23 weekdays and February 20
    // or 21, so these bounds hold in any year and leave room for a holiday or so.
    for (int i = 6; i <= 7; ++i) {
        EXPECT_GE(p.value(i).toInt(), 19);
        EXPECT_LE(p.value(i).toInt(), 23);
    }
    // Each transaction the parameters name is there, with the family its role needs.
    const QStringList families{QStringLiteral("VB"), QStringLiteral("SA"), QStringLiteral("SF"), QStringLiteral("SN")};
    // The families follow the order of columns 2 to 5 in the query above: with i = 1, column 3 is
    // SUBALIM and its transaction must be of family "SA".
    for (int i = 0; i < families.size(); ++i) {
        QSqlQuery t = standard->query(QStringLiteral("SELECT AGRUPATRANS, TIPO, PROCNATAL FROM TRANS WHERE CODIGO = ?"),
                                      {p.value(2 + i)});
        ASSERT_TRUE(t.next()) << i;
        EXPECT_EQ(t.value(0).toString(), families.at(i));
        EXPECT_EQ(t.value(1).toString(), QStringLiteral("A"));
        EXPECT_EQ(t.value(2).toString(), QStringLiteral("N"));
    }
    const std::vector<zz::LetterheadLine> head = zz::readLetterhead(*company, year);
    // The size is asserted and not merely expected, since front() on an empty vector is undefined.
    ASSERT_EQ(head.size(), 8u);
    EXPECT_EQ(head.front().text, QStringLiteral("Empresa de Demonstração, Lda"));
    EXPECT_TRUE(head.front().font.bold);
    EXPECT_EQ(company->scalar(QStringLiteral("SELECT NOME FROM EMPRESAQP WHERE REGISTO = 1")).toString(),
              QStringLiteral("Empresa de Demonstração, Lda"));
}
