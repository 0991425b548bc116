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

// Why the guard could not be set over SQLite's files when the process started; the program
// does not run when it is anything but ZZ_GUARD_STANDS.
enum {
    ZZ_GUARD_STANDS = 0,
    ZZ_GUARD_NO_UNIX_VFS = 1,     // the SQLite loaded has no unix VFS
    ZZ_GUARD_NO_SYSTEM_CALLS = 2, // its unix VFS has no system calls to set
    ZZ_GUARD_CALL_REFUSED = 3,    // it refused to take the guard's open, close or unlink
};
int zz_guard_failure(void);

#ifdef __cplusplus
}
#endif
