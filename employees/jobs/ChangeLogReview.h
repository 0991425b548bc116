// Marking a change-log entry seen, and approving its employee once none of his entries is
// left unseen: one transaction on the company connection.
#pragma once

#include "employees/core/ChangeLogReviewRules.h"

#include <QDateTime>
#include <QString>

namespace zz {
class Database;
} // namespace zz

namespace zz::employees {

// Marks the entry (company, its author, DETAIL) seen by `viewer` and, when its employee
// exists and has no unseen entry left, sets his APROVADO to "S"; one transaction. An entry
// already seen is left as it is. EmployeeMissing: the entry is marked, nobody approved.
// A database failure throws with nothing written.
MarkResult markLogEntrySeen(Database &company, int empNro, const QString &viewer, const QString &entryUtil, int detail,
                            const QDateTime &now = QDateTime::currentDateTime());

} // namespace zz::employees
