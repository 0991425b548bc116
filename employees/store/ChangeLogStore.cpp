/*
 * Records a critical employee change in the general log and, where the user may not approve it
 * himself, sets the employee back to unapproved. The caller's open transaction carries both
 * statements, so neither is committed here. The notice settings are a separate read by user.
 */
#include "employees/store/ChangeLogStore.h"

#include "data/Database.h"

namespace zz::employees {

std::optional<QString> writeChangeLog(Database &company, const ChangeAuthor &author, const Change &c,
                                      const QDateTime &now)
{
    if (!changeIsLogged(author, c))
        return std::nullopt;
    const QString subject = changeSubject(c);
    // Read inside the writing transaction: a second program taking the same number
    // fails on the key, and the whole change with it.
    const QVariant last =
        company.scalar(QStringLiteral("SELECT MAX(DETAIL) FROM QARNGERAL.LOGGERAL WHERE EMPNRO = ? AND UTIL = ?"),
                       {author.empNro, author.util});
    // MAX over no rows is null, so a user's first entry gets 1; with 7 as the highest, the next is
    // 8.
    const int detail = (last.isNull() ? 0 : last.toInt()) + 1;
    // The stored subject is cut to kAssuntoLength, while the caller gets it back whole.
    company.exec(
        QStringLiteral("INSERT INTO QARNGERAL.LOGGERAL (EMPNRO, UTIL, APLICACAO, PROGRAMA, DATAHORA, DETAIL, TIPODC, "
                       "DOCNRO, ENTIDADE, ASSUNTO_SIGLA, ASSUNTO, VISTO_UTIL, VISTO_DATAHORA, HISTORICO, ESTABEL) "
                       "VALUES (?, ?, ?, ?, ?, ?, '', 0, ?, ?, ?, '', NULL, 'N', ?)"),
        {author.empNro, author.util, kLogAplicacao, kLogPrograma, now, detail, c.codigo, changeSigla(c.kind),
         subject.left(kAssuntoLength), c.estabel});
    // A new employee's APROVADO is left alone here, whatever the user's right.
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
    // Trimmed, so a setting holding just blanks reads as empty, like a null one.
    s.smtpServer = u.value(0).toString().trimmed();
    s.emailSender = u.value(1).toString().trimmed();
    s.emailSuperUtil = u.value(2).toString().trimmed();
    s.tipoEmail = u.value(3).toInt();
    return s;
}

} // namespace zz::employees
