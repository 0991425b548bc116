/*
 * Gives folders and files of an installation their group and permission bits through direct POSIX
 * calls. A FileAccess, built from a group's name or read back from a folder, holds the group and
 * yields the modes. makeFolder creates what is missing level by level and restrictFile takes a
 * file that exists; both hand the change to apply.
 */
#include "platform/FileModes.h"

#include "platform/Error.h"
#include "platform/SystemError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zz {

namespace {
QString reason() { return systemErrorText(errno); }

void apply(const QByteArray &name, mode_t mode, const FileAccess &access, const QString &path, bool folder)
{
    // An owner of -1 tells chown to leave the owner as it is.
    if (access.shared() && ::chown(name.constData(), uid_t(-1), access.group) != 0)
        throw Error(QStringLiteral("Não foi possível dar o grupo à %1 %2: %3")
                        .arg(folder ? QStringLiteral("pasta") : QStringLiteral("ficheiro"), path, reason()));
    // After chown, which may clear the set-group-id bit.
    if (::chmod(name.constData(), mode) != 0)
        throw Error(QStringLiteral("Não foi possível restringir o acesso %1 %2: %3")
                        .arg(folder ? QStringLiteral("à pasta") : QStringLiteral("ao ficheiro"), path, reason()));
}
} // namespace

FileAccess FileAccess::forGroup(const QString &name)
{
    const struct group *g = ::getgrnam(name.toLocal8Bit().constData());
    if (!g)
        throw Error(QStringLiteral("O grupo %1 não existe.").arg(name));
    FileAccess a;
    // getgrnam's entry sits in static storage that a later lookup may overwrite, so the id is
    // copied out.
    a.group = g->gr_gid;
    return a;
}

FileAccess FileAccess::of(const QString &folder)
{
    struct stat st
    {};
    FileAccess a;
    // A folder that cannot be read counts as unshared, like one without the bit.
    if (::stat(QFile::encodeName(folder).constData(), &st) == 0 && (st.st_mode & S_ISGID))
        a.group = st.st_gid;
    return a;
}

QStringList makeFolder(const QString &path, const FileAccess &access)
{
    const QString clean = QDir::cleanPath(QDir(path).absolutePath());
    QStringList missing;
    // With only /a present, /a/b/c gives /a/b, then /a/b/c: parents come before children, as mkdir
    // needs.
    for (QString p = clean; !QFileInfo::exists(p); p = QFileInfo(p).path()) {
        missing.prepend(p);
        // The root is its own parent, so the climb has to stop there.
        if (QFileInfo(p).path() == p)
            break;
    }
    QStringList created;
    for (const QString &p : std::as_const(missing)) {
        const QByteArray name = QFile::encodeName(p);
        // Private from the start; apply then opens it to the group if there is one.
        if (::mkdir(name.constData(), 0700) != 0) {
            if (errno == EEXIST && QFileInfo(p).isDir())
                continue; // made by someone else meanwhile: not ours
            throw Error(QStringLiteral("Não foi possível criar a pasta %1: %2").arg(p, reason()));
        }
        created << p;
        apply(name, access.folderMode(), access, p, true);
    }
    // A plain file at the path also ends the climb above with nothing missing, so it is caught
    // here.
    if (!QFileInfo(clean).isDir())
        throw Error(
            QStringLiteral("Não foi possível criar a pasta %1: já existe um ficheiro com esse nome.").arg(clean));
    return created;
}

void restrictFile(const QString &path, const FileAccess &access)
{
    apply(QFile::encodeName(path), access.fileMode(), access, path, false);
}

void applyInstallationUmask(const QString &root)
{
    ::umask(FileAccess::of(QDir(root).filePath(QStringLiteral("Dados"))).shared() ? 007 : 077);
}

} // namespace zz
