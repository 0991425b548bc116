// Preloaded into a program by a test: SQLite then shows the process no VFS at all, as a SQLite
// the guard over its files cannot set up.
#include <stddef.h>

struct sqlite3_vfs;

struct sqlite3_vfs *sqlite3_vfs_find(const char *name)
{
    (void)name;
    return NULL;
}
