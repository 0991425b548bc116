/*
 * Tells the supervisor of a change through a message file and then, by the user's mail setting,
 * through the desktop mail program or directly over SMTP. The steps depend on their order: the old
 * message is removed, the switch file is looked for, the new message is written, and the SMTP way
 * reads its body back from it. An empty text means sent, handed over or not wanted.
 */
#include "employees/jobs/ChangeLog.h"

#include "platform/Mail.h"
#include "platform/Paths.h"

#include <QDesktopServices>
#include <QFile>
#include <QUrl>

namespace zz::employees {

QString noticeSwitchFile() { return mapSystemPath(QStringLiteral("C:\\Velquarisen\\Programas\\EMail\\Backup.Txt")); }

QString noticeMessageFile() { return mapSystemPath(QStringLiteral("C:\\Velquarisen\\Programas\\EMail\\Message.Txt")); }

QString sendChangeNotice(const NoticeSettings &settings, const QString &util, const QString &subject)
{
    const QString message = noticeMessageFile();
    // Done before the switch is looked at, so a message from an earlier change does not remain
    // when notices are off.
    if (QFile::exists(message) && !QFile::remove(message))
        return QStringLiteral("Não foi possível apagar %1").arg(message);
    if (!QFile::exists(noticeSwitchFile()))
        return QString();
    {
        // The inner block closes the file, which puts the text on disk before the SMTP branch
        // opens it again.
        QFile f(message);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(subject.toUtf8() + "\r\n") < 0)
            return QStringLiteral("Não foi possível escrever %1").arg(message);
    }
    if (settings.tipoEmail == 1) {
        if (settings.emailSuperUtil.isEmpty())
            return QString();
        QUrl url;
        url.setScheme(QStringLiteral("mailto"));
        url.setPath(settings.emailSuperUtil);
        const QString subjectText = QStringLiteral("Alteração Lumarvia (Consultar Log), Utilizador : ") + util;
        const QString bodyText = QStringLiteral("Alteração feita pelo Utilizador : ") + util;
        // Both texts are percent-encoded, since a space or an ampersand in the user's code would
        // otherwise break the query apart.
        url.setQuery(QStringLiteral("subject=") + QString::fromLatin1(QUrl::toPercentEncoding(subjectText))
                     + QStringLiteral("&body=") + QString::fromLatin1(QUrl::toPercentEncoding(bodyText)));
        if (!QDesktopServices::openUrl(url))
            return QStringLiteral("Não foi possível abrir o programa de correio para avisar %1")
                .arg(settings.emailSuperUtil);
        return QString();
    }
    // A mail type other than 1 or 2 leaves the message file written and sends nothing.
    if (settings.tipoEmail != 2)
        return QString();
    QString body;
    {
        QFile f(message);
        if (!f.open(QIODevice::ReadOnly))
            return QStringLiteral("Não foi possível ler %1").arg(message);
        body = QString::fromUtf8(f.readAll());
    }
    const mail::ServerConfig cfg = mail::smtpServer(settings.smtpServer);
    if (!cfg.error.isEmpty())
        return cfg.error;
    mail::Message m;
    m.sender = settings.emailSender.isEmpty() ? util : settings.emailSender;
    m.senderName = util;
    if (!settings.emailSuperUtil.isEmpty())
        m.recipients << settings.emailSuperUtil;
    m.subject = QStringLiteral("Alteração Lumarvia ,Utilizador : ") + util;
    m.body = body;
    return mail::send(cfg.server, m);
}

} // namespace zz::employees
