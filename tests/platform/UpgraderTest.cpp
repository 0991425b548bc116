/*
 * Exercises the upgrade check end to end without a network: a temporary folder plays the server,
 * and a shell script plays the setup program. The first tests take the parts alone: version order,
 * the information file, then fetching with its size limits. The later ones drive an AutoUpgrader
 * through a whole check, reading questions, notices and beeps from a MessageRecorder and the
 * hand-over from the EndUpgrade signal. Whether the setup really ran is judged from outside, by
 * the marker file its script leaves in the folder.
 */
#include "platform/Upgrader.h"
#include "platform/Messages.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {
// A published version: an information file and a setup "program" (a script that writes
// its arguments to a marker file) in a folder reached through file:// addresses.
struct Publication
{
    // The order matters: the script's text contains the marker's path, so the marker is set first,
    // and the script is kept in memory because publish() takes its digest from those same bytes.
    Publication()
    {
        marker = dir.filePath(QStringLiteral("setup-ran.txt"));
        // Written beside and renamed, so the test never sees the marker half written.
        script = "#!/bin/sh\necho \"$@\" > '" + marker.toUtf8() + ".tmp' && mv '" + marker.toUtf8() + ".tmp' '"
                 + marker.toUtf8() + "'\n";
        writeFile(QStringLiteral("zazizezi-setup.sh"), script);
    }
    // Returns void because ASSERT_TRUE needs it. A failed open therefore leaves only this helper,
    // and the calling test goes on with the failure recorded.
    void writeFile(const QString &name, const QByteArray &bytes)
    {
        // Closing happens when f goes out of scope, so the bytes are on disk before any reader
        // opens the file.
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    // The information file announcing `version` with `digest` (the script's own by default).
    QString publish(const QString &version, QByteArray digest = {})
    {
        // A digest passed in is written as it stands, which is how a test announces a setup that
        // does not match its file.
        if (digest.isEmpty())
            digest = QCryptographicHash::hash(script, QCryptographicHash::Sha256).toHex();
        // The name is fixed, so publishing again replaces the earlier announcement. Setup is a
        // bare file name and is found beside the information file.
        writeFile(QStringLiteral("zazizezi.inf"), "# Zazizezi\nVersao = " + version.toUtf8()
                                                      + "\nSetup = zazizezi-setup.sh\nSHA256 = " + digest + "\n");
        return QUrl::fromLocalFile(dir.filePath(QStringLiteral("zazizezi.inf"))).toString();
    }
    // Existence is proof enough: the script renames the finished file into place, so a visible
    // marker is also a complete one.
    bool setupRan() const { return QFile::exists(marker); }
    // Trimming drops the newline that echo adds. An empty result can mean no marker or no
    // arguments, so ask setupRan() first.
    QByteArray setupArguments() const
    {
        QFile f(marker);
        return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed() : QByteArray();
    }

    // Deletes the folder and all in it on destruction, so the Publication has to outlive every
    // check that reads from it.
    QTemporaryDir dir;
    QString marker;
    QByteArray script;
};

// Runs a background check to its end.
void runInBackground(zz::AutoUpgrader &u)
{
    // The spy is connected before the check starts, so the signal cannot slip by unseen.
    QSignalSpy done(&u, &zz::AutoUpgrader::finished);
    u.checkInBackground();
    // Still busy on return: the check must end later, through the event loop that wait() runs. A
    // finished signal sent inside checkInBackground() would leave wait() with nothing to see, and
    // it would time out after 20 seconds.
    EXPECT_TRUE(u.busy());
    ASSERT_TRUE(done.wait(20000));
    EXPECT_FALSE(u.busy());
}
} // namespace

TEST(Upgrader, VersionsCompareAsNumbersPartByPart)
{
    EXPECT_GT(zz::compareVersions(QStringLiteral("01.040"), QStringLiteral("01.039")), 0);
    EXPECT_EQ(zz::compareVersions(QStringLiteral("01.039"), QStringLiteral("01.039")), 0);
    // Leading zeros carry no weight: the parts are 1 and 39 on both sides, though the texts
    // differ.
    EXPECT_EQ(zz::compareVersions(QStringLiteral("1.39"), QStringLiteral("01.039")), 0);
    EXPECT_LT(zz::compareVersions(QStringLiteral("01.038"), QStringLiteral("01.039")), 0);
    // The first part that differs decides: 2 against 1 settles it, and 0 against 999 is not
    // weighed.
    EXPECT_GT(zz::compareVersions(QStringLiteral("02.000"), QStringLiteral("01.999")), 0);
    // With the shared parts equal, the version with a further part is the newer.
    EXPECT_GT(zz::compareVersions(QStringLiteral("01.039.1"), QStringLiteral("01.039")), 0);
    // An empty text, a letter in a part, an empty part and a sign are errors, not versions that
    // rank low.
    for (const char *bad : {"", "01.0x9", "01..039", "-1.0"})
        EXPECT_THROW(zz::compareVersions(QString::fromLatin1(bad), QStringLiteral("01.039")), zz::Error) << bad;
}

