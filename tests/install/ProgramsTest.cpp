// The programs as built: each loads the guard over SQLite's files (platform/guard/OpenGuard.h)
// before the C library, so that the guard's open() and the like are the ones every caller in
// the program, its plugins included, reaches.
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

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
