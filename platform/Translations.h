#pragma once

#include <QString>

namespace zz {

// Qt's own texts (the standard buttons of message boxes and dialogs, the print preview,
// the file dialog) in European Portuguese, whatever the machine's locale: Qt's catalogue
// "qt_pt_PT.qm" from `folder` (empty: Qt's translations folder), with the program's own
// texts for what that catalogue lacks (it predates Qt 6's button and preview texts), and
// Qt's Brazilian catalogue "qtbase_pt_BR.qm" last, for what neither holds.
// Returns whether Qt's catalogue was found; a missing one is not an error and nothing
// is said. Calling it again replaces what an earlier call installed.
bool installPortugueseTexts(const QString &folder = QString());

} // namespace zz
