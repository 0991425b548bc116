/*
 * Checks how database credentials get from an owner-only file, through a loadable library, to the
 * caller, and what stops them on the way. The credentials tests point VELQUARISEN_ROOT at a
 * temporary directory, usually write a credentials file there, and then load the built library or
 * a copy whose modes and owners they change. Refusals arrive as zz::Error, which a helper turns
 * into text so that expected messages can be compared. A last test covers password hashing on its
 * own, without the library or the file.
 */
#include "platform/Credentials.h"
#include "platform/Error.h"
#include "platform/PasswordHash.h"
#include "tests/support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {
QString lib() { return QStringLiteral(ZZ_CREDENTIALS_LIBRARY); }

// Returns the message of the zz::Error thrown while reading, or an empty string when the read
// succeeds. Tests therefore compare with QString() to assert that a library loaded. Exceptions of
// other types are not caught and fail the test.
QString errorOf(const QString &library)
{
    try {
        zz::readGeneralCredentials(library);
    } catch (const zz::Error &e) {
        return e.message();
    }
    return QString();
}
} // namespace

TEST(Credentials, LibraryHandsOverTheOwnerOnlyFile)
{
    QTemporaryDir dir;
    zz::test::ScopedEnv env("VELQUARISEN_ROOT", dir.path().toUtf8());
    // The password holds spaces and a non-ASCII letter, so the comparison below also covers their
    // way through the file and the library unchanged.
    zz::writeCredentialsFile(dir.path(), QStringLiteral("sa_geral"), QStringLiteral("s3gr3d0 com espaço"));
    // In QFile's permission flags the two low hex digits are group and others, so 0x0077 masks all
    // six of their bits.
    EXPECT_EQ(QFile::permissions(zz::credentialsFilePath(dir.path())) & 0x0077, 0);

    const zz::DbCredentials c = zz::readGeneralCredentials(lib());
    EXPECT_EQ(c.user, QStringLiteral("sa_geral"));
    EXPECT_EQ(c.password, QStringLiteral("s3gr3d0 com espaço"));
}

TEST(Credentials, FileReadableByOthersIsRefusedWithoutShowingTheSecret)
{
    QTemporaryDir dir;
    zz::test::ScopedEnv env("VELQUARISEN_ROOT", dir.path().toUtf8());
    zz::writeCredentialsFile(dir.path(), QStringLiteral("sa_geral"), QStringLiteral("segredo"));
    const QString path = zz::credentialsFilePath(dir.path());
    // Modes 0644 and 0440: reading by the group alone is enough for a refusal, even where nobody
    // may write.
    for (auto perms : {QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther,
                       QFile::ReadOwner | QFile::ReadGroup}) {
        ASSERT_TRUE(QFile::setPermissions(path, perms));
        const QString err = errorOf(lib());
        EXPECT_TRUE(err.contains(QStringLiteral("0600"))) << err.toStdString();
        // The message must name the mode wanted without quoting what the file holds.
        EXPECT_FALSE(err.contains(QStringLiteral("segredo")));
    }
}

TEST(Credentials, MissingFileAndMissingLibraryAreReported)
{
    QTemporaryDir dir;
    zz::test::ScopedEnv env("VELQUARISEN_ROOT", dir.path().toUtf8());
    EXPECT_TRUE(errorOf(lib()).startsWith(QStringLiteral("Ficheiro de credenciais inexistente")));
    EXPECT_TRUE(errorOf(dir.filePath(QStringLiteral("libnada.so")))
                    .startsWith(QStringLiteral("Biblioteca de credenciais inexistente")));
    // An empty path must also give an error, whose wording is left open here.
    EXPECT_FALSE(errorOf(QString()).isEmpty());

    // A file that is not a library at all.
    QFile junk(dir.filePath(QStringLiteral("libjunk.so")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a library");
    junk.close();
    EXPECT_TRUE(errorOf(junk.fileName()).startsWith(QStringLiteral("Não foi possível carregar")));
}

TEST(Credentials, ALibraryOthersMayChangeIsNotLoaded)
{
    QTemporaryDir dir;
    zz::test::ScopedEnv env("VELQUARISEN_ROOT", dir.path().toUtf8());
    // With valid credentials in place, the modes of the library and its folder alone decide
    // whether a case loads.
    zz::writeCredentialsFile(dir.path(), QStringLiteral("sa_geral"), QStringLiteral("segredo"));
    const QString folder = dir.filePath(QStringLiteral("lib"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString copy = folder + QStringLiteral("/libvelquarisen.so");
    // A copy is used because the cases change its mode, which must not touch the built library.
    ASSERT_TRUE(QFile::copy(lib(), copy));
    const QString link = dir.filePath(QStringLiteral("libligada.so"));
    ASSERT_TRUE(QFile::link(copy, link));
    // Modes of the library and of its folder.
    const struct
    {
        mode_t file, folder;
        // Write permission for the group or others on either the file or its folder prevents
        // loading. For the library's own folder the sticky bit does not help: 01777 is refused.
        bool loads;
    } cases[] = {{0755, 0755, true},  {0700, 0700, true},  {0775, 0755, false},
                 {0757, 0755, false}, {0755, 0775, false}, {0755, 01777, false}};
    for (const auto &c : cases) {
        // Modes are shown in octal, so a failing case reads "775 755".
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.file, 0, 8).arg(c.folder, 0, 8).toStdString());
        // chmod sets the exact mode whatever the umask was when the copy and the folder were made.
        ASSERT_EQ(::chmod(QFile::encodeName(copy).constData(), c.file), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), c.folder), 0);
        // Through a link too: what counts is the file loaded and its own folder.
        for (const QString &path : {copy, link}) {
            const QString err = errorOf(path);
            if (c.loads)
                EXPECT_EQ(err, QString());
            else
                EXPECT_TRUE(err.contains(QStringLiteral("não foi carregada"))) << err.toStdString();
        }
    }
}

