/*
 * Starts shell sessions against upgrade information files in a temporary folder and checks what
 * the start offers, says and runs. Tests with settings of their own write them, and the user's
 * licence where the right matters, before activating the window, because the start acts on them.
 * The information files are reached by file URLs, so writing one again changes what the next check
 * finds. A setup that ran is known by the marker file its script creates, not by any answer of the
 * upgrader. The document tests put a URL handler in the desktop's place and look at what reached
 * it.
 */
#include "shell/ui/UpgradeCheck.h"
#include "data/Session.h"
#include "platform/Paths.h"
#include "platform/Upgrader.h"
#include "shell/ui/Documents.h"
#include "tests/shell/ShellSession.h"

#include <QAction>
#include <QCryptographicHash>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUrl>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// Two published information files (computers of type "S" and the others), each
// announcing version 01.040 of a setup script that leaves a marker when it runs.
struct Publications
{
    // The order matters: the script holds the marker's path and digest() hashes the script, so
    // publishing earlier would announce the digest of no bytes at all.
    Publications()
    {
        marker = dir.filePath(QStringLiteral("setup-ran"));
        // The single quotes keep a temporary path with spaces in it one argument for touch.
        script = "#!/bin/sh\ntouch '" + marker.toUtf8() + "'\n";
        write(QStringLiteral("setup.sh"), script);
        publish(QStringLiteral("tipo-s.inf"), "01.040", digest());
        publish(QStringLiteral("outros.inf"), "01.040", digest());
    }
    // Truncates, so publishing a name a second time replaces the earlier announcement whole.
    void write(const QString &name, const QByteArray &bytes)
    {
        QFile f(dir.filePath(name));
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(bytes);
    }
    // SHA-256 gives 32 bytes, hence 64 hexadecimal characters, the same length as the made-up
    // digest of 64 "f" used for the mismatch.
    QByteArray digest() const { return QCryptographicHash::hash(script, QCryptographicHash::Sha256).toHex(); }
    // The digest is taken as given and not worked out here, so that a test can announce one that
    // does not fit the script. The setup is named without a folder; it lies beside the information
    // file.
    void publish(const QString &name, const QByteArray &version, const QByteArray &sha)
    {
        write(name, "Versao = " + version + "\nSetup = setup.sh\nSHA256 = " + sha + "\n");
    }
    QString url(const QString &name) const { return QUrl::fromLocalFile(dir.filePath(name)).toString(); }
    QByteArray settings() const
    {
        return "ActualizacaoTipoS = " + url(QStringLiteral("tipo-s.inf")).toUtf8()
               + "\nActualizacaoOutros = " + url(QStringLiteral("outros.inf")).toUtf8() + "\n";
    }
    bool setupRan() const { return QFile::exists(marker); }

    // The folder goes with this object, marker included, so setupRan() means something only while
    // the object lives.
    QTemporaryDir dir;
    QString marker;
    QByteArray script;
};

// Stands in for the desktop: addresses are noted and nothing is opened. QDesktopServices calls the
// slot by its name, "open", which is why the class needs Q_OBJECT and the moc file included at the
// end.
class UrlHandler : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl &url) { opened << url; }
};

// There is no WHERE: every user of the company gets the value, so the tests need not know who the
// session signs in.
void setLicense(const zz::test::Installation &inst, const char *value)
{
    inst.company()->exec(QStringLiteral("UPDATE UTILIZADORES SET UPGRADE_LICENSE = ?"), {QString::fromLatin1(value)});
}
} // namespace

TEST(UpgradeCheck, ComputerTypePicksTheInformationFile)
{
    zz::test::ShellSession f;
    Publications pub;
    f.writeSettings(pub.settings());
    EXPECT_EQ(zz::upgradeInfoAddress(QStringLiteral("S")), pub.url(QStringLiteral("tipo-s.inf")));
    // The match is exact: a lower-case "s" and an empty type fall to the others, as "X" does.
    for (const char *type : {"X", "s", ""})
        EXPECT_EQ(zz::upgradeInfoAddress(QString::fromLatin1(type)), pub.url(QStringLiteral("outros.inf"))) << type;

    // The last line of the type file counts.
    f.writeComputerType("S\r\nN\r\n");
    ASSERT_TRUE(f.window->activate());
    // The first line says S and the last N; were the first taken, this would be tipo-s.inf.
    EXPECT_EQ(zz::mainUpgrader(*f.window).infoFileUrl(), pub.url(QStringLiteral("outros.inf")));
    // One step below the published 01.040, which is what makes the announcement count as newer in
    // the other tests.
    EXPECT_EQ(zz::mainUpgrader(*f.window).versionNumber(), QStringLiteral("01.039"));
}

