#pragma once

#include <QString>

namespace zz {

// Whether this process holds the file open already: a database SQLite has open, or its -wal,
// -shm or -journal. On Linux, closing any descriptor of a file drops every POSIX lock the
// process holds on it, SQLite's included; so a file the clerk picks (an import, a picture, a
// document) is never opened beside SQLite's own descriptor.
bool heldOpenHere(const QString &path);

// Throws zz::Error naming the file when heldOpenHere(path).
void refuseHeldFile(const QString &path);

} // namespace zz
