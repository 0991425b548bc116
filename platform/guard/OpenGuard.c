// The guard over the files SQLite holds open (platform/guard/OpenGuard.h).
//
// SQLite's unix VFS opens and closes its files through its table of system calls; the guard
// sets "open" and "close" there to record each regular file's device and inode by descriptor,
// and "unlink" to the C library's own. This library stands before the C library in every
// program, so its open, fopen, truncate, rename, unlink and the like are what every other caller
// in the process reaches: Qt, its plugins, the standard library, the program. A held file is
// refused with EACCES before a descriptor of it is made.
//
// No check-then-open race: the name is resolved once into an O_PATH descriptor (whose closing
// drops no lock), that very inode is judged, and the caller's file is opened again through
// /proc/self/fd/N, which names the same inode whatever happens to the path meanwhile. The
// look-up's descriptor steps aside to a higher number first, so that the caller gets the number
// the C library would give: the lowest one not open.
//
// Its limits: what does not reach these functions is not guarded. A system call made directly
// (syscall(2), or a library's inline one), io_uring's opens, and the dynamic loader's own open
// (dlopen, QLibrary, a driver manager loading a driver) open a held file past the guard, and
// closing that descriptor drops SQLite's locks; where the program loads a library named by
// configuration it refuses a held file first (platform/HeldFiles.h). A SQLite the guard did not
// set up (built into a plugin or the program) records nothing, which the program checks when it
// opens a database.
#define _GNU_SOURCE

#include "platform/guard/OpenGuard.h"

#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <sqlite3.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

// The fortified entry points the C library's headers call when they cannot check the flags.
int __open_2(const char *path, int flags);
int __open64_2(const char *path, int flags);
int __openat_2(int dirfd, const char *path, int flags);
int __openat64_2(int dirfd, const char *path, int flags);

// ---- the C library's own functions, found past this library ----

