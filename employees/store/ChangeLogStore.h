// The log of critical employee changes (QARNGERAL.LOGGERAL): a new employee, and the
// insertion, change of value and deletion of a fixed transaction. An entry is written on
// the company connection inside the transaction of the change itself, so the two commit
// or fail together; the notice to the supervisor goes after the commit.
#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <optional>

namespace zz {
class Database;
} // namespace zz

namespace zz::employees {

inline const QString kLogAplicacao = QStringLiteral("Salários");
inline const QString kLogPrograma = QStringLiteral("Funcionários");
inline constexpr int kAssuntoLength = 105;

enum class ChangeKind { NewEmployee, ValueChanged, Inserted, Deleted };

// The user making a change, as the log sees him.
struct ChangeAuthor
{
    int empNro = 0;
    QString util;
    bool logged = false;     // his log flag is "S"
    bool mayApprove = false; // "Log"/"Aprovacao Alteracoes" INSERIR
};

struct Change
{
    ChangeKind kind = ChangeKind::NewEmployee;
    int estabel = 0;
    int codigo = 0;
    QString name; // FUNC.NOME
    int trsnro = 0;
    QVariant before, after; // values of a fixed transaction (only `after` for insert/delete)
};

QString changeSigla(ChangeKind kind);
// The whole subject; ASSUNTO holds its first 105 characters.
QString changeSubject(const Change &change);

// The APROVADO a new employee is saved with: "S" unless his creation is logged and the
// user may not approve it.
QString newEmployeeApproval(const ChangeAuthor &author);

// Writes the entry of the change into LOGGERAL, in the company connection's open
// transaction: DETAIL one more than the user's highest in the company (any application),
// read here. A user without the approval right leaves the employee of a fixed-transaction
// change waiting (APROVADO "N"); with it, APROVADO stays as it is. Returns the whole
// subject of the entry written, or nothing when the user is not logged or the value did
// not change. A failure throws (DbError): the caller's transaction goes back with it.
std::optional<QString> writeChangeLog(Database &company, const ChangeAuthor &author, const Change &change,
                                      const QDateTime &now = QDateTime::currentDateTime());

// Where a notice goes: the user's UTILIZADORES mail settings.
struct NoticeSettings
{
    int tipoEmail = 0;      // 1 the desktop's mail program, 2 SMTP, else none
    QString emailSuperUtil; // the supervisor
    QString smtpServer;     // "host" or "host:port"
    QString emailSender;    // the user's own address; empty: the user code
};

// The user's settings from UTILIZADORES (company connection); nothing when he has no row.
std::optional<NoticeSettings> readNoticeSettings(Database &company, const QString &util);

// The notice of an entry written: Message.Txt (under <root>/Programas/EMail) deleted,
// then written with the subject only while Backup.Txt exists, and sent by TIPOEMAIL.
// Returns the failure to show, or an empty text; a failure undoes nothing.
QString sendChangeNotice(const NoticeSettings &settings, const QString &util, const QString &subject);

// The files of the notice.
QString noticeSwitchFile();  // Backup.Txt
QString noticeMessageFile(); // Message.Txt

} // namespace zz::employees
