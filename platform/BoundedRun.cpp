/*
 * Runs a piece of work in a forked child under limits of memory and time, and brings its result
 * back through a pipe. The child sends one status letter and then the bytes: 'O' a result, 'E' the
 * text of an Error, 'M' memory exhausted, 'X' anything else thrown. runBounded reads until the
 * pipe ends, the deadline passes or the answer grows too big, kills the child in the last two
 * cases, waits for it and only then judges how it ended.
 */
#include "platform/BoundedRun.h"

#include "platform/Error.h"
#include "platform/PlatformLog.h"

#include <QDeadlineTimer>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <new>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zz {

namespace {

// A pipe may take only part of what is offered, so each turn goes on from where the last write
// stopped; an interrupted write is tried again.
void writeAll(int fd, const char *data, qsizetype size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        data += n;
        size -= n;
    }
}

// The address space the process holds now (what the child inherits from the program).
rlim_t currentAddressSpace()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    // The first number in statm is the total size in pages, hence the product with the page size.
    const QByteArray pages = statm.readAll().split(' ').value(0);
    return static_cast<rlim_t>(pages.toULongLong()) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE));
}

[[noreturn]] void refuseRun(const QString &refusal, const QString &cause)
{
    const QString text = QStringLiteral("%1 (%2).").arg(refusal, cause);
    qCWarning(zzPlatform).noquote() << text;
    throw Error(text);
}

// The child keeps its standard streams and the answer's pipe, and nothing else it was
// forked with: a reader that hangs must not hold the program's databases, their journals
// or its sockets open. Returns the pipe's descriptor, now 3.
int closeInheritedDescriptors(int out)
{
    // With the pipe at 3, all that is left to close is one unbroken range from 4 up. dup2 also
    // closes whatever the program had at 3.
    if (out != 3) {
        if (::dup2(out, 3) < 0)
            ::_exit(1);
        out = 3;
    }
    if (::close_range(4, ~0U, 0) == 0)
        return out;
    rlimit open{};
    // Used when close_range fails: the descriptors are closed one by one up to the process's
    // limit, held to 1048576, or up to 65536 when there is no usable limit.
    const rlim_t last = ::getrlimit(RLIMIT_NOFILE, &open) == 0 && open.rlim_cur != RLIM_INFINITY
                            ? std::min<rlim_t>(open.rlim_cur, 1 << 20)
                            : 65536;
    for (rlim_t fd = 4; fd < last; ++fd)
        ::close(static_cast<int>(fd));
    return out;
}

[[noreturn]] void childMain(int out, rlim_t start, const ReadLimits &limits, const std::function<QByteArray()> &work)
{
    out = closeInheritedDescriptors(out);
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    // RLIMIT_AS counts all that is mapped, including what came with the fork. A program of 300 MB
    // and a limit of 500 MB give 800 MB; without start the work could have no room at all.
    const rlim_t as = start + static_cast<rlim_t>(limits.memory);
    const rlimit memory{as, as};
    ::setrlimit(RLIMIT_AS, &memory);
    // This is processor time, while the parent's deadline is elapsed time: a child that merely
    // waits is stopped by the parent. With 30 seconds the limit here is 31, so for work on one
    // thread the parent's comes first.
    const rlim_t cpu = static_cast<rlim_t>(limits.seconds) + 1;
    const rlimit time{cpu, cpu};
    ::setrlimit(RLIMIT_CPU, &time);

    char status = 'X';
    QByteArray result;
    // Nothing may be thrown past this function: the child has a copy of the caller's stack and
    // would go on running the program's own code.
    try {
        result = work();
        status = 'O';
    } catch (const Error &e) {
        status = 'E';
        result = e.message().toUtf8();
    } catch (const std::bad_alloc &) {
        status = 'M';
        result.clear();
    } catch (...) {
        status = 'X';
        result.clear();
    }
    writeAll(out, &status, 1);
    writeAll(out, result.constData(), result.size());
    ::close(out);
    // No destructors or exit handlers: they belong to the program.
    ::_exit(0);
}

} // namespace

QByteArray runBounded(const QString &refusal, const ReadLimits &limits, const std::function<QByteArray()> &work)
{
    auto refuse = [&refusal](const QString &cause) { refuseRun(refusal, cause); };
    const rlim_t start = currentAddressSpace();
    int fds[2];
    // Close-on-exec keeps other programs started meanwhile from holding the write end, which would
    // delay the end of file the parent waits for.
    if (::pipe2(fds, O_CLOEXEC) != 0)
        refuse(QStringLiteral("não foi possível criar o processo de leitura"));
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        refuse(QStringLiteral("não foi possível criar o processo de leitura"));
    }
    if (pid == 0) {
        ::close(fds[0]);
        childMain(fds[1], start, limits, work);
    }
    ::close(fds[1]);

    // The child's answer is read as it comes, so that a big one never fills the pipe.
    QByteArray answer;
    bool timedOut = false;
    bool tooBig = false;
    const QDeadlineTimer deadline(std::chrono::seconds(limits.seconds));
    char buf[65536];
    for (;;) {
        pollfd p{fds[0], POLLIN, 0};
        // Worked out again on each turn, so an answer arriving in small pieces does not restart
        // the time. A negative value would make poll wait without end.
        const int left = static_cast<int>(qMax<qint64>(0, deadline.remainingTime()));
        const int ready = ::poll(&p, 1, left);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready == 0) {
            timedOut = true;
            break;
        }
        const ssize_t n = ::read(fds[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        answer.append(buf, n);
        // The answer grows in the program's own memory, which the child's limits do not cover. The
        // status letter counts in the size.
        if (answer.size() > limits.memory) {
            tooBig = true;
            break;
        }
    }
    ::close(fds[0]);
    if (timedOut || tooBig)
        ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }

    // Time and size are tested before the signal: the parent's own SIGKILL would otherwise be
    // reported as a plain signal 9.
    if (timedOut || (WIFSIGNALED(status) && WTERMSIG(status) == SIGXCPU))
        refuse(QStringLiteral("a leitura passou o limite de %1 segundos").arg(limits.seconds));
    if (tooBig)
        refuse(QStringLiteral("a leitura passou o limite de memória"));
    if (WIFSIGNALED(status))
        refuse(QStringLiteral("a leitura terminou com o sinal %1").arg(WTERMSIG(status)));
    // Even an empty result arrives as the single letter 'O', so an empty answer means the child
    // never reported.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || answer.isEmpty())
        refuse(QStringLiteral("a leitura terminou sem resposta"));
    const char kind = answer.at(0);
    answer.remove(0, 1);
    switch (kind) {
    case 'O':
        return answer;
    case 'E': {
        const QString text = QString::fromUtf8(answer);
        qCWarning(zzPlatform).noquote() << text;
        throw Error(text);
    }
    case 'M':
        // Called directly and not through refuse: refuseRun is declared noreturn, so the compiler
        // knows that this case does not run into the next.
        refuseRun(refusal, QStringLiteral("a leitura passou o limite de memória"));
    default:
        refuseRun(refusal, QStringLiteral("a leitura terminou em erro"));
    }
}

} // namespace zz
