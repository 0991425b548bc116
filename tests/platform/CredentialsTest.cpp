#include "platform/Credentials.h"
#include "platform/Error.h"
#include "platform/PasswordHash.h"
#include "tests/support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {
QString lib() { return QStringLiteral(ZZ_CREDENTIALS_LIBRARY); }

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
    zz::writeCredentialsFile(dir.path(), QStringLiteral("sa_geral"), QStringLiteral("s3gr3d0 com espaço"));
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
    for (auto perms : {QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther,
                       QFile::ReadOwner | QFile::ReadGroup}) {
        ASSERT_TRUE(QFile::setPermissions(path, perms));
        const QString err = errorOf(lib());
        EXPECT_TRUE(err.contains(QStringLiteral("0600"))) << err.toStdString();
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
    zz::writeCredentialsFile(dir.path(), QStringLiteral("sa_geral"), QStringLiteral("segredo"));
    const QString folder = dir.filePath(QStringLiteral("lib"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString copy = folder + QStringLiteral("/libvelquarisen.so");
    ASSERT_TRUE(QFile::copy(lib(), copy));
    const QString link = dir.filePath(QStringLiteral("libligada.so"));
    ASSERT_TRUE(QFile::link(copy, link));
    // Modes of the library and of its folder.
    const struct
    {
        mode_t file, folder;
        bool loads;
    } cases[] = {{0755, 0755, true},  {0700, 0700, true},  {0775, 0755, false},
                 {0757, 0755, false}, {0755, 0775, false}, {0755, 01777, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.file, 0, 8).arg(c.folder, 0, 8).toStdString());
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

TEST(PasswordHash, VerifiesOnlyTheRightPassword)
{
    const QString h = zz::hashPassword(QStringLiteral("DEMO"));
    EXPECT_NE(h, QStringLiteral("DEMO"));
    EXPECT_TRUE(zz::verifyPassword(QStringLiteral("DEMO"), h));
    EXPECT_FALSE(zz::verifyPassword(QStringLiteral("demo"), h));
    EXPECT_FALSE(zz::verifyPassword(QStringLiteral("DEMO"), QStringLiteral("DEMO")));
    EXPECT_FALSE(zz::verifyPassword(QString(), QString()));
    EXPECT_NE(zz::hashPassword(QStringLiteral("DEMO")), h); // salted
}
