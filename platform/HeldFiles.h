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

// Why the guard over SQLite's files could not be set when the program started (one of
// OpenGuard.h's reasons, zz_guard_failure() by default), in words for the clerk; empty when it
// stands. The program does not run without it.
QString fileGuardFailure();
QString fileGuardFailure(int failure);

// Right after SQLite opened the database file `path`: throws zz::Error, in words for the clerk,
// unless the guard holds it. A SQLite the guard did not set up (one built into a plugin or the
// program, or loaded with its own symbols) records nothing, and any other open and close of
// its files would drop its locks without a word.
void requireGuardedDatabase(const QString &path);

} // namespace zz
