#pragma once

#include <QString>

namespace zz {

// Whether this process holds the file open already: a database SQLite has open, or its -wal,
// -shm or -journal. On Linux, closing any descriptor of a file drops every POSIX lock the
// process holds on it, SQLite's included; so a file the clerk picks (an import, a picture, a
// document) is never opened beside SQLite's own descriptor. When the process's descriptors
// cannot be listed, every file in a database folder (platform/Aliases.h) counts as held.
bool heldOpenHere(const QString &path);

// Why such a file is not taken, for a message that names the file itself; empty when it may be
// read: "é uma base de dados que o programa tem aberta", or "está na pasta das bases de dados
// do programa" when the descriptors cannot be listed.
QString heldFileReason(const QString &path);
// The same naming the file: "O ficheiro X é uma base de dados que o programa tem aberta".
QString heldFileRefusal(const QString &path);

// Throws zz::Error with heldFileRefusal(path) when the process holds the file:
// "O ficheiro X é uma base de dados que o programa tem aberta: escolha outro ficheiro."
void refuseHeldFile(const QString &path);

// Where the process's descriptors are listed ("/proc/self/fd"); tests name a folder that cannot
// be read.
void setOpenFilesFolder(const QString &folder);

} // namespace zz