TEST(Upgrader, InformationFileIsReadStrictly)
{
    const QUrl base(QStringLiteral("https://actualizacoes.example/zazizezi/zazizezi.inf"));
    // A SHA-256 is 32 bytes, hence 64 hexadecimal digits.
    const QByteArray digest(64, 'a');
    // CRLF line ends and a comment line are accepted, and neither leaks into the values.
    const zz::UpgradeInfo info = zz::parseUpgradeInfo(
        "# comment\r\nVersao = 01.040\r\nSetup = setup-01.040.run\r\nSHA256 = " + digest + "\r\n", base);
    EXPECT_EQ(info.version, QStringLiteral("01.040"));
    // The bare setup name replaces the last segment of the base address.
    EXPECT_EQ(info.setupUrl.toString(), QStringLiteral("https://actualizacoes.example/zazizezi/setup-01.040.run"));
    // The digest is held as raw bytes, not as the hexadecimal text of the file.
    EXPECT_EQ(info.sha256, QByteArray::fromHex(digest));

    const char *bad[] = {
        "Versao = 01.040\nSetup = s.run\n",               // no digest
        "Versao = 01.040\nSetup = s.run\nSHA256 = abc\n", // short digest
        "Versao = nova\nSetup = s.run\nSHA256 = "
        "%1"
        "\n",                                                                 // not a version
        "Versao = 01.040\nSetup = http://outro.example/s.run\nSHA256 = %1\n", // unverified transport
        "Versao = 01.040\nSetup = file:///tmp/s.run\nSHA256 = %1\n",          // a server naming a local file
        "Versao = 01.040\nSetup = s.run\nSHA256 = %1\nlixo\n",                // a line without '='
    };
    for (const char *text : bad) {
        // Putting a valid digest in the placeholder leaves each text with just the fault noted
        // beside it, so no case passes because of a bad digest it did not mean to test.
        const QByteArray t = QByteArray(text).replace("%1", digest);
        EXPECT_THROW(zz::parseUpgradeInfo(t, base), zz::Error) << text;
    }
}

TEST(Upgrader, OnlyVerifiedTlsOrLocalFilesAreFetched)
{
    // Refused before any connection is tried.
    for (const char *url : {"http://127.0.0.1:9/x.inf", "ftp://127.0.0.1:9/x.inf", "gopher://127.0.0.1:9/x"})
        EXPECT_THROW(zz::fetchUrl(QUrl(QString::fromLatin1(url)), 1024), zz::Error) << url;

    Publication pub;
    pub.writeFile(QStringLiteral("small.txt"), "0123456789");
    const QUrl small = QUrl::fromLocalFile(pub.dir.filePath(QStringLiteral("small.txt")));
    EXPECT_EQ(zz::fetchUrl(small, 1024), QByteArray("0123456789"));
    // Ten bytes against a limit of five: the fetch throws and does not hand back the first five.
    EXPECT_THROW(zz::fetchUrl(small, 5), zz::Error); // larger than allowed
    // A download past its limit stops and leaves nothing behind.
    const QString copy = pub.dir.filePath(QStringLiteral("copia.run"));
    EXPECT_THROW(zz::downloadFile(small, copy, nullptr, 5), zz::Error);
    EXPECT_FALSE(QFileInfo::exists(copy));
    // The limit is inclusive: ten bytes pass a limit of ten.
    zz::downloadFile(small, copy, nullptr, 10);
    EXPECT_EQ(zz::sha256OfFile(copy), QCryptographicHash::hash("0123456789", QCryptographicHash::Sha256));
    EXPECT_THROW(zz::fetchUrl(QUrl::fromLocalFile(pub.dir.filePath(QStringLiteral("nada.inf"))), 1024), zz::Error);
}

