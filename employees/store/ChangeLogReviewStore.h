// The statements of the supervisor's side of the change log: the entries of a period, one
// entry's state, marking it seen, the employee's unseen entries and his approval, and
// deleting seen ones. Marking and approving run on the company connection, so a caller's
// transaction holds them together (jobs/ChangeLogReview).
#pragma once

#include "employees/core/ChangeLogReviewRules.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace zz {
class Database;
} // namespace zz

namespace zz::employees {

// The list of the window (historico: the entries already seen too), with the parameters
// :WEmpNro, :WInicio and :WDepois (the day after the period's end); ordered by DATAHORA, UTIL.
QString logListSql(bool historico);

// An entry as marking it reads it: whether it was seen, and its employee.
struct LogEntryState
{
    bool seen = false; // HISTORICO "S"
    int estabel = 0;
    int entidade = 0;
};

// The entry (company, its author, DETAIL); nothing when there is none.
std::optional<LogEntryState> readLogEntry(Database &company, int empNro, const QString &entryUtil, int detail);
// Marks the entry seen by `viewer` at `now`.
void markLogEntry(Database &company, int empNro, const QString &viewer, const QString &entryUtil, int detail,
                  const QDateTime &now);
// The employee's entries nobody saw yet (an empty and a null VISTO_UTIL both mean unseen).
int unseenLogEntries(Database &company, int empNro, int estabel, int entidade);
// APROVADO "S" on the employee.
void approveEmployee(Database &company, int estabel, int codigo);

// Deletes every entry of the company that `viewer` marked seen, of any period. Returns how many.
int deleteSeenLogEntries(Database &company, int empNro, const QString &viewer);

} // namespace zz::employees
