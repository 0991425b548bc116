// The log of critical employee changes on values: who is logged, the entry's sigla and
// subject, the approval a new employee is saved with, and where the user's notice goes.
#pragma once

#include <QString>
#include <QVariant>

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

// Whether the change makes an entry: the user is logged and, for a change of value, the
// value did change.
bool changeIsLogged(const ChangeAuthor &author, const Change &change);

// The APROVADO a new employee is saved with: "S" unless his creation is logged and the
// user may not approve it.
QString newEmployeeApproval(const ChangeAuthor &author);

// Where a notice goes: the user's UTILIZADORES mail settings.
struct NoticeSettings
{
    int tipoEmail = 0;      // 1 the desktop's mail program, 2 SMTP, else none
    QString emailSuperUtil; // the supervisor
    QString smtpServer;     // "host" or "host:port"
    QString emailSender;    // the user's own address; empty: the user code
};

} // namespace zz::employees
