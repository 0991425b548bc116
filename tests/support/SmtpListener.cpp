/*
 * Holds SMTP dialogues on a loopback socket for the tests and takes the recorded messages apart.
 * The constructor opens the socket and starts a thread in run(), which passes each accepted
 * connection to session(); that records messages in m_messages under m_mutex, where messages()
 * copies them out for the test's thread. parseMime() shares no state with the listener: it splits
 * headers from body, cuts a multipart body at its boundary lines and undoes each part's transfer
 * encoding.
 */
#include "SmtpListener.h"

#include <QRegularExpression>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace zz::test {

SmtpListener::SmtpListener()
{
    m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listen < 0)
        throw std::runtime_error("socket");
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel choose a free port, so test programs running side by side do not
    // collide; getsockname() below reads the choice back.
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (::bind(m_listen, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0 || ::listen(m_listen, 4) != 0
        || ::getsockname(m_listen, reinterpret_cast<sockaddr *>(&addr), &len) != 0) {
        ::close(m_listen);
        throw std::runtime_error("bind");
    }
    m_port = ntohs(addr.sin_port);
    // Started last, when the socket listens and m_port is set. A client that connects before the
    // first accept waits in the backlog.
    m_thread = std::thread([this] { run(); });
}

SmtpListener::~SmtpListener()
{
    // Both polls time out after 50 ms and the flag is looked at again, so the join is short. The
    // socket is closed after it because run() polls the descriptor until then.
    m_stop = true;
    m_thread.join();
    ::close(m_listen);
}

QString SmtpListener::address() const { return QStringLiteral("127.0.0.1:%1").arg(m_port); }

std::vector<SmtpListener::Received> SmtpListener::messages() const
{
    std::lock_guard lock(m_mutex);
    return m_messages;
}

void SmtpListener::run()
{
    while (!m_stop) {
        pollfd p{m_listen, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0)
            continue;
        const int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        session(fd);
        ::close(fd);
    }
}

namespace {

// Reads one CRLF-ended line; false when the peer went or the listener stops.
bool readLine(int fd, QByteArray &buffer, QByteArray &line, const std::atomic_bool &stop)
{
    for (;;) {
        // One recv() may bring several lines, so the caller keeps the buffer between calls: from
        // "NOOP\r\nQUIT\r\n" this returns NOOP and leaves "QUIT\r\n" for the next call.
        const qsizetype eol = buffer.indexOf("\r\n");
        if (eol >= 0) {
            line = buffer.left(eol);
            buffer.remove(0, eol + 2);
            return true;
        }
        if (stop)
            return false;
        pollfd p{fd, POLLIN, 0};
        const int r = ::poll(&p, 1, 50);
        if (r < 0)
            return false;
        if (r == 0)
            continue;
        char chunk[4096];
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0)
            return false;
        buffer.append(chunk, n);
    }
}

void reply(int fd, const QByteArray &text)
{
    // MSG_NOSIGNAL turns a write to a client that hung up into an error return; without it SIGPIPE
    // would end the test program.
    const QByteArray line = text + "\r\n";
    (void)::send(fd, line.constData(), static_cast<size_t>(line.size()), MSG_NOSIGNAL);
}

QString bracketed(const QByteArray &arg)
{
    // "MAIL FROM:<a@b> SIZE=10" gives "a@b" and "<>" an empty string; without brackets the text
    // after the colon is taken, trimmed.
    const qsizetype a = arg.indexOf('<');
    const qsizetype b = arg.indexOf('>', a);
    if (a < 0 || b < 0)
        return QString::fromUtf8(arg.mid(arg.indexOf(':') + 1).trimmed());
    return QString::fromUtf8(arg.mid(a + 1, b - a - 1));
}

} // namespace

void SmtpListener::session(int fd)
{
    QByteArray buffer;
    QByteArray line;
    Received current;
    reply(fd, "220 teste ESMTP");
    while (readLine(fd, buffer, line, m_stop)) {
        const QByteArray verb = line.left(4).toUpper();
        if (verb == "EHLO") {
            reply(fd, "250-teste\r\n250 8BITMIME");
        } else if (verb == "HELO") {
            reply(fd, "250 teste");
        } else if (verb == "MAIL") {
            // A new envelope, so that recipients of an earlier message on this connection do not
            // carry over.
            current = Received{};
            current.from = bracketed(line);
            reply(fd, "250 OK");
        } else if (verb == "RCPT") {
            if (m_refuseRecipients) {
                reply(fd, "550 5.1.1 Destinatario recusado");
            } else {
                current.recipients << bracketed(line);
                reply(fd, "250 OK");
            }
        } else if (verb == "DATA") {
            reply(fd, "354 Fim com .");
            QByteArray data;
            bool complete = false;
            while (readLine(fd, buffer, line, m_stop)) {
                if (line == ".") {
                    complete = true;
                    break;
                }
                // The sender doubles a dot that starts a line, so a line of one dot in the text
                // arrives as ".." and does not end the message; the extra dot comes off here.
                if (line.startsWith(".."))
                    line.remove(0, 1);
                data += line + "\r\n";
            }
            if (!complete)
                return;
            current.data = data;
            {
                // Recorded before the 250 goes out: a client whose send has returned finds its
                // message in messages().
                std::lock_guard lock(m_mutex);
                m_messages.push_back(current);
            }
            reply(fd, "250 Aceite");
        } else if (verb == "RSET" || verb == "NOOP") {
            reply(fd, "250 OK");
        } else if (verb == "QUIT") {
            reply(fd, "221 Adeus");
            return;
        } else {
            reply(fd, "502 Comando desconhecido");
        }
    }
}

