#pragma once

#include <QString>

namespace zz {

// The two computer files, through the root folder.
QString computerNameFile();
QString computerTypeFile();

// Reads a computer file from its first line to its end; each line gives its value
// (the name: its first 30 characters; the type: its first character), so the last
// line counts. An empty line, or a file that cannot be read, throws zz::Error with
// `emptyLineMessage` or the file's own error.
QString readComputerName(const QString &path);
QString readComputerType(const QString &path);

inline const QString kMsgPcNameUndefined = QStringLiteral("Parâmetros de Pc_Name não definidos ...");
inline const QString kMsgPcTypeInvalid = QStringLiteral("Parâmetros de Tipo de Computador inválidos ...");

} // namespace zz
