#pragma once

#include <QString>

namespace zz {

// What the clerk reads when no program of the desktop opened `path`: why, by the file's
// type ("Não há nenhum programa instalado para abrir ficheiros PDF."), and where the file is.
QString desktopOpenFailure(const QString &path);

// Hands a file that exists to the desktop's program for its type; when none opens it, the
// reason is shown and logged. True when it was opened.
bool openFileOnDesktop(const QString &path);

} // namespace zz
