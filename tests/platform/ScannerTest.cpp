// Scanning through SANE's "test" backend: no hardware, a configuration of the test's own.
#include "platform/Scanner.h"
#include "tests/support/SaneTestConfig.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>

namespace {

// A stand-in for the helper: a shell script that answers, or not, as the driver would.
QString fakeHelper(const QTemporaryDir &dir, const QByteArray &body)
{
    const QString path = QDir(dir.path()).filePath(QStringLiteral("zz-scan"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    f.write("#!/bin/sh\n" + body + "\n");
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

} // namespace

TEST(Scanner, ListsTheTestDevicesAndScansOneColourPicture)
{
    zz::test::SaneTestConfig conf;
    zz::Scanner sc;
    ASSERT_TRUE(sc.ready()) << sc.error().toStdString();
    QString error;
    const QList<zz::ScanDevice> devices = sc.devices(&error);
    ASSERT_FALSE(devices.isEmpty()) << error.toStdString();
    EXPECT_EQ(devices.front().name, QStringLiteral("test:0"));

    const zz::ScanOutcome r = sc.scan(devices.front().name);
    ASSERT_EQ(r.status, zz::ScanOutcome::Status::Done) << r.error.toStdString();
    EXPECT_EQ(r.image.size(), QSize(157, 196));
    EXPECT_EQ(r.image.format(), QImage::Format_RGB888); // colour, offered by the device
    // A second scan with the same SANE session works as well.
    EXPECT_EQ(sc.scan(devices.front().name).status, zz::ScanOutcome::Status::Done);
}

TEST(Scanner, ReadFailuresCancelsAndMissingDevicesAreToldApart)
{
    {
        zz::test::SaneTestConfig conf("SANE_STATUS_IO_ERROR");
        zz::Scanner sc;
        const zz::ScanOutcome r = sc.scan(QStringLiteral("test:0"));
        EXPECT_EQ(r.status, zz::ScanOutcome::Status::Failed);
        EXPECT_TRUE(r.image.isNull());
        EXPECT_TRUE(r.error.contains(QStringLiteral("Error during device I/O"))) << r.error.toStdString();
    }
    {
        zz::test::SaneTestConfig conf("SANE_STATUS_CANCELLED");
        zz::Scanner sc;
        const zz::ScanOutcome r = sc.scan(QStringLiteral("test:0"));
        EXPECT_EQ(r.status, zz::ScanOutcome::Status::Cancelled);
        EXPECT_TRUE(r.error.isEmpty());
    }
    {
        zz::test::SaneTestConfig conf({}, "");
        zz::Scanner sc;
        EXPECT_TRUE(sc.devices().isEmpty());
        EXPECT_TRUE(zz::scannerToUse(sc.devices(), QStringLiteral("test:0")).isEmpty());
        const zz::ScanOutcome r = sc.scan(QStringLiteral("nosuch:0"));
        EXPECT_EQ(r.status, zz::ScanOutcome::Status::Failed);
        EXPECT_FALSE(r.error.isEmpty());
    }
}

TEST(Scanner, TheChoiceIsKeptPerUserAndFallsBackToTheFirstDevice)
{
    QTemporaryDir dir;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
    EXPECT_TRUE(zz::chosenScanner().isEmpty());
    zz::setChosenScanner(QStringLiteral("test:1"));
    EXPECT_EQ(zz::chosenScanner(), QStringLiteral("test:1"));

    const QList<zz::ScanDevice> two{{QStringLiteral("test:0"), {}, {}, {}}, {QStringLiteral("test:1"), {}, {}, {}}};
    EXPECT_EQ(zz::scannerToUse(two, QStringLiteral("test:1")), QStringLiteral("test:1"));
    EXPECT_EQ(zz::scannerToUse(two, QStringLiteral("gone:0")), QStringLiteral("test:0"));
    EXPECT_EQ(zz::scannerToUse(two, QString()), QStringLiteral("test:0"));
    EXPECT_TRUE(zz::scannerToUse({}, QStringLiteral("test:1")).isEmpty());
}

// A driver that hangs, before or after its answer, or ignores a cancel, never holds the program:
// the helper's process is ended and the outcome says what happened.
TEST(Scanner, AHungOrDeadHelperNeverHoldsTheProgram)
{
    QTemporaryDir dir;
    const int silence = 1500;
    {
        // Hangs on its way out, after the answer: the answer stands.
        zz::Scanner sc(
            fakeHelper(dir, "printf 'DEVICE\\ttest:0\\tNoname\\tframe-test\\tvirtual\\nEND\\n'; exec sleep 600"),
            silence);
        QElapsedTimer t;
        t.start();
        const QList<zz::ScanDevice> devices = sc.devices();
        ASSERT_EQ(devices.size(), 1);
        EXPECT_EQ(devices.front().name, QStringLiteral("test:0"));
        EXPECT_EQ(devices.front().model, QStringLiteral("frame-test"));
        EXPECT_LT(t.elapsed(), 60000);
    }
    {
        // Silent from the start: a failure once the silence lasts too long.
        zz::Scanner sc(fakeHelper(dir, "exec sleep 600"), silence);
        QElapsedTimer t;
        t.start();
        const zz::ScanOutcome r = sc.scan(QStringLiteral("test:0"));
        EXPECT_EQ(r.status, zz::ScanOutcome::Status::Failed);
        EXPECT_TRUE(r.error.contains(QStringLiteral("não responde"))) << r.error.toStdString();
        EXPECT_LT(t.elapsed(), 60000);
        QString error;
        EXPECT_TRUE(sc.devices(&error).isEmpty());
        EXPECT_FALSE(error.isEmpty());
    }
    {
        // Cancelled while it ignores the request to stop: Cancelled, and the process killed.
        zz::Scanner sc(fakeHelper(dir, "trap '' TERM; printf 'FRAME\\tgray\\t8\\t4\\t4\\n'; exec sleep 600"), 60000);
        std::thread canceller([&sc] {
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            sc.cancel();
        });
        QElapsedTimer t;
        t.start();
        const zz::ScanOutcome r = sc.scan(QStringLiteral("test:0"));
        canceller.join();
        EXPECT_EQ(r.status, zz::ScanOutcome::Status::Cancelled);
        EXPECT_LT(t.elapsed(), 30000);
    }
    {
        // Dies half way through a picture, or says something it should not.
        for (const QByteArray &body : {QByteArray("printf 'FRAME\\tgray\\t8\\t4\\t4\\nDATA\\t8\\nabcd'; exit 0"),
                                       QByteArray("printf 'hello\\n'")}) {
            SCOPED_TRACE(body.toStdString());
            zz::Scanner sc(fakeHelper(dir, body), silence);
            const zz::ScanOutcome r = sc.scan(QStringLiteral("test:0"));
            EXPECT_EQ(r.status, zz::ScanOutcome::Status::Failed);
            EXPECT_TRUE(r.image.isNull());
            EXPECT_TRUE(r.error.contains(QStringLiteral("zz-scan"))) << r.error.toStdString();
        }
    }
    {
        // A picture whose lines are shorter than its width says is refused, not read past its end.
        zz::Scanner sc(fakeHelper(dir, "printf 'FRAME\\trgb\\t8\\t4\\t4\\nDATA\\t8\\nabcdefgh'; printf 'END\\n'"),
                       silence);
        const zz::ScanOutcome r = sc.scan(QStringLiteral("test:0"));
        EXPECT_EQ(r.status, zz::ScanOutcome::Status::Failed);
        EXPECT_TRUE(r.image.isNull());
    }
    {
        zz::Scanner sc(QDir(dir.path()).filePath(QStringLiteral("missing")), silence);
        EXPECT_FALSE(sc.ready());
        EXPECT_FALSE(sc.error().isEmpty());
        EXPECT_EQ(sc.scan(QStringLiteral("test:0")).status, zz::ScanOutcome::Status::Failed);
    }
}
