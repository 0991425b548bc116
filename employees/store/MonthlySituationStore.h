// An employee's situation in the company per month (FUNCSITEMPR), written from the working
// month on by the register's "Gravar".
#pragma once

#include <QHash>
#include <QString>
#include <QVariant>

#include <functional>

namespace zz {
class Database;
} // namespace zz

namespace zz::employees {

struct SituationChange
{
    QString ano;   // the working year
    int month = 0; // the working month, 1 to 12
    int estabel = 0;
    int codigo = 0;
    int sitEmpresa = 0; // the new FUNC.SITEMPRESA
    // Other changes of the employee's record, written with it (column -> value).
    QHash<QString, QVariant> funcChanges;
};

inline const QString kMsgCodigoInvalido = QStringLiteral("Código Inválido");

// The question asked at the first later month that already has a row.
QString laterMonthsQuestion(int month);

// Asked at the first later month that already has a row (laterMonthsQuestion): true writes
// the later months too.
using LaterMonthsAnswer = std::function<bool(int firstLaterMonth)>;

// CreateFuncSitEmpr and RewriteFunc: every month of the year without a row gets one with
// the new situation; the working month is rewritten; later months that have rows are
// rewritten only when `writeLaterMonths` says Yes to the one question (asked before anything
// is written); No leaves them, and every later month, as they are. Then FUNC takes the new
// situation, the working month's activity as ACTUAL and the other changes given. All of it
// in one transaction. Throws Error (situation 0 or unknown: "Código Inválido") or DbError
// with nothing written.
void CreateFuncSitEmpr(Database &company, const SituationChange &change, const LaterMonthsAnswer &writeLaterMonths);

} // namespace zz::employees
