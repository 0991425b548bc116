#include "employees/store/ChangeLogStore.h"

#include "data/Database.h"
#include "platform/Format.h"
#include "platform/Mail.h"
#include "platform/Paths.h"

#include <QDesktopServices>
#include <QFile>
#include <QUrl>

namespace zz::employees {

namespace {

QString valueText(const QVariant &v) { return Format::plain(v.isNull() ? 0.0 : v.toDouble()); }

bool sameValue(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    return a.toDouble() == b.toDouble();
}

} // namespace

QString changeSigla(ChangeKind kind)
{
    switch (kind) {
    case ChangeKind::NewEmployee:
        return QStringLiteral("Func. Novo...");
    case ChangeKind::ValueChanged:
        return QStringLiteral("Alter. Valores");
    case ChangeKind::Inserted:
        return QStringLiteral("Inser. Valores");
    case ChangeKind::Deleted:
        return QStringLiteral("Elimin.Valores");
    }
    return QString();
}

QString changeSubject(const Change &c)
{
    const QString trs = QStringLiteral(", Trs.Nº : ") + QString::number(c.trsnro);
    switch (c.kind) {
    case ChangeKind::NewEmployee:
        return QStringLiteral("Foi Adicionado um Novo Funcionário,  Func. Nº : ") + QString::number(c.codigo)
               + QStringLiteral(", ") + c.name;
    case ChangeKind::ValueChanged:
        return QStringLiteral("Alter.Valores Func.: ") + c.name + trs + QStringLiteral(", Antes : ")
               + valueText(c.before) + QStringLiteral(", Depois : ") + valueText(c.after);
    case ChangeKind::Inserted:
        return QStringLiteral("Inserção Valores Func.: ") + c.name + trs + QStringLiteral(", no Valor : ")
               + valueText(c.after);
    case ChangeKind::Deleted:
        return QStringLiteral("Eliminação Valores Func.: ") + c.name + trs + QStringLiteral(", no Valor : ")
               + valueText(c.after);
    }
    return QString();
}

QString newEmployeeApproval(const ChangeAuthor &author)
{
    // Only a logged creation can ever be approved: an unlogged one is approved at once.
    return author.logged && !author.mayApprove ? QStringLiteral("N") : QStringLiteral("S");
}

std::optional<QString> writeChangeLog(Database &company, const ChangeAuthor &author, const Change &c,
                                      const QDateTime &now)
{
    if (!author.logged)
        return std::nullopt;
    if (c.kind == ChangeKind::ValueChanged && sameValue(c.before, c.after))
        return std::nullopt;
    const QString subject = changeSubject(c);
    // Read inside the writing transaction: a second program taking the same number
    // fails on the key, and the whole change with it.
    const QVariant last =
        company.scalar(QStringLiteral("SELECT MAX(DETAIL) FROM QARNGERAL.LOGGERAL WHERE EMPNRO = ? AND UTIL = ?"),
                       {author.empNro, author.util});
    const int detail = (last.isNull() ? 0 : last.toInt()) + 1;
    company.exec(
        QStringLiteral("INSERT INTO QARNGERAL.LOGGERAL (EMPNRO, UTIL, APLICACAO, PROGRAMA, DATAHORA, DETAIL, TIPODC, "
                       "DOCNRO, ENTIDADE, ASSUNTO_SIGLA, ASSUNTO, VISTO_UTIL, VISTO_DATAHORA, HISTORICO, ESTABEL) "
                       "VALUES (?, ?, ?, ?, ?, ?, '', 0, ?, ?, ?, '', NULL, 'N', ?)"),
        {author.empNro, author.util, kLogAplicacao, kLogPrograma, now, detail, c.codigo, changeSigla(c.kind),
         subject.left(kAssuntoLength), c.estabel});
    if (c.kind != ChangeKind::NewEmployee && !author.mayApprove)
        company.exec(QStringLiteral("UPDATE FUNC SET APROVADO = 'N' WHERE ESTABEL = ? AND CODIGO = ?"),
                     {c.estabel, c.codigo});
    return subject;
}

std::optional<NoticeSettings> readNoticeSettings(Database &company, const QString &util)
{
    QSqlQuery u = company.query(
        QStringLiteral("SELECT SMTPSERVER, EMAILSENDER, EMAILSUPERUTIL, TIPOEMAIL FROM UTILIZADORES WHERE NRO = ?"),
        {util});
    if (!u.next())
        return std::nullopt;
    NoticeSettings s;
    s.smtpServer = u.value(0).toString().trimmed();
    s.emailSender = u.value(1).toString().trimmed();
    s.emailSuperUtil = u.value(2).toString().trimmed();
    s.tipoEmail = u.value(3).toInt();
    return s;
}

QString noticeSwitchFile() { return mapSystemPath(QStringLiteral("C:\\Velquarisen\\Programas\\EMail\\Backup.Txt")); }

QString noticeMessageFile() { return mapSystemPath(QStringLiteral("C:\\Velquarisen\\Programas\\EMail\\Message.Txt")); }

QString sendChangeNotice(const NoticeSettings &settings, const QString &util, const QString &subject)
{
    const QString message = noticeMessageFile();
    if (QFile::exists(message) && !QFile::remove(message))
        return QStringLiteral("Não foi possível apagar %1").arg(message);
    if (!QFile::exists(noticeSwitchFile()))
        return QString();
    {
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
        url.setQuery(QStringLiteral("subject=") + QString::fromLatin1(QUrl::toPercentEncoding(subjectText))
                     + QStringLiteral("&body=") + QString::fromLatin1(QUrl::toPercentEncoding(bodyText)));
        if (!QDesktopServices::openUrl(url))
            return QStringLiteral("Não foi possível abrir o programa de correio para avisar %1")
                .arg(settings.emailSuperUtil);
        return QString();
    }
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
