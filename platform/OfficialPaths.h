#pragma once

#include <QString>

namespace zz {

// The path of an official file taken from a stored parameter (PARGER's PATHCXAPREV,
// PATHQUAPESSOAL, FICHBANCO), mapped onto the root folder. The file goes only into a folder
// under the root, or under one of the folders the site names in its settings
// ("PastasFicheirosOficiais = /srv/saida;/srv/bancos"), never into the program's own folders
// (Programas, Dados, a database's or the credentials library's folder), and never over a file
// the program did not write there itself. Anything else throws zz::Error naming the path and
// `parameter`.
QString officialFilePath(const QString &stored, const QString &parameter);

// Notes that the program wrote `path` (the writers of these files call it once the file is
// in place): a later official file may replace it.
void rememberWrittenFile(const QString &path);
bool wasWrittenByProgram(const QString &path);

} // namespace zz
