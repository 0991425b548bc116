// The statements of the log of critical employee changes (QARNGERAL.LOGGERAL): an entry
// written on the company connection inside the transaction of the change itself, so the two
// commit or fail together, and the user's notice settings. The texts are in
// core/ChangeLogRules; the notice after the commit is jobs/ChangeLog.
#pragma once

#include "employees/core/ChangeLogRules.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace zz {
class Database;
} // namespace zz

namespace zz::employees {

// Writes the entry of the change into LOGGERAL, in the company connection's open
// transaction: DETAIL one more than the user's highest in the company (any application),
// read here. A user without the approval right leaves the employee of a fixed-transaction
// change waiting (APROVADO "N"); with it, APROVADO stays as it is. Returns the whole
// subject of the entry written, or nothing when the user is not logged or the value did
// not change. A failure throws (DbError): the caller's transaction goes back with it.
std::optional<QString> writeChangeLog(Database &company, const ChangeAuthor &author, const Change &change,
                                      const QDateTime &now = QDateTime::currentDateTime());

// The user's settings from UTILIZADORES (company connection); nothing when he has no row.
std::optional<NoticeSettings> readNoticeSettings(Database &company, const QString &util);

} // namespace zz::employees
