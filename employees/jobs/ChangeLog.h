// The notice of a change-log entry to the supervisor, sent after the change committed:
// the message file and the user's way of mail.
#pragma once

#include "employees/core/ChangeLogRules.h"

#include <QString>

namespace zz::employees {

// The notice of an entry written: Message.Txt (under <root>/Programas/EMail) deleted,
// then written with the subject only while Backup.Txt exists, and sent by TIPOEMAIL.
// Returns the failure to show, or an empty text; a failure undoes nothing.
QString sendChangeNotice(const NoticeSettings &settings, const QString &util, const QString &subject);

// The files of the notice.
QString noticeSwitchFile();  // Backup.Txt
QString noticeMessageFile(); // Message.Txt

} // namespace zz::employees
