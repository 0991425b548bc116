// Libraries that read outside files run in a child process: whatever the child does (loop,
// take memory, crash), the program gets a refusal within the limits and goes on.
#include "platform/BoundedRun.h"
#include "platform/Error.h"
#include "platform/OffThread.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <thread>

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
    zz::ReadLimits limits;
    limits.memory = 64LL * 1024 * 1024;
    // The memory cases get time to spare: on a loaded machine touching 64 MB page by page can
    // take longer than the second the time cases need, and the memory limit must be what ends them.
    const struct
    {
        const char *name;
        std::function<QByteArray()> work;
        const char *cause;
        int seconds = 1;
    } cases[] = {
        {"endless loop",
         []() -> QByteArray {
             std::atomic<unsigned> i{0};
             for (;;)
                 i.fetch_add(1, std::memory_order_relaxed);
         },
         "segundos"},
        {"asleep",
         []() -> QByteArray {
             std::this_thread::sleep_for(std::chrono::seconds(30));
             return {};
         },
         "segundos"},
        {"2 GB asked at once",
         []() -> QByteArray {
             if (!std::malloc(0x7fff0000))
                 throw std::bad_alloc();
             return {};
         },
         "memória", 4},
        {"memory taken bit by bit",
         []() -> QByteArray {
             for (;;) {
                 void *p = std::malloc(1 << 20);
                 if (!p)
                     throw std::bad_alloc();
                 std::memset(p, 1, 1 << 20);
             }
         },
         "memória", 4},
        {"crash",
         []() -> QByteArray {
             std::raise(SIGSEGV);
             return {};
         },
         "sinal"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        limits.seconds = c.seconds;
        QElapsedTimer took;
        took.start();
        const QString r = refusalOf(limits, c.work);
        EXPECT_TRUE(r.startsWith(QStringLiteral("Não foi possível ler o teste ("))) << r.toStdString();
        EXPECT_TRUE(r.contains(QString::fromUtf8(c.cause))) << r.toStdString();
        EXPECT_LT(took.elapsed(), 5000);
    }
}

TEST(BoundedRun, OffTheWindowsThreadTheWindowGoesOnHandlingEvents)
{
    QWidget window;
    int ticks = 0;
    bool disabledMeanwhile = true;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        ++ticks;
        disabledMeanwhile = disabledMeanwhile && !window.isEnabled();
    });
    timer.start(10);
    const int got = zz::runOffThread(&window, [] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        return 42;
    });
    timer.stop();
    EXPECT_EQ(got, 42);
    EXPECT_GT(ticks, 5);
    EXPECT_TRUE(disabledMeanwhile);
    EXPECT_TRUE(window.isEnabled());
    EXPECT_THROW(zz::runOffThread(&window, []() -> int { throw zz::Error(QStringLiteral("recusado")); }), zz::Error);
}