TEST(Credentials, OnlyALibraryOfTheInstallationsOwnerOrRootLoads)
{
    // Only a privileged process may chown to other users, so without root the test is skipped
    // rather than failed.
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving files to other users needs root";
    QTemporaryDir dir;
    zz::test::ScopedEnv env("VELQUARISEN_ROOT", dir.path().toUtf8());
    zz::writeCredentialsFile(dir.path(), QStringLiteral("sa_geral"), QStringLiteral("segredo"));
    const QString above = dir.filePath(QStringLiteral("partilhada"));
    const QString folder = above + QStringLiteral("/lib");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString copy = folder + QStringLiteral("/libvelquarisen.so");
    ASSERT_TRUE(QFile::copy(lib(), copy));
    // Sets the owner, then the mode; gid_t(-1) leaves the group as it is. A failed ASSERT returns
    // from this lambda only, so the case goes on with the failure recorded.
    const auto give = [](const QString &path, uid_t owner, mode_t mode) {
        ASSERT_EQ(::chown(QFile::encodeName(path).constData(), owner, gid_t(-1)), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
    };
    // chown takes bare numbers, so no account needs to exist for these ids. They also appear in
    // the expected messages.
    constexpr uid_t kOwner = 4242; // the installation's owner, once the root is his
    constexpr uid_t kMember = 4343;
    // Owners and modes of the root, the folder above the library's, its folder and the library.
    const struct
    {
        // The owner of the root directory sets who is accepted besides user 0. With the root owned
        // by 4242, a library of 4343 is refused; with the root owned by 4343, a library of 4242 is
        // refused, while one owned by user 0 loads. The folder above may be group-writable only
        // with the sticky bit: 02770 is refused, 03770 loads.
        const char *name;
        uid_t root, above, folder, library;
        mode_t aboveMode;
        const char *refusal; // "" when it loads
    } cases[] = {
        {"all root's", 0, 0, 0, 0, 0755, ""},
        {"all the owner's", kOwner, kOwner, kOwner, kOwner, 0755, ""},
        {"a member's library", kOwner, kOwner, kOwner, kMember, 0755, "pertence ao utilizador 4343"},
        {"a member's folder", kOwner, kOwner, kMember, kOwner, 0755, "pertence ao utilizador 4343"},
        {"a member's folder above", kOwner, kMember, kOwner, kOwner, 0755, "pertence ao utilizador 4343"},
        {"a folder above the group may rename in", kOwner, kOwner, kOwner, kOwner, 02770, "permissões 2770"},
        {"that folder with the sticky bit", kOwner, kOwner, kOwner, kOwner, 03770, ""},
        {"root's library in a member's installation", kMember, 0, 0, 0, 0755, ""},
        {"the owner's library in a member's installation", kMember, 0, 0, kOwner, 0755, "pertence ao utilizador 4242"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // All four owners and modes are set anew for each case, so nothing carries over from the
        // one before.
        give(dir.path(), c.root, 0700);
        give(above, c.above, c.aboveMode);
        give(folder, c.folder, 0755);
        give(copy, c.library, 0755);
        const QString err = errorOf(copy);
        if (*c.refusal == '\0') {
            EXPECT_EQ(err, QString());
        } else {
            EXPECT_TRUE(err.contains(QStringLiteral("não foi carregada"))) << err.toStdString();
            // Checks the cause as well, so that a refusal for another reason does not pass for the
            // expected one.
            EXPECT_TRUE(err.contains(QString::fromUtf8(c.refusal))) << err.toStdString();
        }
    }
    give(dir.path(), 0, 0700);
}

TEST(PasswordHash, VerifiesOnlyTheRightPassword)
{
    const QString h = zz::hashPassword(QStringLiteral("DEMO"));
    EXPECT_NE(h, QStringLiteral("DEMO"));
    EXPECT_TRUE(zz::verifyPassword(QStringLiteral("DEMO"), h));
    EXPECT_FALSE(zz::verifyPassword(QStringLiteral("demo"), h));
    // The second argument has to be a hash: the plain password stored as it is does not verify,
    // and neither does an empty pair.
    EXPECT_FALSE(zz::verifyPassword(QStringLiteral("DEMO"), QStringLiteral("DEMO")));
    EXPECT_FALSE(zz::verifyPassword(QString(), QString()));
    // Two hashes of the same password differ, so a stored hash can be checked only through
    // verifyPassword, not by hashing again and comparing.
    EXPECT_NE(zz::hashPassword(QStringLiteral("DEMO")), h); // salted
}