TEST(UpgradeCheck, UserWithoutTheRightGetsNoButtonAndNoOffer)
{
    for (const char *license : {"N", ""}) {
        SCOPED_TRACE(license);
        zz::test::ShellSession f;
        Publications pub;
        f.writeSettings(pub.settings());
        zz::test::raiseToProgramVersion(f.inst);
        setLicense(f.inst, license);
        ASSERT_TRUE(f.window->activate());
        // isHidden() tells whether the button itself was hidden, and does not depend on its window
        // being on the screen.
        EXPECT_TRUE(f.window->button(QStringLiteral("BotBusca"))->isHidden());
        // The check that waits ran (the newer version was seen) and offered nothing.
        EXPECT_FALSE(zz::mainUpgrader(*f.window).busy());
        EXPECT_EQ(zz::mainUpgrader(*f.window).lastCheck().state, zz::UpgradeCheck::NewerVersion);
        EXPECT_TRUE(f.messages.confirmed.isEmpty());
        EXPECT_TRUE(f.messages.shown.isEmpty()) << f.messages.shown.join(QLatin1Char('|')).toStdString();
        // A setup runs as a process of its own; the pause gives one started by mistake time to
        // leave its marker.
        QTest::qWait(200);
        EXPECT_FALSE(pub.setupRan());
    }
}

TEST(UpgradeCheck, AServerThatNeverAnswersHoldsTheStartOnlyUpToTheLimit)
{
    // Connections are accepted (by the kernel's queue) and nothing is ever said.
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    // The port in addr is still zero, so the system picks a free one; getsockname() then writes it
    // back into addr for the address.
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr *>(&addr), sizeof addr), 0);
    ASSERT_EQ(::listen(listener, 8), 0);
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr *>(&addr), &len), 0);
    const QByteArray address = "https://127.0.0.1:" + QByteArray::number(ntohs(addr.sin_port)) + "/zazizezi.inf";

    zz::test::ShellSession f;
    // A limit of 2 seconds lies between the 1500 and 12000 ms checked further on. Only the address
    // for type "S" is set, as the demo's computer is of that type.
    f.writeSettings("ActualizacaoTipoS = " + address + "\nActualizacaoEspera = 2\n");
    zz::test::raiseToProgramVersion(f.inst);
    // Without the right, the start waits for the check; with "S" it returns while the check is
    // still running, and the limit would not be measured.
    setLicense(f.inst, "N");
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(f.window->activate());
    // Without the limit the stalled handshake would hold the start a minute; the
    // rest of the start may be slow on a busy machine.
    EXPECT_LT(clock.elapsed(), 12000);
    EXPECT_EQ(zz::mainUpgrader(*f.window).lastCheck().state, zz::UpgradeCheck::NoAnswer);
    EXPECT_TRUE(f.messages.shown.isEmpty()) << f.messages.shown.join(QLatin1Char('|')).toStdString();

    // The check alone waits the limit, not less (it did wait), and is ended by it, not by the
    // minute of the stalled handshake (the margin is a busy machine's).
    clock.restart();
    EXPECT_EQ(zz::mainUpgrader(*f.window).checkAndWait().state, zz::UpgradeCheck::NoAnswer);
    EXPECT_GE(clock.elapsed(), 1500);
    EXPECT_LT(clock.elapsed(), 12000);
    EXPECT_TRUE(f.messages.shown.isEmpty());
    ::close(listener);
}

TEST(UpgradeCheck, UserWithTheRightIsOfferedTheUpgradeAndAWrongDigestRunsNothing)
{
    zz::test::ShellSession f;
    Publications pub;
    // Replaces the good announcement before the start reads it: same version and setup, but a
    // digest the script cannot have.
    pub.publish(QStringLiteral("tipo-s.inf"), "01.040", QByteArray(64, 'f'));
    f.writeSettings(pub.settings());
    zz::test::raiseToProgramVersion(f.inst);
    setLicense(f.inst, "S");

    zz::AutoUpgrader &upgrader = zz::mainUpgrader(*f.window);
    // Connected before the start, so that no finished signal is missed.
    QSignalSpy done(&upgrader, &zz::AutoUpgrader::finished);
    ASSERT_TRUE(f.window->activate()); // returns while the check runs on its own
    QToolButton *busca = f.window->button(QStringLiteral("BotBusca"));
    EXPECT_FALSE(busca->isHidden());
    EXPECT_TRUE(busca->isEnabled());
    EXPECT_EQ(busca->toolTip(), QStringLiteral("Procurar actualizações"));
    // wait() counts only a signal that comes while it waits, so this relies on activate() having
    // returned before the check ended.
    ASSERT_TRUE(done.wait(20000));
    EXPECT_EQ(f.messages.confirmed, QStringList{zz::kMsgNovaVersao.arg(QStringLiteral("01.040"))});
    EXPECT_EQ(f.messages.shown, QStringList{zz::kMsgSetupNaoConfere});
    QTest::qWait(200);
    EXPECT_FALSE(pub.setupRan());

    // "Actualizar" checks again; with the announced digest right, the setup runs.
    pub.publish(QStringLiteral("tipo-s.inf"), "01.040", pub.digest());
    busca->click();
    ASSERT_TRUE(done.wait(20000));
    // The recorder keeps adding up: one question from the start, one from the button.
    EXPECT_EQ(f.messages.confirmed.size(), 2);
    // The marker may come after finished, since the script runs apart; it is looked for every 50
    // ms, 100 times, about 5 seconds at most.
    for (int i = 0; i < 100 && !pub.setupRan(); ++i)
        QTest::qWait(50);
    EXPECT_TRUE(pub.setupRan());
    EXPECT_EQ(upgrader.restartParameters(), QStringList{QStringLiteral("/VerySilent")});
}

