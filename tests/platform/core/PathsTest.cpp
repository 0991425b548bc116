/*
 * Checks how Windows-style paths land under a local root folder, where that root comes from, and
 * which file names may be joined to a folder. Real folders in a temporary directory are needed
 * because their spelling on disk decides the result.
 */
#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(Paths, MapsSystemPathsOntoTheRoot)
{
    QTemporaryDir dir;
    const QString root = dir.path();
    // The installation spells the folder "Programas"; the system also writes "programas".
    ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("Programas/Computador")));
    ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("TabelasIrs")));

    struct Case
    {
        const char *in;
        const char *out;
    };
    // Folders that exist take the spelling on disk, while Icons, which was not created, keeps the
    // spelling it came with. Parent steps cannot climb out: the last row stays below the root.
    const Case cases[] = {
        {"C:\\Velquarisen\\programas\\Computador\\Computador.txt", "/Programas/Computador/Computador.txt"},
        {"C:\\Velquarisen\\Programas\\Computador\\TipoComputador.txt", "/Programas/Computador/TipoComputador.txt"},
        {"c:\\VELQUARISEN\\PROGRAMAS\\COMPUTADOR\\x.txt", "/Programas/Computador/x.txt"},
        {"C:\\Qarn\\Programas\\Icons\\Salp036Log.Txt", "/Programas/Icons/Salp036Log.Txt"},
        {"X:\\Programas\\Pdf", "/Programas/Pdf"},
        {"C:\\Velquarisen\\tabelasirs\\IRS.Db", "/TabelasIrs/IRS.Db"},
        {"C:\\Velquarisen\\", ""},
        {"C:\\Velquarisen\\..\\..\\etc\\passwd", "/etc/passwd"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(zz::mapSystemPath(QString::fromUtf8(c.in), root), root + QString::fromUtf8(c.out)) << c.in;
}

TEST(Paths, RootFolderFollowsTheEnvironment)
{
    const QByteArray old = qgetenv("VELQUARISEN_ROOT");
    // The trailing slash is dropped from the result.
    qputenv("VELQUARISEN_ROOT", "/tmp/outra/raiz/");
    EXPECT_EQ(zz::rootFolder(), QStringLiteral("/tmp/outra/raiz"));
    qunsetenv("VELQUARISEN_ROOT");
    EXPECT_EQ(zz::rootFolder(), QDir::homePath() + QStringLiteral("/Velquarisen"));
    // The variable is already unset here, so only an earlier value has to be put back.
    if (!old.isEmpty())
        qputenv("VELQUARISEN_ROOT", old);
}

TEST(Paths, SafeJoinRefusesSeparatorsAndParents)
{
    EXPECT_EQ(zz::safeJoin(QStringLiteral("/f"), QStringLiteral("foto1.jpg")), QStringLiteral("/f/foto1.jpg"));
    // Two dots are refused even inside a name, as in "x..y". Refusal is an empty string.
    for (const char *bad : {"", ".", "..", "../x", "a/b", "a\\b", "/etc/passwd", "x..y"})
        EXPECT_TRUE(zz::safeJoin(QStringLiteral("/f"), QString::fromUtf8(bad)).isEmpty()) << bad;
}
