/*
 * Sends messages to a listener on the loopback address and compares what it received with what was
 * sent, then checks how the server's host, port and TLS mode are worked out from a user's column
 * and the settings file. A send reports through the string it returns, empty for success and an
 * error text otherwise, so each failure is judged both by that text and by the listener's count of
 * messages. The settings are found through an environment variable, which a helper points at a
 * temporary folder for as long as it lives.
 */
#include "platform/Mail.h"

#include "tests/support/SmtpListener.h"
#include "tests/support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using zz::mail::Message;
using zz::mail::SmtpServer;
using zz::mail::TlsMode;
using zz::test::SmtpListener;

namespace {

// The port is read from the listener, which must therefore exist first. Try is the default because
// the listener offers no STARTTLS and Always would fail against it.
SmtpServer local(const SmtpListener &l, TlsMode tls = TlsMode::Try)
{
    SmtpServer s;
    s.host = QStringLiteral("127.0.0.1");
    s.port = l.port();
    s.tls = tls;
    return s;
}

// A root folder whose settings file holds `ini`.
struct Root
{
    explicit Root(const QByteArray &ini) : env("VELQUARISEN_ROOT", dir.path().toUtf8())
    {
        QDir(dir.path()).mkpath(QStringLiteral("Programas"));
        // The file is closed as the constructor ends, so the settings are on disk before
        // smtpServer looks for them.
        QFile f(dir.filePath(QStringLiteral("Programas/Definicoes.ini")));
        if (f.open(QIODevice::WriteOnly))
            f.write("[General]\n" + ini);
    }
    // Must stay declared before env: members are initialised in this order, and env takes its
    // value from dir.path(). On the way out env goes first, so the variable never names a folder
    // already removed.
    QTemporaryDir dir;
    zz::test::ScopedEnv env;
};

} // namespace

TEST(Mail, MessageArrivesWithItsEnvelopeUtf8SubjectBodyAndAttachment)
{
    SmtpListener listener;
    QTemporaryDir dir;
    const QString attachment = dir.filePath(QStringLiteral("Salp036Log.Txt"));
    // The 256 byte values added below include NUL, bare CR and LF and sequences that are not
    // UTF-8, so an attachment treated as text would not come back the same.
    QByteArray bytes("Alterações\r\n");
    for (int i = 0; i < 256; ++i)
        bytes += static_cast<char>(i);
    {
        // The inner block closes the file, so all its bytes are written before send reads it.
        QFile f(attachment);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    Message m;
    m.sender = QStringLiteral("clerk@example.pt");
    m.senderName = QStringLiteral("DEMO");
    m.recipients = {QStringLiteral("boss@example.pt"), QStringLiteral("rh@example.pt")};
    // Long enough to need several encoded words.
    m.subject = QStringLiteral("Alteração Lumarvia ,Utilizador : DEMO — ") + QString(60, QChar(0x00e7));
    // SMTP ends a message at a line holding a single dot, so a line that begins with one is sent
    // with the dot doubled and must arrive with just one. The bare \n breaks must arrive as CRLF.
    m.body = QStringLiteral("Alteração feita\n.linha que começa por um ponto\nfim");
    m.attachments = {attachment};
    ASSERT_EQ(zz::mail::send(local(listener), m), QString());

    const auto got = listener.messages();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].from, m.sender);
    EXPECT_EQ(got[0].recipients, m.recipients);
    // SMTP allows 998 characters before the CRLF. Splitting at LF may leave the CR on the line,
    // which only makes the check stricter by one.
    for (const QByteArray &line : got[0].data.split('\n'))
        EXPECT_LE(line.size(), 998) << "line too long for SMTP";
    const auto mime = zz::test::parseMime(got[0].data);
    EXPECT_EQ(mime.headers.value(QStringLiteral("subject")), m.subject);
    EXPECT_EQ(mime.headers.value(QStringLiteral("from")), QStringLiteral("\"DEMO\" <clerk@example.pt>"));
    EXPECT_EQ(mime.headers.value(QStringLiteral("to")), QStringLiteral("boss@example.pt, rh@example.pt"));
    EXPECT_FALSE(mime.headers.value(QStringLiteral("date")).isEmpty());
    // Stops the test here on a wrong count, as both parts are indexed below.
    ASSERT_EQ(mime.parts.size(), 2);
    EXPECT_TRUE(mime.parts[0].headers.value(QStringLiteral("content-type")).contains(QStringLiteral("UTF-8")));
    EXPECT_EQ(mime.parts[0].text(), QStringLiteral("Alteração feita\r\n.linha que começa por um ponto\r\nfim"));
    EXPECT_TRUE(
        mime.parts[1].headers.value(QStringLiteral("content-disposition")).contains(QStringLiteral("Salp036Log.Txt")));
    EXPECT_EQ(mime.parts[1].body, bytes);
}