TEST(UpgradeCheck, UserMissingAtTheCheckEndsTheSession)
{
    zz::test::ShellSession f;
    ASSERT_TRUE(f.window->activate());
    try {
        // The start has already passed with the demo's user, so the error can come only from this
        // direct call with a name the company lacks.
        zz::checkForUpgrades(*f.window, *f.inst.company(), QStringLiteral("NINGUEM"));
        ADD_FAILURE() << "no error";
    } catch (const zz::FatalSessionError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Utilizador Inexistente (Teste Actualização) : NINGUEM"));
    }
    // The name is put in the session even though the check then throws.
    EXPECT_EQ(zz::session().UtilActual, QStringLiteral("NINGUEM"));
}

TEST(Documents, NewsDocumentAndWebPageOpenWithTheDesktop)
{
    zz::test::ShellSession f;
    f.writeSettings("PaginaWeb = https://www.exemplo.pt/lumarvia?a=1&b=2\n");
    ASSERT_TRUE(f.window->activate());
    UrlHandler handler;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &handler, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &handler, "open");

    // The link shows the address and opens it.
    auto *link = f.window->findChild<QLabel *>(QStringLiteral("Label7"));
    ASSERT_NE(link, nullptr);
    EXPECT_TRUE(link->text().contains(QStringLiteral("https://www.exemplo.pt/lumarvia?a=1&amp;b=2")));
    // The link's own target is just "#": the address opened comes from the settings, with a plain
    // "&", while the label's rich text needs "&amp;".
    emit link->linkActivated(QStringLiteral("#"));
    ASSERT_EQ(handler.opened.size(), 1);
    EXPECT_EQ(handler.opened.at(0), QUrl(QStringLiteral("https://www.exemplo.pt/lumarvia?a=1&b=2")));

    // No document anywhere: the shared folder is asked, and what cannot be opened is said.
    ASSERT_TRUE(QFile::remove(f.inst.root() + QStringLiteral("/Programas/Pdf/Zazizezi.pdf")));
    QAction *news = f.window->command(QStringLiteral("EInformaosltimasalteraes1"));
    ASSERT_TRUE(news->isEnabled());
    news->trigger();
    // Still the web page alone: a missing document is not handed to the desktop.
    EXPECT_EQ(handler.opened.size(), 1);
    EXPECT_EQ(f.messages.shown, QStringList{zz::kMsgNaoFoiPossivelAbrir
                                            + zz::mapSystemPath(QStringLiteral("X:\\Programas\\Pdf\\Zazizezi.pdf"))});

    // The document in the programs' own folder, spelt its own way.
    QDir(f.inst.root()).mkpath(QStringLiteral("Programas/Pdf"));
    const QString pdf = f.inst.root() + QStringLiteral("/Programas/Pdf/zazizezi.PDF");
    // Opening creates an empty file, closed as the temporary QFile goes. Its name differs from
    // Zazizezi.pdf in case only, which a case-sensitive file system treats as another file.
    QFile(pdf).open(QIODevice::WriteOnly);
    news->trigger();
    // Unset before the assertions, which may leave the test, and before the handler is destroyed.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    ASSERT_EQ(handler.opened.size(), 2);
    EXPECT_EQ(handler.opened.at(1).toLocalFile(), pdf);
    // The one message is the earlier refusal; the second try added none.
    EXPECT_EQ(f.messages.shown.size(), 1);
}

// A new user of the demo finds the news document where the menu looks for it.
TEST(Documents, NewsItemOfAFreshDemoOpensItsDocument)
{
    zz::test::ShellSession f;
    ASSERT_TRUE(f.window->activate());
    UrlHandler handler;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &handler, "open");
    f.window->command(QStringLiteral("EInformaosltimasalteraes1"))->trigger();
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    const QString pdf = f.inst.root() + QStringLiteral("/Programas/Pdf/Zazizezi.pdf");
    ASSERT_EQ(handler.opened.size(), 1);
    EXPECT_EQ(handler.opened.at(0).toLocalFile(), pdf);
    EXPECT_TRUE(f.messages.shown.isEmpty());

    // A document a PDF reader reads.
    QProcess text;
    // The "-" sends the text to standard output. Without pdftotext installed the wait fails, and
    // so does the test.
    text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(20000));
    EXPECT_EQ(text.exitCode(), 0);
    EXPECT_TRUE(text.readAllStandardError().isEmpty());
    const QString read = QString::fromUtf8(text.readAllStandardOutput());
    // The accented letters matter: they come out right only if the PDF maps its glyphs back to
    // characters.
    EXPECT_TRUE(read.contains(QStringLiteral("Lumarvia - Informação sobre as últimas alterações")))
        << read.toStdString();
    EXPECT_TRUE(read.contains(QStringLiteral("(botão \"Actualizar\")"))) << read.toStdString();
}

#include "UpgradeCheckTest.moc"
