#pragma once

#include <QString>

namespace zz {

// Qt's own texts (the standard buttons of message boxes and dialogs, the print preview,
// the file dialog, the fields' menus, file and database errors) in European Portuguese,
// whatever the machine's locale: the program's own texts for what Qt's European catalogue
// "qt_pt_PT.qm" (from `folder`; empty: Qt's translations folder) lacks or has wrong, then that
// catalogue, then Qt's Brazilian catalogue "qtbase_pt_BR.qm" for what neither holds, except
// its texts with words Portugal does not use ("arquivo", "excluir", "senha", "caractere", and
// "configurações" or "padrão" for settings or a default), which are left to the program's own
// texts.
// Returns whether Qt's European catalogue was found; a missing one is not an error and nothing
// is said. Calling it again replaces what an earlier call installed.
bool installPortugueseTexts(const QString &folder = QString());

// Takes away what installPortugueseTexts installed: Qt's own English texts again.
void removePortugueseTexts();

} // namespace zz