QString decodeEncodedWords(const QByteArray &header)
{
    static const QRegularExpression word(QStringLiteral("=\\?([^?]+)\\?([BbQq])\\?([^?]*)\\?="));
    const QString text = QString::fromUtf8(header);
    QString out;
    qsizetype pos = 0;
    bool lastWasWord = false;
    auto it = word.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        const QString between = text.mid(pos, m.capturedStart() - pos);
        // White space between two encoded words only separates them and is dropped: "=?utf-8?Q?a?=
        // =?utf-8?Q?b?=" gives "ab". Between a word and plain text it stays.
        if (!(lastWasWord && between.trimmed().isEmpty()))
            out += between;
        QByteArray bytes;
        const QByteArray payload = m.captured(3).toLatin1();
        if (m.captured(2).toUpper() == QLatin1String("B")) {
            bytes = QByteArray::fromBase64(payload);
        } else {
            QByteArray q = payload;
            // An underscore stands for a space in Q encoding. It is replaced before the escapes
            // are decoded, since "=5F" must still come out as an underscore.
            q.replace('_', ' ');
            bytes = QByteArray::fromPercentEncoding(q, '=');
        }
        out += QString::fromUtf8(bytes);
        pos = m.capturedEnd();
        lastWasWord = true;
    }
    out += text.mid(pos);
    return out;
}

namespace {

QByteArray decodeQuotedPrintable(const QByteArray &in)
{
    QByteArray out;
    for (qsizetype i = 0; i < in.size(); ++i) {
        const char c = in.at(i);
        if (c != '=') {
            out += c;
            continue;
        }
        if (in.mid(i + 1, 2) == "\r\n") { // soft line break
            i += 2;
            continue;
        }
        bool ok = false;
        // Each escape gives one byte: "=C3=A9" becomes the two UTF-8 bytes of é. An "=" with no
        // hex number after it stays in the text.
        const int v = in.mid(i + 1, 2).toInt(&ok, 16);
        if (ok) {
            out += static_cast<char>(v);
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

// Headers up to the first blank line, unfolded; the rest is the body.
QMap<QString, QString> splitHeaders(const QByteArray &data, QByteArray &body)
{
    QMap<QString, QString> headers;
    qsizetype end = data.indexOf("\r\n\r\n");
    const QByteArray head = end < 0 ? data : data.left(end);
    body = end < 0 ? QByteArray() : data.mid(end + 4);
    QList<QByteArray> lines;
    for (const QByteArray &l : head.split('\n')) {
        QByteArray line = l;
        if (line.endsWith('\r'))
            line.chop(1);
        // A folded line joins the one before it with its leading white space kept: "Subject: a"
        // and " b" become "Subject: a b".
        if (!lines.isEmpty() && (line.startsWith(' ') || line.startsWith('\t')))
            lines.last() += line;
        else
            lines << line;
    }
    for (const QByteArray &line : lines) {
        // Lines without a name before a colon are skipped. Of a header that occurs twice the map
        // keeps the last value.
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            headers.insert(QString::fromLatin1(line.left(colon)).trimmed().toLower(),
                           decodeEncodedWords(line.mid(colon + 1).trimmed()));
    }
    return headers;
}

MimePart decodePart(const QByteArray &data)
{
    MimePart part;
    QByteArray body;
    part.headers = splitHeaders(data, body);
    const QString enc = part.headers.value(QStringLiteral("content-transfer-encoding")).toLower();
    if (enc == QLatin1String("base64"))
        part.body = QByteArray::fromBase64(body);
    else if (enc == QLatin1String("quoted-printable"))
        part.body = decodeQuotedPrintable(body);
    else
        part.body = body;
    return part;
}

} // namespace

MimeMessage parseMime(const QByteArray &data)
{
    MimeMessage msg;
    QByteArray body;
    msg.headers = splitHeaders(data, body);
    static const QRegularExpression boundaryRe(QStringLiteral("boundary=\"?([^\";]+)\"?"));
    const auto m = boundaryRe.match(msg.headers.value(QStringLiteral("content-type")));
    if (!m.hasMatch()) {
        msg.parts << decodePart(data);
        return msg;
    }
    const QByteArray delimiter = "--" + m.captured(1).toLatin1();
    const QList<QByteArray> pieces = body.split('\n');
    QByteArray current;
    bool inPart = false;
    for (const QByteArray &raw : pieces) {
        QByteArray line = raw;
        if (line.endsWith('\r'))
            line.chop(1);
        // Text before the first delimiter and after the closing one is ignored, as inPart is false
        // there. A part is decoded only when the next delimiter arrives, so one cut off before it
        // is not added.
        if (line == delimiter || line == delimiter + "--") {
            if (inPart) {
                if (current.endsWith("\r\n"))
                    current.chop(2); // the line break before a delimiter belongs to it
                msg.parts << decodePart(current);
            }
            current.clear();
            inPart = line == delimiter;
            continue;
        }
        if (inPart)
            current += line + "\r\n";
    }
    return msg;
}

} // namespace zz::test