TEST(Upgrader, NewerVersionWithItsDigestRunsTheSetupAfterAsking)
{
    Publication pub;
    // No answers are queued here, and the setup is still expected to run, so the recorder takes an
    // unanswered question as a yes.
    zz::MessageRecorder messages;
    zz::AutoUpgrader u;
    u.setVersionNumber(QStringLiteral("01.039"));
    u.setInfoFileUrl(pub.publish(QStringLiteral("01.040")));
    QSignalSpy ended(&u, &zz::AutoUpgrader::EndUpgrade);
    runInBackground(u);
    EXPECT_EQ(messages.confirmed, QStringList{zz::kMsgNovaVersao.arg(QStringLiteral("01.040"))});
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.shown.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(ended.count(), 1);
    // Started apart from the program; its arguments are the restart parameters.
    for (int i = 0; i < 400 && !pub.setupRan(); ++i)
        QTest::qWait(50);
    // The wait above allows 400 turns of 50 ms, 20 seconds in all, and stops as soon as the marker
    // appears.
    ASSERT_TRUE(pub.setupRan());
    // The test sets no restart parameters, so this is the upgrader's default.
    EXPECT_EQ(pub.setupArguments(), QByteArray("/verysilent"));
}

TEST(Upgrader, ASetupProgramThatIsNotTheAnnouncedOneNeverRuns)
{
    Publication pub;
    zz::MessageRecorder messages;
    zz::AutoUpgrader u;
    u.setVersionNumber(QStringLiteral("01.039"));
    // The digest has the right length, so the information file is read normally and the version is
    // offered. The mismatch only counts once there is a setup file to compare.
    u.setInfoFileUrl(pub.publish(QStringLiteral("01.040"), QByteArray(64, '0')));
    QSignalSpy ended(&u, &zz::AutoUpgrader::EndUpgrade);
    runInBackground(u);
    EXPECT_EQ(messages.confirmed.size(), 1);
    EXPECT_EQ(messages.shown, QStringList{zz::kMsgSetupNaoConfere});
    EXPECT_EQ(messages.beeps, 1);
    // EndUpgrade must stay silent, since no setup was started.
    EXPECT_EQ(ended.count(), 0);
    // An absence gives no signal to wait for, so a setup started by mistake gets 300 ms to leave
    // its marker.
    QTest::qWait(300);
    EXPECT_FALSE(pub.setupRan());
}

TEST(Upgrader, NothingIsOfferedWithoutANewerVersionOrWhenTheUserDeclines)
{
    Publication pub;
    zz::MessageRecorder messages;
    zz::AutoUpgrader u;
    u.setVersionNumber(QStringLiteral("01.039"));

    // The published version equals the running one: equal is not newer, so no question follows.
    u.setInfoFileUrl(pub.publish(QStringLiteral("01.039")));
    runInBackground(u);
    EXPECT_TRUE(messages.confirmed.isEmpty());

    u.setInfoFileUrl(pub.publish(QStringLiteral("01.040")));
    messages.answers = {false};
    runInBackground(u);
    // The recorder is shared by both checks, so the single question belongs to the second one.
    EXPECT_EQ(messages.confirmed.size(), 1);

    // The check that waits offers nothing, even for a newer version.
    messages.confirmed.clear();
    const zz::UpgradeCheck r = u.checkAndWait();
    EXPECT_EQ(r.state, zz::UpgradeCheck::NewerVersion);
    EXPECT_TRUE(messages.confirmed.isEmpty());
    QTest::qWait(300);
    EXPECT_FALSE(pub.setupRan());
    // Neither being up to date nor declining counts as an error to show.
    EXPECT_TRUE(messages.shown.isEmpty());

    // An unreachable information file is reported, by both checks.
    u.setInfoFileUrl(QUrl::fromLocalFile(pub.dir.filePath(QStringLiteral("nada.inf"))).toString());
    runInBackground(u);
    EXPECT_EQ(u.checkAndWait().state, zz::UpgradeCheck::Failed);
    // One notice from each check. An assertion, because the next line reads the first entry.
    ASSERT_EQ(messages.shown.size(), 2);
    // Filling the message with an empty text leaves its fixed opening, so the test does not depend
    // on the detail that follows.
    EXPECT_TRUE(messages.shown.at(0).startsWith(zz::kMsgLigacaoPerdida.arg(QString())));

    // No address: nothing is checked and nothing shown.
    u.setInfoFileUrl(QString());
    EXPECT_EQ(u.checkAndWait().state, zz::UpgradeCheck::NotConfigured);
    // Still the two notices from before: this check added none.
    EXPECT_EQ(messages.shown.size(), 2);
}
