#include "platform/Credentials.h"
#include "platform/Error.h"
#include "platform/PasswordHash.h"
#include "tests/support/TestEnv.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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
    EXPECT_TRUE(errorOf(dir.filePath(QStringLiteral("libnada.so"))).startsWith(QStringLiteral("Biblioteca de credenciais inexistente")));
    EXPECT_FALSE(errorOf(QString()).isEmpty());

    // A file that is not a library at all.
    QFile junk(dir.filePath(QStringLiteral("libjunk.so")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a library");
    junk.close();
    EXPECT_TRUE(errorOf(junk.fileName()).startsWith(QStringLiteral("Não foi possível carregar")));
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
