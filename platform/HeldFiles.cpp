#include "platform/HeldFiles.h"

#include "platform/Aliases.h"
#include "platform/Error.h"
#include "platform/Paths.h"

#include <QFile>
#include <QFileInfo>

#include <cstdlib>
#include <dirent.h>
#include <sys/stat.h>

namespace zz {

namespace {

QByteArray g_openFiles = QByteArrayLiteral("/proc/self/fd");

enum class Held { No, Yes, Unknown };

// Whether one of the process's descriptors is the file; Unknown when they cannot be listed.
Held heldHere(const QString &path)
{
    struct stat wanted
    {};
    if (::stat(QFile::encodeName(path).constData(), &wanted) != 0 || !S_ISREG(wanted.st_mode))
        return Held::No;
    DIR *fds = ::opendir(g_openFiles.constData());
    if (!fds)
        return Held::Unknown;
    const int own = ::dirfd(fds);
    Held held = Held::No;
    while (const dirent *e = ::readdir(fds)) {
        if (e->d_name[0] == '.' || std::atoi(e->d_name) == own)
            continue;
        // stat() of the link is the open file's own: nothing is opened.
        const QByteArray link = g_openFiles + '/' + e->d_name;
        struct stat st
        {};
        if (::stat(link.constData(), &st) == 0 && st.st_dev == wanted.st_dev && st.st_ino == wanted.st_ino) {
            held = Held::Yes;
            break;
        }
    }
    ::closedir(fds);
    return held;
}

// With the descriptors unknown, a file beside the databases may be one of them.
bool inDatabaseFolder(const QString &path)
{
    return databaseFolders(rootFolder()).contains(realFolder(QFileInfo(path).absolutePath()));
}

} // namespace

void setOpenFilesFolder(const QString &folder) { g_openFiles = QFile::encodeName(folder); }

bool heldOpenHere(const QString &path) { return !heldFileReason(path).isEmpty(); }

QString heldFileReason(const QString &path)
{
    switch (heldHere(path)) {
    case Held::Yes:
        return QStringLiteral("é uma base de dados que o programa tem aberta");
    case Held::Unknown:
        if (inDatabaseFolder(path))
            return QStringLiteral("está na pasta das bases de dados do programa");
        break;
    case Held::No:
        break;
    }
    return QString();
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
