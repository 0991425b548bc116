// Libraries that read outside files run in a child process: whatever the child does (loop,
// take memory, crash), the program gets a refusal within the limits and goes on.
#include "platform/BoundedRun.h"
#include "platform/Error.h"
#include "platform/OffThread.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryFile>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace {

QString refusalOf(const zz::ReadLimits &limits, const std::function<QByteArray()> &work)
{
    try {
        zz::runBounded(QStringLiteral("Não foi possível ler o teste"), limits, work);
    } catch (const zz::Error &e) {
        return e.message();
    }
    return QString();
}

} // namespace

TEST(BoundedRun, TheAnswerAndTheWorksOwnErrorComeBack)
{
    EXPECT_EQ(zz::runBounded(QStringLiteral("x"), zz::ReadLimits(), [] { return QByteArray(3 << 20, 'a'); }),
              QByteArray(3 << 20, 'a'));
    EXPECT_EQ(refusalOf(zz::ReadLimits(),
                        []() -> QByteArray { throw zz::Error(QStringLiteral("O ficheiro está danificado")); }),
              QStringLiteral("O ficheiro está danificado"));
}

TEST(BoundedRun, ALoopAGreedyReaderAndACrashAreRefusedWithinTheLimits)
{
    // Each case is ended by the limit it is about, whatever the machine's load: the time
    // cases by a second, the others with a minute to spare and a small memory limit that a
    // greedy reader reaches at once.
    const struct
    {
        const char *name;
        std::function<QByteArray()> work;
        const char *cause;
        int seconds = 60;
    } cases[] = {
        {"endless loop",
         []() -> QByteArray {
             std::atomic<unsigned> i{0};
             for (;;)
                 i.fetch_add(1, std::memory_order_relaxed);
         },
         "segundos", 1},
        {"asleep",
         []() -> QByteArray {
             std::this_thread::sleep_for(std::chrono::seconds(120));
             return {};
         },
         "segundos", 1},
        {"2 GB asked at once",
         []() -> QByteArray {
             if (!std::malloc(0x7fff0000))
                 throw std::bad_alloc();
             return {};
         },
         "memória"},
        {"memory taken bit by bit",
         []() -> QByteArray {
             for (;;) {
                 void *p = std::malloc(1 << 20);
                 if (!p)
                     throw std::bad_alloc();
                 std::memset(p, 1, 1 << 20);
             }
         },
         "memória"},
        {"crash",
         []() -> QByteArray {
             std::raise(SIGSEGV);
             return {};
         },
         "sinal"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        zz::ReadLimits limits;
        limits.memory = 16LL * 1024 * 1024;
        limits.seconds = c.seconds;
        QElapsedTimer took;
        took.start();
        const QString r = refusalOf(limits, c.work);
        EXPECT_TRUE(r.startsWith(QStringLiteral("Não foi possível ler o teste ("))) << r.toStdString();
        EXPECT_TRUE(r.contains(QString::fromUtf8(c.cause))) << r.toStdString();
        // Stopped at its limit, not whenever the child would have ended.
        if (c.seconds == 1) {
            EXPECT_LT(took.elapsed(), 30000);
        }
    }
}

TEST(BoundedRun, TheChildHoldsNothingOfTheProgramOpen)
{
    // Stands for a database and its journal, open read-write in the program.
    QTemporaryFile database;
    ASSERT_TRUE(database.open());
    const int held = ::open(QFile::encodeName(database.fileName()).constData(), O_RDWR);
    ASSERT_GE(held, 0);
    const QByteArray open = zz::runBounded(QStringLiteral("x"), zz::ReadLimits(), [] {
        // Every descriptor past the standard streams, with what it names.
        QByteArray out;
        for (int fd = 3; fd < 4096; ++fd) {
            if (::fcntl(fd, F_GETFD) < 0)
                continue;
            char target[512] = {0};
            const QByteArray link = "/proc/self/fd/" + QByteArray::number(fd);
            const ssize_t n = ::readlink(link.constData(), target, sizeof target - 1);
            out += QByteArray::number(fd) + ' ' + QByteArray(target, n > 0 ? int(n) : 0) + '\n';
        }
        return out;
    });
    ::close(held);
    const QList<QByteArray> lines = open.trimmed().split('\n');
    // Only the pipe the answer goes back through.
    ASSERT_EQ(lines.size(), 1) << open.toStdString();
    EXPECT_TRUE(lines.first().contains("pipe:")) << open.toStdString();
}

TEST(BoundedRun, OffTheWindowsThreadTheWindowGoesOnHandlingEvents)
{
    QWidget window;
    std::atomic<int> ticks{0};
    bool disabledMeanwhile = true;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        ++ticks;
        disabledMeanwhile = disabledMeanwhile && !window.isEnabled();
    });
    timer.start(10);
    // The work lasts until the window has handled a few events (or a minute, when it cannot),
    // however slowly a busy machine runs it.
    const int got = zz::runOffThread(&window, [&ticks] {
        QElapsedTimer waited;
        waited.start();
        while (ticks < 6 && waited.elapsed() < 60000)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return 42;
    });
    timer.stop();
    EXPECT_EQ(got, 42);
    EXPECT_GT(ticks, 5);
    EXPECT_TRUE(disabledMeanwhile);
    EXPECT_TRUE(window.isEnabled());
    EXPECT_THROW(zz::runOffThread(&window, []() -> int { throw zz::Error(QStringLiteral("recusado")); }), zz::Error);
}
