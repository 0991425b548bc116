// The programs as built: each loads the guard over SQLite's files (platform/guard/OpenGuard.h)
// before the C library, so that the guard's open() and the like are the ones every caller in
// the program, its plugins included, reaches.
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(Programs, LoadTheFileGuardBeforeTheCLibrary)
{
    for (const char *program : {ZZ_ZAZIZEZI_PROGRAM, ZZ_BRENHOLT_PROGRAM, ZZ_INSTALL_PROGRAM}) {
        SCOPED_TRACE(program);
        // The dynamic loader lists what it loads, in the order it looks symbols up, and stops.
        QProcess loader;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LD_TRACE_LOADED_OBJECTS"), QStringLiteral("1"));
        loader.setProcessEnvironment(env);
        loader.start(QString::fromLocal8Bit(program), {});
        ASSERT_TRUE(loader.waitForFinished(30000));
        QStringList loaded;
        for (const QString &line : QString::fromLocal8Bit(loader.readAllStandardOutput()).split(QLatin1Char('\n'))) {
            const QStringList f = line.simplified().split(QLatin1Char(' '));
            if (f.size() >= 3 && f.at(1) == QLatin1String("=>"))
                loaded << f.at(0) + (QFileInfo::exists(f.at(2)) ? QString() : QStringLiteral(" (not found)"));
        }
        const qsizetype guard = loaded.indexOf(QStringLiteral("libzz_openguard.so"));
        const qsizetype libc = loaded.indexOf(QStringLiteral("libc.so.6"));
        EXPECT_GE(guard, 0) << loaded.join(QLatin1Char(' ')).toStdString();
        EXPECT_GE(libc, 0);
        EXPECT_LT(guard, libc);
    }
}

// A program whose SQLite the guard cannot set up (here one that shows no VFS at all) does not run:
// it says why in Portuguese on the standard error, makes nothing, and ends with a failure.
TEST(Programs, DoNotRunWhenTheirSqliteCannotBeGuarded)
{
    QTemporaryDir dir;
    const QString root = dir.filePath(QStringLiteral("Nova"));
    QProcess install;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(ZZ_NO_SQLITE_VFS));
    install.setProcessEnvironment(env);
    install.start(QString::fromLocal8Bit(ZZ_INSTALL_PROGRAM), {QStringLiteral("--root"), root});
    ASSERT_TRUE(install.waitForFinished(30000));
    EXPECT_EQ(install.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(install.exitCode(), 1);
    EXPECT_EQ(QString::fromLocal8Bit(install.readAllStandardError()),
              QStringLiteral("O programa não pode proteger os ficheiros das bases de dados: o SQLite carregado não "
                             "tem o acesso a ficheiros do Unix. O programa não trabalha assim; peça ao suporte que "
                             "verifique a instalação.\n"));
    EXPECT_FALSE(QFileInfo::exists(root));
}
