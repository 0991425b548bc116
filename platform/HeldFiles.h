#pragma once

#include <QString>

namespace zz {

// Whether SQLite holds the file open in this process: a database, its -wal, -shm or journal,
// by any name of the file itself (a link to it, another mount of its folder). On Linux, closing
// any descriptor of a file drops every POSIX lock the process holds on it, SQLite's included;
// the process's guard (platform/guard/OpenGuard.h) refuses such a file to every other caller,
// and this says so in words for the clerk before anything tries.
bool heldOpenHere(const QString &path);

// Why such a file is not taken, for a message that names the file itself; empty when it may be
// read: "é uma base de dados que o programa tem aberta".
QString heldFileReason(const QString &path);
// The same naming the file: "O ficheiro X é uma base de dados que o programa tem aberta".
QString heldFileRefusal(const QString &path);

// Throws zz::Error with heldFileRefusal(path) when the process holds the file:
// "O ficheiro X é uma base de dados que o programa tem aberta: escolha outro ficheiro."
void refuseHeldFile(const QString &path);

} // namespace zz