#define REAL(name, type)                                                                                               \
    static type real_##name(void)                                                                                      \
    {                                                                                                                  \
        static type cached;                                                                                            \
        type fn = __atomic_load_n(&cached, __ATOMIC_ACQUIRE);                                                          \
        if (!fn) {                                                                                                     \
            void *found = dlsym(RTLD_NEXT, #name);                                                                     \
            if (!found)                                                                                                \
                abort();                                                                                               \
            memcpy(&fn, &found, sizeof fn);                                                                            \
            __atomic_store_n(&cached, fn, __ATOMIC_RELEASE);                                                           \
        }                                                                                                              \
        return fn;                                                                                                     \
    }

typedef int (*openat_fn)(int, const char *, int, ...);
typedef FILE *(*fopen_fn)(const char *, const char *);
typedef FILE *(*freopen_fn)(const char *, const char *, FILE *);
typedef int (*truncate_fn)(const char *, off_t);
typedef int (*renameat2_fn)(int, const char *, int, const char *, unsigned);
typedef int (*unlinkat_fn)(int, const char *, int);
typedef int (*path_fn)(const char *);

REAL(openat, openat_fn)
REAL(fopen, fopen_fn)
REAL(fopen64, fopen_fn)
REAL(freopen, freopen_fn)
REAL(freopen64, freopen_fn)
REAL(truncate, truncate_fn)
REAL(renameat2, renameat2_fn)
REAL(unlinkat, unlinkat_fn)
REAL(unlink, path_fn)
REAL(remove, path_fn)

// ---- the files SQLite holds ----

// A program holds a few databases, each with its -wal, -shm or journal; more than this many at
// once and SQLite is told it cannot open another file rather than leave one unguarded.
enum { kMaxHeld = 4096 };

struct Held
{
    int fd;
    dev_t dev;
    ino_t ino;
};

static pthread_mutex_t g_lock = PTHREAD_MUTEX_INITIALIZER;
static struct Held g_held[kMaxHeld];
static int g_used;     // records in g_held[0, g_used); changed under the lock, read without it too
static int g_reserved; // SQLite opens under way, each with a record kept for it
static int g_failure;  // why SQLite could not be guarded (OpenGuard.h), set once at load

// Read without the lock: nothing held, nothing to check.
static int anything_held(void) { return __atomic_load_n(&g_used, __ATOMIC_ACQUIRE) > 0; }

static int is_held(dev_t dev, ino_t ino)
{
    int held = 0;
    pthread_mutex_lock(&g_lock);
    for (int i = 0; i < g_used && !held; ++i)
        held = g_held[i].dev == dev && g_held[i].ino == ino;
    pthread_mutex_unlock(&g_lock);
    return held;
}

// SQLite's "open": the C library's, recording a regular file. The record's room is taken before
// the file is opened, since closing a descriptor SQLite might already hold would drop its locks.
static int sqlite_open(const char *path, int flags, int mode)
{
    pthread_mutex_lock(&g_lock);
    const int room = g_used + g_reserved < kMaxHeld;
    if (room)
        ++g_reserved;
    pthread_mutex_unlock(&g_lock);
    if (!room) {
        errno = EMFILE;
        return -1;
    }
    const int fd = real_openat()(AT_FDCWD, path, flags, (mode_t)mode);
    const int why = errno;
    struct stat st;
    const int regular = fd >= 0 && fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    pthread_mutex_lock(&g_lock);
    --g_reserved;
    if (regular) {
        g_held[g_used].fd = fd;
        g_held[g_used].dev = st.st_dev;
        g_held[g_used].ino = st.st_ino;
        __atomic_store_n(&g_used, g_used + 1, __ATOMIC_RELEASE);
    }
    pthread_mutex_unlock(&g_lock);
    errno = why;
    return fd;
}

// SQLite's "close": the record goes with the descriptor, under the lock, so that a descriptor
// number SQLite is given again is never mistaken for the one closed.
static int sqlite_close(int fd)
{
    pthread_mutex_lock(&g_lock);
    const int result = close(fd);
    const int why = errno;
    for (int i = 0; i < g_used; ++i) {
        if (g_held[i].fd == fd) {
            g_held[i] = g_held[g_used - 1];
            __atomic_store_n(&g_used, g_used - 1, __ATOMIC_RELEASE);
            break;
        }
    }
    pthread_mutex_unlock(&g_lock);
    errno = why;
    return result;
}

// SQLite's "unlink" (its journals and WAL files): the C library's, never refused.
static int sqlite_unlink(const char *path) { return real_unlink()(path); }

static int set_call(sqlite3_vfs *vfs, const char *name, sqlite3_syscall_ptr call)
{
    return vfs->xSetSystemCall(vfs, name, call) == SQLITE_OK;
}

// A child forked while another thread holds the lock would wait for it for ever in its first open.
static void lock_for_fork(void) { pthread_mutex_lock(&g_lock); }
static void unlock_after_fork(void) { pthread_mutex_unlock(&g_lock); }

// Before any database opens: every unix VFS of SQLite (they share one table) opens, closes and
// unlinks through the guard. When SQLite cannot be guarded the reason is kept rather than the
// process stopped here, before the program can say so in words: the program asks for it at its
// start (zz_guard_failure) and does not run, and no database is opened meanwhile.
__attribute__((constructor)) static void guard_sqlite(void)
{
    pthread_atfork(lock_for_fork, unlock_after_fork, unlock_after_fork);
    int found = 0;
    int failure = ZZ_GUARD_STANDS;
    for (sqlite3_vfs *vfs = sqlite3_vfs_find(NULL); vfs; vfs = vfs->pNext) {
        if (strncmp(vfs->zName, "unix", 4) != 0)
            continue;
        found = 1;
        if (vfs->iVersion < 3 || !vfs->xSetSystemCall) {
            failure = ZZ_GUARD_NO_SYSTEM_CALLS;
            continue;
        }
        if (!set_call(vfs, "open", (sqlite3_syscall_ptr)sqlite_open)
            || !set_call(vfs, "close", (sqlite3_syscall_ptr)sqlite_close)
            || !set_call(vfs, "unlink", (sqlite3_syscall_ptr)sqlite_unlink))
            failure = ZZ_GUARD_CALL_REFUSED;
    }
    __atomic_store_n(&g_failure, found ? failure : ZZ_GUARD_NO_UNIX_VFS, __ATOMIC_RELEASE);
}

int zz_guard_failure(void) { return __atomic_load_n(&g_failure, __ATOMIC_ACQUIRE); }

int zz_held_file(const char *path)
{
    struct stat st;
    return path && anything_held() && stat(path, &st) == 0 && S_ISREG(st.st_mode) && is_held(st.st_dev, st.st_ino);
}

// ---- everyone else ----

// The same inode as the O_PATH descriptor `fd`, by a name no one can switch.
static void proc_name(char *out, size_t size, int fd) { snprintf(out, size, "/proc/self/fd/%d", fd); }

// An O_PATH descriptor of the file `path` names now; -1 with errno, EACCES when SQLite holds it.
// It stands above the lowest free number, which is left for the caller's file opened through
// it: open() gives the lowest number not open, and a caller that closed 0 to reopen its
// standard input counts on it.
static int probe(int dirfd, const char *path, int flags)
{
    int fd = real_openat()(dirfd, path, O_PATH | O_CLOEXEC | (flags & (O_NOFOLLOW | O_DIRECTORY)));
    if (fd < 0)
        return -1;
    const int above = fcntl(fd, F_DUPFD_CLOEXEC, fd + 1);
    if (above >= 0) {
        close(fd); // an O_PATH descriptor: closing it drops no lock
        fd = above;
    }
    struct stat st;
    int why = 0;
    if (fstat(fd, &st) != 0)
        why = errno;
    else if (S_ISLNK(st.st_mode))
        why = ELOOP; // O_NOFOLLOW on a link, as the open itself would say
    else if (S_ISREG(st.st_mode) && is_held(st.st_dev, st.st_ino))
        why = EACCES;
    if (why) {
        close(fd);
        errno = why;
        return -1;
    }
    return fd;
}

static int closed_with(int fd, int why)
{
    close(fd);
    errno = why;
    return -1;
}

// The file `fd` holds (opened read-only, not held) truncated as the C library's open would
// truncate it for O_RDONLY | O_TRUNC: through a second descriptor for writing by the same name,
// of the same file, closed again (the file is not one SQLite holds). 0, or -1 with errno.
static int truncate_read_only(int dirfd, const char *path, int flags, const struct stat *opened)
{
    const int w = real_openat()(dirfd, path, O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | (flags & O_NOFOLLOW));
    if (w < 0)
        return -1;
    struct stat st;
    if (fstat(w, &st) != 0)
        return closed_with(w, errno);
    if (st.st_dev != opened->st_dev || st.st_ino != opened->st_ino) {
        // Switched meanwhile: whatever is there now is not truncated, and a held file's
        // descriptor is never closed.
        if (S_ISREG(st.st_mode) && is_held(st.st_dev, st.st_ino)) {
            errno = EACCES;
            return -1;
        }
        return closed_with(w, EACCES);
    }
    const int result = ftruncate(w, 0);
    const int why = errno;
    close(w);
    errno = why;
    return result;
}

// Without /proc/self/fd (and for a file created through a link to nothing): the file is opened
// as asked but not yet truncated, and judged by its descriptor. A held file's descriptor is kept
// open for good: closing it is what would drop SQLite's locks.
static int open_then_judge(int dirfd, const char *path, int flags, mode_t mode)
{
    const int fd = real_openat()(dirfd, path, flags & ~O_TRUNC, mode);
    if (fd < 0)
        return -1;
    struct stat st;
    if (fstat(fd, &st) != 0)
        return fd;
    if (S_ISDIR(st.st_mode) && (flags & O_TRUNC))
        return closed_with(fd, EISDIR); // as open() itself refuses to truncate a folder
    if (!S_ISREG(st.st_mode))
        return fd;
    if (is_held(st.st_dev, st.st_ino)) {
        errno = EACCES;
        return -1;
    }
    if (flags & O_TRUNC) {
        const int truncated =
            (flags & O_ACCMODE) == O_RDONLY ? truncate_read_only(dirfd, path, flags, &st) : ftruncate(fd, 0);
        if (truncated != 0)
            return closed_with(fd, errno);
    }
    return fd;
}

static int guarded_openat(int dirfd, const char *path, int flags, mode_t mode)
{
    // Nothing held; a descriptor that cannot drop locks; a file that cannot exist yet.
    if (!path || !anything_held() || (flags & O_PATH) || ((flags & O_CREAT) && (flags & O_EXCL))
        || (flags & O_TMPFILE) == O_TMPFILE)
        return real_openat()(dirfd, path, flags, mode);
    for (int tries = 0;; ++tries) {
        const int at = probe(dirfd, path, flags);
        if (at < 0) {
            if (errno != ENOENT || !(flags & O_CREAT))
                return -1;
            if (tries > 0)
                return open_then_judge(dirfd, path, flags, mode); // a link to nothing: created through it
            const int fd = real_openat()(dirfd, path, flags | O_EXCL, mode);
            if (fd >= 0 || errno != EEXIST)
                return fd;
            continue; // made meanwhile: judge what is there now
        }
        char name[32];
        proc_name(name, sizeof name, at);
        const int fd = real_openat()(AT_FDCWD, name, flags & ~(O_EXCL | O_NOFOLLOW), mode);
        const int why = errno;
        close(at);
        if (fd < 0 && why == ENOENT)
            return open_then_judge(dirfd, path, flags, mode); // no /proc
        errno = why;
        return fd;
    }
}

static mode_t mode_arg(int flags, va_list args)
{
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? (mode_t)va_arg(args, int) : 0;
}

int open(const char *path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = mode_arg(flags, args);
    va_end(args);
    return guarded_openat(AT_FDCWD, path, flags, mode);
}

int open64(const char *path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = mode_arg(flags, args);
    va_end(args);
    return guarded_openat(AT_FDCWD, path, flags, mode);
}

int openat(int dirfd, const char *path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = mode_arg(flags, args);
    va_end(args);
    return guarded_openat(dirfd, path, flags, mode);
}

int openat64(int dirfd, const char *path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = mode_arg(flags, args);
    va_end(args);
    return guarded_openat(dirfd, path, flags, mode);
}

int __open_2(const char *path, int flags) { return guarded_openat(AT_FDCWD, path, flags, 0); }
int __open64_2(const char *path, int flags) { return guarded_openat(AT_FDCWD, path, flags, 0); }
int __openat_2(int dirfd, const char *path, int flags) { return guarded_openat(dirfd, path, flags, 0); }
int __openat64_2(int dirfd, const char *path, int flags) { return guarded_openat(dirfd, path, flags, 0); }

int creat(const char *path, mode_t mode) { return guarded_openat(AT_FDCWD, path, O_CREAT | O_WRONLY | O_TRUNC, mode); }
int creat64(const char *path, mode_t mode)
{
    return guarded_openat(AT_FDCWD, path, O_CREAT | O_WRONLY | O_TRUNC, mode);
}

// The flags a stdio mode opens with; -1 for a mode stdio itself refuses.
static int stdio_flags(const char *mode)
{
    int flags = 0;
    switch (mode ? mode[0] : 0) {
    case 'r':
        flags = O_RDONLY;
        break;
    case 'w':
        flags = O_WRONLY | O_CREAT | O_TRUNC;
        break;
    case 'a':
        flags = O_WRONLY | O_CREAT | O_APPEND;
        break;
    default:
        return -1;
    }
    for (const char *c = mode + 1; *c && *c != ','; ++c) {
        if (*c == '+')
            flags = (flags & ~O_ACCMODE) | O_RDWR;
        else if (*c == 'x')
            flags |= O_EXCL;
        else if (*c == 'e')
            flags |= O_CLOEXEC;
    }
    return flags;
}

// `mode` made exclusive ('x' before any ",ccs="); 0 when it does not fit.
static int exclusive_mode(const char *mode, char *out, size_t size)
{
    const size_t plain = strcspn(mode, ",");
    if (strlen(mode) + 2 > size)
        return 0;
    memcpy(out, mode, plain);
    out[plain] = 'x';
    strcpy(out + plain + 1, mode + plain);
    return 1;
}

static FILE *judged_stream(const char *path, const char *mode, int flags)
{
    const int fd = open_then_judge(AT_FDCWD, path, flags, 0666);
    if (fd < 0)
        return NULL;
    FILE *out = fdopen(fd, mode);
    if (!out) {
        const int why = errno;
        close(fd);
        errno = why;
    }
    return out;
}

static FILE *guarded_fopen(const char *path, const char *mode, fopen_fn real)
{
    const int flags = stdio_flags(mode);
    if (!path || flags < 0 || !anything_held() || ((flags & O_CREAT) && (flags & O_EXCL)))
        return real(path, mode);
    for (int tries = 0;; ++tries) {
        const int at = probe(AT_FDCWD, path, flags);
        if (at < 0) {
            char exclusive[64];
            if (errno != ENOENT || !(flags & O_CREAT))
                return NULL;
            if (tries > 0 || !exclusive_mode(mode, exclusive, sizeof exclusive))
                return judged_stream(path, mode, flags);
            FILE *created = real(path, exclusive);
            if (created || errno != EEXIST)
                return created;
            continue;
        }
        char name[32];
        proc_name(name, sizeof name, at);
        FILE *out = real(name, mode);
        const int why = errno;
        close(at);
        if (!out && why == ENOENT)
            return judged_stream(path, mode, flags);
        errno = why;
        return out;
    }
}

FILE *fopen(const char *path, const char *mode) { return guarded_fopen(path, mode, real_fopen()); }
FILE *fopen64(const char *path, const char *mode) { return guarded_fopen(path, mode, real_fopen64()); }

// As freopen itself, the stream is closed when the new file cannot be opened. Without
// /proc/self/fd a named reopening is refused while SQLite holds anything.
static FILE *guarded_freopen(const char *path, const char *mode, FILE *stream, freopen_fn real)
{
    const int flags = stdio_flags(mode);
    if (!path || flags < 0 || !anything_held())
        return real(path, mode, stream);
    const int at = probe(AT_FDCWD, path, flags & ~O_CREAT);
    if (at < 0 && errno == ENOENT && (flags & O_CREAT)) {
        char exclusive[64];
        if (exclusive_mode(mode, exclusive, sizeof exclusive))
            return real(path, exclusive, stream);
    }
    if (at < 0) {
        const int why = errno;
        fclose(stream);
        errno = why;
        return NULL;
    }
    char name[32];
    proc_name(name, sizeof name, at);
    FILE *out = real(name, mode, stream);
    const int why = errno;
    close(at);
    if (!out && why == ENOENT) {
        errno = EACCES;
        return NULL;
    }
    errno = why;
    return out;
}

FILE *freopen(const char *path, const char *mode, FILE *stream)
{
    return guarded_freopen(path, mode, stream, real_freopen());
}
FILE *freopen64(const char *path, const char *mode, FILE *stream)
{
    return guarded_freopen(path, mode, stream, real_freopen64());
}

int truncate(const char *path, off_t length)
{
    if (!anything_held())
        return real_truncate()(path, length);
    const int at = probe(AT_FDCWD, path, 0);
    if (at < 0)
        return -1;
    char name[32];
    proc_name(name, sizeof name, at);
    int result = real_truncate()(name, length);
    int why = errno;
    close(at);
    if (result != 0 && why == ENOENT) { // no /proc
        const int fd = open_then_judge(AT_FDCWD, path, O_WRONLY | O_CLOEXEC, 0);
        if (fd < 0)
            return -1;
        result = ftruncate(fd, length);
        why = errno;
        close(fd);
    }
    errno = why;
    return result;
}

int truncate64(const char *path, off64_t length) { return truncate(path, (off_t)length); }

// Whether the directory entry itself (not what a link in it names) is a file SQLite holds:
// renaming a link to a database, or removing it, leaves the database be.
static int entry_held(int dirfd, const char *path)
{
    struct stat st;
    return path && fstatat(dirfd, path, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode)
           && is_held(st.st_dev, st.st_ino);
}

static int refused(void)
{
    errno = EACCES;
    return -1;
}

int renameat2(int olddirfd, const char *oldpath, int newdirfd, const char *newpath, unsigned flags)
{
    if (anything_held() && (entry_held(olddirfd, oldpath) || entry_held(newdirfd, newpath)))
        return refused();
    return real_renameat2()(olddirfd, oldpath, newdirfd, newpath, flags);
}

int renameat(int olddirfd, const char *oldpath, int newdirfd, const char *newpath)
{
    return renameat2(olddirfd, oldpath, newdirfd, newpath, 0);
}

int rename(const char *oldpath, const char *newpath) { return renameat2(AT_FDCWD, oldpath, AT_FDCWD, newpath, 0); }

int unlinkat(int dirfd, const char *path, int flags)
{
    if (anything_held() && entry_held(dirfd, path))
        return refused();
    return real_unlinkat()(dirfd, path, flags);
}

int unlink(const char *path)
{
    if (anything_held() && entry_held(AT_FDCWD, path))
        return refused();
    return real_unlink()(path);
}

int remove(const char *path)
{
    if (anything_held() && entry_held(AT_FDCWD, path))
        return refused();
    return real_remove()(path);
}
