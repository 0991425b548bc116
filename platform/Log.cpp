/*
 * Installs a Qt message handler that appends messages, debug ones excepted, to a private file and
 * then hands each one to the handler that was there before. The path, the size limit and the
 * active flag live in one LogState, whose mutex lets one thread at a time write or rotate.
 * startLog fills that state before it installs the handler; stopLog clears the flag and puts the
 * previous handler back.
 */
#include "platform/Log.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>

// QtInfoMsg is the lowest level a category lets through by default, so its debug lines stay silent
// unless a logging rule turns them on.
Q_LOGGING_CATEGORY(lcPlatform, "zz.platform", QtInfoMsg)
Q_LOGGING_CATEGORY(lcData, "zz.data", QtInfoMsg)
Q_LOGGING_CATEGORY(lcShell, "zz.shell", QtInfoMsg)
Q_LOGGING_CATEGORY(lcTables, "zz.tables", QtInfoMsg)
Q_LOGGING_CATEGORY(lcEmployees, "zz.employees", QtInfoMsg)
Q_LOGGING_CATEGORY(lcPayroll, "zz.payroll", QtInfoMsg)
Q_LOGGING_CATEGORY(lcLegalmaps, "zz.legalmaps", QtInfoMsg)
Q_LOGGING_CATEGORY(lcPayments, "zz.payments", QtInfoMsg)
Q_LOGGING_CATEGORY(lcReports, "zz.reports", QtInfoMsg)
Q_LOGGING_CATEGORY(lcUseradmin, "zz.useradmin", QtInfoMsg)

namespace zz {

namespace {
constexpr int kKeptFiles = 3;

struct LogState
{
    QMutex mutex;
    QString path;
    qint64 rotateBytes = 0;
    QtMessageHandler previous = nullptr;
    bool active = false;
};

LogState &state()
{
    static LogState s;
    return s;
}

const char *levelName(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg:
        return "DEBUG";
    case QtInfoMsg:
        return "INFO";
    case QtWarningMsg:
        return "WARNING";
    case QtCriticalMsg:
        return "ERROR";
    case QtFatalMsg:
        return "FATAL";
    }
    return "?";
}

// Moves the files up by one, oldest first: ".3" goes, ".2" becomes ".3", ".1" becomes ".2", the
// log becomes ".1". QFile::rename does not overwrite, so each target must be free before its turn.
// The caller holds the mutex.
void rotate(const QString &path)
{
    QFile::remove(path + QStringLiteral(".%1").arg(kKeptFiles));
    for (int i = kKeptFiles - 1; i >= 1; --i)
        QFile::rename(path + QStringLiteral(".%1").arg(i), path + QStringLiteral(".%1").arg(i + 1));
    QFile::rename(path, path + QStringLiteral(".1"));
}

void writeLine(const QByteArray &line)
{
    LogState &s = state();
    // Add no log call below this: the mutex is not recursive, and handler would wait for it in the
    // same thread.
    QMutexLocker lock(&s.mutex);
    if (!s.active)
        return;
    // Counts the line about to be added: at the default limit of 2097152, a file of 2097100 bytes
    // and a line of 100 rotate first. A missing file counts as 0.
    if (QFileInfo(s.path).size() + line.size() > s.rotateBytes)
        rotate(s.path);
    QFile f(s.path);
    // Created private; an older file made with looser rights is made private too.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return;
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    f.write(line);
}

void handler(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    LogState &s = state();
    if (type != QtDebugMsg) {
        const QString line =
            QStringLiteral("%1 %2 %3: %4\n")
                .arg(QDateTime::currentDateTime().toString(Qt::ISODateWithMs), QString::fromLatin1(levelName(type)),
                     QString::fromLatin1(context.category ? context.category : "default"), text);
        writeLine(line.toUtf8());
    }
    if (s.previous)
        s.previous(type, context, text);
}
} // namespace

QString logFilePath(const QString &program)
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return QDir(base).filePath(QStringLiteral("Velquarisen/%1.log").arg(program));
}

void startLog(const QString &program, qint64 rotateBytes)
{
    LogState &s = state();
    {
        QMutexLocker lock(&s.mutex);
        s.path = logFilePath(program);
        s.rotateBytes = rotateBytes;
        QDir().mkpath(QFileInfo(s.path).absolutePath());
        QFile::setPermissions(QFileInfo(s.path).absolutePath(),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // A second start changes only the path and the limit. Installing again would return
        // handler itself as the previous one, and it would then call itself without end.
        if (s.active)
            return;
        s.active = true;
    }
    s.previous = qInstallMessageHandler(handler);
}

void stopLog()
{
    LogState &s = state();
    {
        QMutexLocker lock(&s.mutex);
        if (!s.active)
            return;
        s.active = false;
    }
    qInstallMessageHandler(s.previous);
    s.previous = nullptr;
}

} // namespace zz