TEST(Mail, FailuresAreReportedAndNothingIsDelivered)
{
    SmtpListener listener;
    Message m;
    // A sender with no @ is accepted: the Try send below delivers with it.
    m.sender = QStringLiteral("DEMO");
    m.recipients = {QStringLiteral("boss@example.pt")};
    m.subject = QStringLiteral("Assunto");
    m.body = QStringLiteral("texto");

    listener.setRefuseRecipients(true);
    EXPECT_NE(zz::mail::send(local(listener), m), QString());
    // Turned off again so that the next failure can come only from the TLS mode.
    listener.setRefuseRecipients(false);

    // A server that does not offer STARTTLS: "sempre" refuses it, "tentar" goes on in clear.
    EXPECT_NE(zz::mail::send(local(listener, TlsMode::Always), m), QString());
    EXPECT_TRUE(listener.messages().empty());
    EXPECT_EQ(zz::mail::send(local(listener, TlsMode::Try), m), QString());
    EXPECT_EQ(listener.messages().size(), 1u);

    // Text that could add headers or commands of its own is refused before connecting.
    struct Case
    {
        const char *what;
        Message message;
    };
    std::vector<Case> refused;
    // Each case copies m, which has just been delivered, and spoils one field, so a refusal is due
    // to that field.
    Message bad = m;
    bad.subject = QStringLiteral("Assunto\r\nBcc: outro@example.pt");
    refused.push_back({"subject with a line break", bad});
    bad = m;
    bad.recipients = {QStringLiteral("boss@example.pt>\r\nRCPT TO:<outro@example.pt")};
    refused.push_back({"recipient with a command", bad});
    bad = m;
    bad.recipients = {};
    refused.push_back({"no recipient", bad});
    bad = m;
    bad.sender = QString();
    refused.push_back({"no sender", bad});
    bad = m;
    bad.attachments = {QStringLiteral("/nao/existe.txt")};
    refused.push_back({"missing attachment", bad});
    for (const Case &c : refused)
        EXPECT_NE(zz::mail::send(local(listener), c.message), QString()) << c.what;
    // Still the one message from the Try send: no refused case added another.
    EXPECT_EQ(listener.messages().size(), 1u);

    // Nobody listening.
    SmtpServer closed = local(listener);
    {
        SmtpListener gone;
        // Takes a port that was just in use by a listener that ends with this block, so the
        // connection should find nobody there.
        closed.port = gone.port();
    }
    const QString error = zz::mail::send(closed, m);
    EXPECT_TRUE(error.contains(QStringLiteral("127.0.0.1:%1").arg(closed.port))) << error.toStdString();
}

TEST(Mail, ServerComesFromTheUserColumnAndTheSettings)
{
    struct Case
    {
        QByteArray ini;
        QString column;
        QString host;
        int port;
        TlsMode tls;
        // When false only the presence of an error is checked; host, port and tls are not
        // compared.
        bool ok;
    };
    // A port in the column wins over SmtpPorta, which wins over 25: "mail:26" with 587 gives 26,
    // "mail" with 587 gives 587, and "mail.example.pt" with no setting gives 25. Spaces around the
    // column and the brackets of an IPv6 address are dropped, and with no SmtpTls the mode is Try.
    // A bad setting, such as port 70000, above the limit of 65535, is an error and does not fall
    // back to the default.
    const std::vector<Case> cases = {
        {"", QStringLiteral("mail.example.pt"), QStringLiteral("mail.example.pt"), 25, TlsMode::Try, true},
        {"", QStringLiteral(" mail.example.pt:2525 "), QStringLiteral("mail.example.pt"), 2525, TlsMode::Try, true},
        {"SmtpPorta = 587\nSmtpTls = sempre\n", QStringLiteral("mail"), QStringLiteral("mail"), 587, TlsMode::Always,
         true},
        {"SmtpPorta = 587\nSmtpTls = NUNCA\n", QStringLiteral("mail:26"), QStringLiteral("mail"), 26, TlsMode::Never,
         true},
        {"", QStringLiteral("[::1]:2525"), QStringLiteral("::1"), 2525, TlsMode::Try, true},
        {"", QString(), {}, 0, TlsMode::Try, false},
        {"", QStringLiteral("user@mail"), {}, 0, TlsMode::Try, false},
        {"", QStringLiteral("mail/x"), {}, 0, TlsMode::Try, false},
        {"", QStringLiteral("mail:porta"), {}, 0, TlsMode::Try, false},
        {"SmtpPorta = abc\n", QStringLiteral("mail"), {}, 0, TlsMode::Try, false},
        {"SmtpPorta = 70000\n", QStringLiteral("mail"), {}, 0, TlsMode::Try, false},
        {"SmtpTls = talvez\n", QStringLiteral("mail"), {}, 0, TlsMode::Try, false},
    };
    for (const Case &c : cases) {
        // Made anew for each case and before smtpServer is called, so no case sees the settings of
        // another.
        Root root(c.ini);
        const auto cfg = zz::mail::smtpServer(c.column);
        const std::string what = (c.column + QStringLiteral(" / ") + QString::fromUtf8(c.ini)).toStdString();
        EXPECT_EQ(cfg.error.isEmpty(), c.ok) << what << ": " << cfg.error.toStdString();
        if (!c.ok)
            continue;
        EXPECT_EQ(cfg.server.host, c.host) << what;
        EXPECT_EQ(cfg.server.port, c.port) << what;
        EXPECT_EQ(cfg.server.tls, c.tls) << what;
    }
}
