#pragma once

// A small SMTP server on 127.0.0.1 for tests, on its own thread (the client's send blocks
// until the server answers). It records each message it accepts; it can refuse
// recipients. It never offers STARTTLS.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace zz::test {

class SmtpListener
{
public:
    struct Received
    {
        QString from; // MAIL FROM address, without the angle brackets
        QStringList recipients;
        QByteArray data; // the message as sent, dot-stuffing undone
    };

    SmtpListener();
    ~SmtpListener();
    SmtpListener(const SmtpListener &) = delete;
    SmtpListener &operator=(const SmtpListener &) = delete;

    int port() const { return m_port; }
    // "127.0.0.1:<port>", as a user's SMTP server column holds it.
    QString address() const;
    void setRefuseRecipients(bool refuse) { m_refuseRecipients = refuse; }
    std::vector<Received> messages() const;

private:
    void run();
    void session(int fd);

    int m_listen = -1;
    int m_port = 0;
    std::atomic_bool m_stop{false};
    std::atomic_bool m_refuseRecipients{false};
    mutable std::mutex m_mutex;
    std::vector<Received> m_messages;
    std::thread m_thread;
};

// A received message taken apart: headers (names in lower case, unfolded, encoded words
// decoded) and, for a multipart message, its parts with their bodies decoded.
struct MimePart
{
    QMap<QString, QString> headers;
    QByteArray body; // after its transfer encoding is undone
    QString text() const { return QString::fromUtf8(body); }
};

struct MimeMessage
{
    QMap<QString, QString> headers;
    QList<MimePart> parts; // one part for a message that is not multipart
};

MimeMessage parseMime(const QByteArray &data);
QString decodeEncodedWords(const QByteArray &header);

} // namespace zz::test
