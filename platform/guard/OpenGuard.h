#pragma once

// The process's guard over the files SQLite holds open (libzz_openguard.so, linked into every
// program ahead of the C library). On Linux, closing ANY descriptor of a file drops every POSIX
// lock the process holds on it, SQLite's included; so nothing but SQLite may open a database it
// holds, nor its -wal, -shm or journal. SQLite's unix VFS opens and closes its files through the
// guard, which records each descriptor's device and inode; every other open, fopen, truncate,
// rename or unlink of a recorded file in the process fails with EACCES before a descriptor of it
// is made.

#ifdef __cplusplus
extern "C" {
#endif

// 1 when SQLite holds the file `path` names (its links followed, so any name of the file
// itself), 0 otherwise.
int zz_held_file(const char *path);

#ifdef __cplusplus
}
#endif
