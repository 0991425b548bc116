// Scanning through SANE's "test" backend: no hardware, a configuration of the test's own.
#include "platform/Scanner.h"
#include "tests/support/SaneTestConfig.h"

#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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
    EXPECT_EQ(r.image.format(), QImage::Format_RGB888);  // colour, offered by the device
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
