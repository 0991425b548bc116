/*
 * Reads the mail server from the user's text and the settings, and sends one message through
 * libcurl. smtpServer reports a bad host, port or TLS word in its error field, so a caller looks
 * there before passing the server on. send checks the message, builds the recipient list, the
 * headers and the MIME parts, sets the options and only then connects. Failures come back as
 * Portuguese text, and local owners free curl's objects whichever return is taken.
 */
#include "platform/Mail.h"

#include "platform/CurlInit.h"
#include "platform/HeldFiles.h"
#include "platform/Settings.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <QUuid>

#include <curl/curl.h>

namespace zz::mail {

namespace {

// Header values and addresses go into the protocol as they stand: a line break or an
// angle bracket in them could add headers or commands of its own.
bool safeHeaderText(const QString &s)
{
    return !s.contains(QLatin1Char('\r')) && !s.contains(QLatin1Char('\n')) && !s.contains(QChar(0));
}

// Spaces around an address are accepted, as send trims them, but a line break is refused even at
// the ends because the untrimmed text is tested for it. A comma is refused because it separates
// recipients in the To header.
bool safeAddress(const QString &s)
{
    if (s.trimmed().isEmpty() || !safeHeaderText(s))
        return false;
    for (const QChar c : s.trimmed())
        if (c.isSpace() || c == QLatin1Char('<') || c == QLatin1Char('>') || c == QLatin1Char(','))
            return false;
    return true;
}

bool plainAscii(const QString &s)
{
    for (const QChar c : s)
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return false;
    return true;
}

// An ASCII name is quoted with its quotes and backslashes escaped: Loja "A" becomes "Loja \"A\"".
// Any other name becomes encoded words, which must stand outside quotes for mail readers to decode
// them.
QByteArray quotedName(const QString &name)
{
    if (!plainAscii(name))
        return encodeHeaderText(name);
    QByteArray out = "\"";
    for (const char c : name.toLatin1()) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + '"';
}

// Owns a curl list. curl does not copy a list given as an option, so both lists in send have to
// live until curl_easy_perform returns.
struct Slist
{
    curl_slist *list = nullptr;
    ~Slist() { curl_slist_free_all(list); }
    bool add(const QByteArray &line)
    {
        // On failure curl returns null and leaves the old list alone, so list changes only on
        // success and the destructor still frees what was there.
        curl_slist *n = curl_slist_append(list, line.constData());
        if (!n)
            return false;
        list = n;
        return true;
    }
};

} // namespace

QByteArray encodeHeaderText(const QString &text)
{
    if (plainAscii(text))
        return text.toLatin1();
    // Encoded words of at most 75 characters, each holding whole characters, folded
    // onto continuation lines.
    QByteArray out;
    QByteArray chunk;
    const auto flush = [&] {
        if (chunk.isEmpty())
            return;
        if (!out.isEmpty())
            out += "\r\n ";
        out += "=?UTF-8?B?" + chunk.toBase64() + "?=";
        chunk.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        qsizetype n = 1;
        // A surrogate pair is taken whole, since half of one has no UTF-8 form.
        if (text.at(i).isHighSurrogate() && i + 1 < text.size())
            n = 2;
        const QByteArray ch = text.mid(i, n).toUtf8();
        // 45 bytes make 60 base64 characters, and the 12 around them bring the word to 72, under
        // the limit of 75. With 44 bytes gathered, a two-byte letter would make 46, so the 44 go
        // out first.
        if (chunk.size() + ch.size() > 45)
            flush();
        chunk += ch;
        i += n - 1;
    }
    flush();
    return out;
}

ServerConfig smtpServer(const QString &smtpServer)
{
    ServerConfig cfg;
    const QString text = smtpServer.trimmed();
    if (text.isEmpty()) {
        cfg.error = QStringLiteral("O servidor de e-mail (SMTP) do utilizador não está definido");
        return cfg;
    }
    // The scheme is added so that QUrl can split the text: "host:587" gives the host and 587,
    // while "user@host" and "host/x" are refused below.
    const QUrl url(QStringLiteral("smtp://") + text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty() || !url.path().isEmpty() || url.hasQuery()
        || url.hasFragment()) {
        cfg.error = QStringLiteral("Servidor de e-mail (SMTP) inválido: %1").arg(text);
        return cfg;
    }
    cfg.server.host = url.host();
    // port() is -1 when the text names no port; the setting decides then.
    if (url.port() > 0) {
        cfg.server.port = url.port();
    } else {
        const QString portText = setting(QStringLiteral("SmtpPorta"), QStringLiteral("25")).trimmed();
        bool ok = false;
        const int port = portText.toInt(&ok);
        if (!ok || port < 1 || port > 65535) {
            cfg.error = QStringLiteral("Porta SMTP inválida nas definições (SmtpPorta = %1)").arg(portText);
            return cfg;
        }
        cfg.server.port = port;
    }
    // Case is ignored. An unknown word is an error and not a default, so a misspelt "sempre"
    // cannot quietly allow sending without TLS.
    const QString tls = setting(QStringLiteral("SmtpTls"), QStringLiteral("tentar")).trimmed().toLower();
    if (tls == QLatin1String("tentar"))
        cfg.server.tls = TlsMode::Try;
    else if (tls == QLatin1String("sempre"))
        cfg.server.tls = TlsMode::Always;
    else if (tls == QLatin1String("nunca"))
        cfg.server.tls = TlsMode::Never;
    else
        cfg.error = QStringLiteral("Valor inválido nas definições: SmtpTls = %1 (tentar, sempre ou nunca)").arg(tls);
    return cfg;
}

// Blocks the caller until the server answers or a time limit ends the transfer, so a slow server
// can hold a window for up to totalSeconds.
QString send(const SmtpServer &server, const Message &m)
{
    if (!safeAddress(m.sender))
        return QStringLiteral("Endereço do remetente inválido: %1").arg(m.sender.simplified());
    if (m.recipients.isEmpty())
        return QStringLiteral("A mensagem não tem destinatário");
    for (const QString &r : m.recipients)
        if (!safeAddress(r))
            return QStringLiteral("Endereço do destinatário inválido: %1").arg(r.simplified());
    if (!safeHeaderText(m.senderName) || !safeHeaderText(m.subject))
        return QStringLiteral("O remetente ou o assunto da mensagem contém mudanças de linha");
    for (const QString &path : m.attachments)
        if (!QFileInfo(path).isFile())
            return QStringLiteral("O anexo %1 não existe").arg(path);

    QUrl url;
    url.setScheme(QStringLiteral("smtp"));
    url.setHost(server.host);
    url.setPort(server.port);
    if (!url.isValid() || server.host.isEmpty())
        return QStringLiteral("Servidor de e-mail (SMTP) inválido: %1").arg(server.host);
    const QString where = QStringLiteral("%1:%2").arg(url.host()).arg(server.port);

    initCurl();
    CURL *curl = curl_easy_init();
    if (!curl)
        return QStringLiteral("libcurl indisponível");
    // Frees the parts and then the handle on every return from here on. The parts stay ours even
    // after CURLOPT_MIMEPOST, and curl_mime_free takes the null of a return before curl_mime_init.
    struct Handle
    {
        CURL *curl;
        curl_mime *mime = nullptr;
        ~Handle()
        {
            curl_mime_free(mime);
            curl_easy_cleanup(curl);
        }
    } handle{curl};

    // The envelope's recipients: the server delivers to these, while the To header is only what
    // the reader sees.
    Slist recipients;
    for (const QString &r : m.recipients)
        if (!recipients.add('<' + r.trimmed().toUtf8() + '>'))
            return QStringLiteral("Memória insuficiente");

    QByteArray from = '<' + m.sender.trimmed().toUtf8() + '>';
    if (!m.senderName.isEmpty())
        from = quotedName(m.senderName) + ' ' + from;
    QStringList toList;
    for (const QString &r : m.recipients)
        toList << r.trimmed();
    // Takes what follows the first '@' for the Message-ID; a sender without one gets "localhost".
    QByteArray domain = m.sender.section(QLatin1Char('@'), 1).trimmed().toUtf8();
    if (domain.isEmpty())
        domain = "localhost";
    Slist headers;
    if (!headers.add("Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toLatin1())
        || !headers.add("From: " + from) || !headers.add("To: " + toList.join(QStringLiteral(", ")).toUtf8())
        || !headers.add("Subject: " + encodeHeaderText(m.subject))
        || !headers.add("Message-ID: <" + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() + '@' + domain
                        + '>'))
        return QStringLiteral("Memória insuficiente");

    handle.mime = curl_mime_init(curl);
    if (!handle.mime)
        return QStringLiteral("Memória insuficiente");
    QString bodyText = m.body;
    // SMTP lines end in CR LF. Existing pairs are reduced to LF first, or the second replace would
    // turn "\r\n" into "\r\r\n".
    bodyText.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    bodyText.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    const QByteArray body = bodyText.toUtf8();
    CURLcode set = CURLE_OK;
    // Keeps the first failure only, so the whole run of settings below needs a single test before
    // connecting.
    const auto check = [&](CURLcode rc) {
        if (set == CURLE_OK)
            set = rc;
    };
    curl_mimepart *text = curl_mime_addpart(handle.mime);
    if (!text)
        return QStringLiteral("Memória insuficiente");
    check(curl_mime_data(text, body.constData(), static_cast<size_t>(body.size())));
    check(curl_mime_type(text, "text/plain; charset=UTF-8"));
    check(curl_mime_encoder(text, "quoted-printable"));
    for (const QString &path : m.attachments) {
        // A database the program holds open is never read beside SQLite (its locks would go).
        if (const QString refusal = heldFileRefusal(path); !refusal.isEmpty())
            return refusal;
        curl_mimepart *part = curl_mime_addpart(handle.mime);
        if (!part)
            return QStringLiteral("Memória insuficiente");
        check(curl_mime_filedata(part, QFile::encodeName(path).constData()));
        // The name shown to the reader goes as UTF-8 to match the headers, while the path above
        // uses the file system's encoding.
        check(curl_mime_filename(part, QFileInfo(path).fileName().toUtf8().constData()));
        check(curl_mime_encoder(part, "base64"));
    }

    char error[CURL_ERROR_SIZE] = {0};
    const QByteArray address = url.toEncoded();
    const QByteArray envelopeFrom = '<' + m.sender.trimmed().toUtf8() + '>';
    const auto opt = [&](CURLoption o, auto v) { check(curl_easy_setopt(curl, o, v)); };
    opt(CURLOPT_URL, address.constData());
    opt(CURLOPT_PROTOCOLS_STR, "smtp");
    opt(CURLOPT_MAIL_FROM, envelopeFrom.constData());
    opt(CURLOPT_MAIL_RCPT, recipients.list);
    opt(CURLOPT_HTTPHEADER, headers.list);
    opt(CURLOPT_MIMEPOST, handle.mime);
    switch (server.tls) {
    case TlsMode::Try:
        opt(CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_TRY));
        break;
    case TlsMode::Always:
        opt(CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
        break;
    case TlsMode::Never:
        opt(CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_NONE));
        break;
    }
    opt(CURLOPT_SSL_VERIFYPEER, 1L);
    opt(CURLOPT_SSL_VERIFYHOST, 2L);
    opt(CURLOPT_CONNECTTIMEOUT, server.connectSeconds);
    opt(CURLOPT_TIMEOUT, server.totalSeconds);
    // Keeps curl from using signals for its timeouts, as they would reach the whole process and
    // not just this transfer.
    opt(CURLOPT_NOSIGNAL, 1L);
    opt(CURLOPT_ERRORBUFFER, static_cast<char *>(error));
    if (set != CURLE_OK)
        return QStringLiteral("A libcurl desta máquina não aceita a configuração do envio: %1")
            .arg(transferErrorText(set));
    const CURLcode rc = curl_easy_perform(curl);
    if (rc == CURLE_OK)
        return QString();
    // curl writes its detail into the error buffer during the transfer; a refused option, above,
    // has only its code to explain it.
    const QString why = transferErrorText(rc, error);
    return QStringLiteral("Não foi possível enviar o e-mail por %1 (%2)").arg(where, why);
}

} // namespace zz::mail
