// The program's log: a private file in the user's data folder, turned over when it grows.
#include "platform/Log.h"
#include "tests/support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Gives an empty string when the file cannot be opened, so a check that some text is absent would
// also pass on a missing file; the checks for text that must be there come first and rule that
// out.
QString readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

TEST(ProgramLog, WritesEachCategoryToAPrivateFileAndTurnsItOver)
{
    QTemporaryDir data;
    // The expected path lies under this folder, so the variable is set before logFilePath and
    // startLog are called.
    zz::test::ScopedEnv home("XDG_DATA_HOME", data.path().toUtf8());
    const QString path = zz::logFilePath(QStringLiteral("zazizezi"));
    EXPECT_EQ(path, data.path() + QStringLiteral("/Velquarisen/zazizezi.log"));

    zz::startLog(QStringLiteral("zazizezi"), 400);
    qCWarning(lcData) << "primeira linha";
    qCInfo(lcPayroll) << "lote: 12 movimentos";
    qCDebug(lcPayroll) << "pormenor que não se guarda";
    // Read while the log is still running: the lines must be in the file without waiting for
    // stopLog.
    const QString text = readAll(path);
    EXPECT_TRUE(text.contains(QStringLiteral("WARNING zz.data: primeira linha"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("INFO zz.payroll: lote: 12 movimentos"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("pormenor")));
    EXPECT_TRUE(QFile::permissions(path).testFlag(QFileDevice::WriteOwner));
    EXPECT_EQ(QFile::permissions(path) & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup),
              0);

    // Past the size the file moves aside; the oldest beyond three goes.
    for (int i = 0; i < 40; ++i)
        qCWarning(lcShell) << "linha" << i << QString(40, QLatin1Char('x'));
    // Forty lines with 40 x's each make 1600 characters of padding alone. Four files of at most
    // 400 bytes cannot hold that and the rest of each line, so the oldest text has to go.
    zz::stopLog();
    EXPECT_TRUE(QFile::exists(path + QStringLiteral(".1")));
    EXPECT_TRUE(QFile::exists(path + QStringLiteral(".3")));
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".4")));
    EXPECT_LE(QFileInfo(path).size(), 400);
    // The newest line must be in the current file, not in one moved aside.
    EXPECT_TRUE(readAll(path).contains(QStringLiteral("linha 39")));
    EXPECT_EQ(QFile::permissions(path + QStringLiteral(".1")) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);

    // Stopped: nothing more is written.
    const qint64 size = QFileInfo(path).size();
    qCWarning(lcData) << "depois";
    EXPECT_EQ(QFileInfo(path).size(), size);
}

} // namespace
