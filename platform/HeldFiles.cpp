#include "platform/HeldFiles.h"

#include "platform/Error.h"

#include <QFile>

#include <cstdlib>
#include <dirent.h>
#include <sys/stat.h>

namespace zz {

bool heldOpenHere(const QString &path)
{
    struct stat wanted
    {};
    if (::stat(QFile::encodeName(path).constData(), &wanted) != 0 || !S_ISREG(wanted.st_mode))
        return false;
    DIR *fds = ::opendir("/proc/self/fd");
    if (!fds)
        return false;
    const int own = ::dirfd(fds);
    bool held = false;
    while (const dirent *e = ::readdir(fds)) {
        if (e->d_name[0] == '.' || std::atoi(e->d_name) == own)
            continue;
        // stat() of the link is the open file's own: nothing is opened.
        const QByteArray link = QByteArrayLiteral("/proc/self/fd/") + e->d_name;
        struct stat st
        {};
        if (::stat(link.constData(), &st) == 0 && st.st_dev == wanted.st_dev && st.st_ino == wanted.st_ino) {
            held = true;
            break;
        }
    }
    ::closedir(fds);
    return held;
}

QString heldFileReason(const QString &path)
{
    return heldOpenHere(path) ? QStringLiteral("é uma base de dados que o programa tem aberta") : QString();
}

QString heldFileRefusal(const QString &path)
{
    const QString why = heldFileReason(path);
    return why.isEmpty() ? why : QStringLiteral("O ficheiro %1 %2").arg(path, why);
}

void refuseHeldFile(const QString &path)
{
    if (const QString refusal = heldFileRefusal(path); !refusal.isEmpty())
        throw Error(refusal + QStringLiteral(": escolha outro ficheiro."));
}

} // namespace zz
