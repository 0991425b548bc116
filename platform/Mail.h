#pragma once

// One e-mail sent by SMTP through libcurl: a MIME message with a UTF-8 subject, a text
// body and optional file attachments. One connection per message; nothing is kept open.
//
// The server comes from the user's "SMTP server" ("host" or "host:port"); the
// installation's settings give the rest:
//   SmtpPorta = 25        port when the server names none
//   SmtpTls   = tentar    STARTTLS whenever the server offers it; "sempre" refuses a server
//                         without it; "nunca" never uses it
// The certificate and the host name are verified whenever TLS is used. No authentication.

#include <QString>
#include <QStringList>

namespace zz::mail {

enum class TlsMode { Try, Always, Never };

struct SmtpServer
{
    QString host;
    int port = 25;
    TlsMode tls = TlsMode::Try;
    long connectSeconds = 10;
    long totalSeconds = 30;
};

struct Message
{
    QString sender;     // envelope and From address
    QString senderName; // display name of From (may be empty)
    QStringList recipients;
    QString subject;
    QString body;            // plain text
    QStringList attachments; // files, sent under their own names
};

struct ServerConfig
{
    SmtpServer server;
    QString error; // why the settings cannot be used; empty: server is usable
};

// The server of `smtpServer` ("host" or "host:port") with the port and TLS mode of the
// installation's settings.
ServerConfig smtpServer(const QString &smtpServer);

// Sends the message. An empty result means the server accepted it; otherwise the reason.
QString send(const SmtpServer &server, const Message &message);

// "=?UTF-8?B?...?=" words for a header text that is not plain ASCII; plain ASCII as is.
QByteArray encodeHeaderText(const QString &text);

} // namespace zz::mail
