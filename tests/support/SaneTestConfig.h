#pragma once

// A SANE configuration of its own for a test: the "test" backend only (nothing from /etc),
// pictures of 157 x 196 pixels, and the read status the test asks for. The scanner helper
// inherits SANE_CONFIG_DIR; every configuration of a test program lives in one folder of its
// own, rewritten each time and emptied when the object goes.

#include "tests/support/TestEnv.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <memory>

namespace zz::test {

class SaneTestConfig
{
public:
    // backends: the text of dll.conf ("test", or "" for no scanner at all).
    explicit SaneTestConfig(const QByteArray &readStatus = {}, const QByteArray &backends = "test\n")
    {
        QDir().mkpath(folder());
        write("dll.conf", backends);
        QByteArray conf = "resolution 50\nbr_x 80\nbr_y 100\n";
        if (!readStatus.isEmpty())
            conf += "read-status-code \"" + readStatus + "\"\n";
        write("test.conf", conf);
        m_env = std::make_unique<ScopedEnv>("SANE_CONFIG_DIR", folder().toLocal8Bit());
    }
    ~SaneTestConfig() { QDir(folder()).removeRecursively(); }
    SaneTestConfig(const SaneTestConfig &) = delete;
    SaneTestConfig &operator=(const SaneTestConfig &) = delete;

private:
    void write(const char *name, const QByteArray &text)
    {
        QFile f(QDir(folder()).filePath(QString::fromLatin1(name)));
        if (f.open(QIODevice::WriteOnly))
            f.write(text);
    }
    static QString folder()
    {
        return QDir::temp().filePath(QStringLiteral("zz-sane-%1").arg(QCoreApplication::applicationPid()));
    }
    std::unique_ptr<ScopedEnv> m_env;
};

} // namespace zz::test
