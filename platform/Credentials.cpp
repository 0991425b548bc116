/*
 * Gets the user and password of the general database from a shared library loaded into the
 * program, once the owners and permissions around it have been checked. readGeneralCredentials
 * takes the owner of the installation's root folder as the reference, lets protectInstallationRoot
 * check the start files and the root's mode, asks untrustedCodeReason about the library's whole
 * path, and only then loads and calls it. In both checks a file or folder must belong to that
 * owner or to root. writeCredentialsFile creates the file that credentialsFilePath places and
 * protectInstallationRoot examines.
 */
#include "platform/Credentials.h"

#include "platform/Aliases.h"
#include "platform/Error.h"
#include "platform/Paths.h"
#include "platform/PlatformLog.h"
#include "platform/SystemError.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <dlfcn.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zz {

namespace {
using ReadText = const char *(*)();

// A user's login name and number, or the number alone when the system knows no name for it.
QString userName(uid_t uid)
{
    struct passwd entry
    {};
    struct passwd *found = nullptr;
    char buffer[4096];
    // getpwuid_r returns 0 for an unknown user too, with found left null, so both are tested. The
    // name may lie in buffer and is copied before the function returns.
    if (::getpwuid_r(uid, &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_name)
        return QStringLiteral("%1 (%2)").arg(QString::fromLocal8Bit(found->pw_name)).arg(uid);
    return QString::number(uid);
}

// Unloads the library on every way out of the reader, throws included. Texts it returned must be
// copied before that, and the struct must not be copied, as both copies would close the handle.
struct Library
{
    void *handle = nullptr;
    ~Library()
    {
        if (handle)
            dlclose(handle);
    }
};
} // namespace

DbCredentials readGeneralCredentials(const QString &libraryPath)
{
    if (libraryPath.isEmpty())
        throw Error(QStringLiteral("A biblioteca de credenciais não está definida no ficheiro de aliases."));
    if (!QFileInfo::exists(libraryPath))
        throw Error(QStringLiteral("Biblioteca de credenciais inexistente: %1").arg(libraryPath));
    // The library runs inside the program: one that someone other than the installation's
    // owner (or root) may replace, or that lies where one may, is not loaded.
    struct stat root
    {};
    const QString rootPath = rootFolder();
    if (::stat(QFile::encodeName(rootPath).constData(), &root) != 0)
        throw Error(QStringLiteral("A biblioteca de credenciais %1 não foi carregada: a pasta da instalação %2 não "
                                   "existe.")
                        .arg(libraryPath, rootPath));
    try {
        // True comes back only from the call that set the bit, so later starts do not log this
        // line again.
        if (protectInstallationRoot(rootPath))
            qCInfo(zzPlatform).noquote()
                << QStringLiteral("installation root %1: sticky bit set by its owner").arg(QDir::cleanPath(rootPath));
    } catch (const Error &e) {
        qCWarning(zzPlatform).noquote() << e.message();
        throw;
    }
    // Links are resolved once, so the path checked is the very one given to dlopen; using
    // libraryPath again could follow a link changed in between.
    const QString real = QFileInfo(libraryPath).canonicalFilePath();
    const QString why = untrustedCodeReason(real, root.st_uid);
    if (!why.isEmpty()) {
        const QString text =
            QStringLiteral("A biblioteca de credenciais %1 não foi carregada: %2").arg(libraryPath, why);
        qCWarning(zzPlatform).noquote() << text;
        throw Error(text);
    }
    Library lib;
    // RTLD_NOW makes an unresolved function fail here and not in the middle of a call; RTLD_LOCAL
    // keeps the library's names from serving libraries loaded later.
    lib.handle = dlopen(QFile::encodeName(real).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!lib.handle)
        throw Error(QStringLiteral("Não foi possível carregar a biblioteca de credenciais %1: %2")
                        .arg(libraryPath, QString::fromLocal8Bit(dlerror())));
    auto readUser = reinterpret_cast<ReadText>(dlsym(lib.handle, "ReadUtilBdGeral"));
    auto readPass = reinterpret_cast<ReadText>(dlsym(lib.handle, "ReadPassBdGeral"));
    auto readError = reinterpret_cast<ReadText>(dlsym(lib.handle, "ReadErroBdGeral"));
    // Only the two readers are required; without ReadErroBdGeral a failure gets the general
    // message below.
    if (!readUser || !readPass)
        throw Error(QStringLiteral("A biblioteca de credenciais %1 não exporta ReadUtilBdGeral e ReadPassBdGeral.")
                        .arg(libraryPath));
    // Copy each text at once: the library may reuse its buffers on the next call.
    const char *user = readUser();
    const QString userText = user ? QString::fromUtf8(user) : QString();
    const char *pass = readPass();
    const QString passText = pass ? QString::fromUtf8(pass) : QString();
    // A null pointer is the library's sign of failure; an empty text is not and is handed on as it
    // is.
    if (!user || !pass) {
        QString why = readError ? QString::fromUtf8(readError()) : QString();
        if (why.isEmpty())
            why = QStringLiteral("A biblioteca de credenciais não devolveu as credenciais da base de dados geral.");
        throw Error(why);
    }
    return DbCredentials{userText, passText};
}

// Checks who owns the start files, then sets the sticky bit on a root folder that group or others
// may write to. Returns true if this call set the bit, false if the mode needed no change, and
// throws in all other cases. With administrator, the root user may set it in the owner's place.
bool protectInstallationRoot(const QString &root, bool administrator)
{
    const QByteArray name = QFile::encodeName(root);
    struct stat st
    {};
    if (::stat(name.constData(), &st) != 0)
        throw Error(QStringLiteral("Não foi possível examinar a pasta da instalação %1").arg(root));
    // Before the root had the bit a member could have put his own in place, which the bit would
    // then keep: what the start reads before it connects must be the owner's (or root's),
    // whatever the root's mode. The aliases file names the credentials library (judged on its
    // own when loaded); the default library reads the credentials file.
    const QString aliases = AliasesFile::defaultPath(root);
    const QString credentials = credentialsFilePath(root);
    // The two folders are examined along with the files, since the owner of a folder can replace
    // what lies in it.
    for (const QString &entry : {QFileInfo(aliases).path(), aliases, QFileInfo(credentials).path(), credentials}) {
        const QString path = QDir::cleanPath(entry);
        const QByteArray file = QFile::encodeName(path);
        struct stat own
        {};
        if (::lstat(file.constData(), &own) != 0) {
            // errno is copied at once, before another call can change it. An entry that does not
            // exist has no owner to judge and is passed over; any other failure stops the check.
            const int why = errno;
            if (why == ENOENT)
                continue;
            throw Error(QStringLiteral("Não foi possível examinar %1: %2").arg(path, systemErrorText(why)));
        }
        // A link is judged by itself and by what it leads to.
        struct stat target = own;
        // If the link leads nowhere, target stays equal to own and only the link's owner is
        // judged.
        if (S_ISLNK(own.st_mode) && ::stat(file.constData(), &target) != 0)
            target = own;
        for (uid_t uid : {own.st_uid, target.st_uid}) {
            if (uid != 0 && uid != st.st_uid)
                throw Error(QStringLiteral("%1 pertence ao utilizador %2, não ao dono da instalação: um membro do "
                                           "grupo pode tê-lo posto no lugar do original. A instalação não é usada "
                                           "nem corrigida assim; o dono deve ver o que lá está e repor o seu.")
                                .arg(path, userName(uid)));
        }
    }
    // In a folder with the sticky bit, an entry can be renamed or removed only by its owner, the
    // folder's owner or root. Modes 0755 and 1775 therefore return here, while 0775 goes on.
    if (!(st.st_mode & (S_IWGRP | S_IWOTH)) || (st.st_mode & S_ISVTX))
        return false;
    const QString mode = QStringLiteral("%1").arg(st.st_mode & 07777, 4, 8, QLatin1Char('0'));
    const uid_t me = ::geteuid();
    // The effective user is what chmod goes by. Anyone else gets the message with the command for
    // the owner.
    if (me != st.st_uid && !(administrator && me == 0))
        throw Error(
            QStringLiteral("A pasta da instalação %1 (permissões %2) deixa os membros do grupo mudar o nome do que lá "
                           "está, como a pasta Programas: o programa não arranca assim. O dono da instalação deve "
                           "corrigi-la com: zz-install %3 --root %1")
                .arg(QDir::cleanPath(root), mode, kFixPermissionsOption));
    // The bit is added to the present permissions, so 0775 becomes 1775; the mask drops the file
    // type bits that st_mode also carries.
    if (::chmod(name.constData(), (st.st_mode & 07777) | S_ISVTX) != 0)
        throw Error(QStringLiteral("Não foi possível proteger a pasta %1 (bit de permanência)").arg(root));
    return true;
}

// Gives the first objection found as a text for the user, or an empty string when there is none.
// The whole path is walked because whoever can write to a folder higher up can swap everything
// below it.
QString untrustedCodeReason(const QString &path, uid_t owner)
{
    const QString real = QFileInfo(path).canonicalFilePath();
    if (real.isEmpty())
        return QStringLiteral("%1 não existe.").arg(path);
    // From "/" down to the file itself.
    QStringList steps{real};
    // The parent of "/" is "/" itself, which ends the loop. "/usr/lib/a.so" gives "/", "/usr",
    // "/usr/lib" and the file.
    for (QString p = QFileInfo(real).path(); p != steps.first(); p = QFileInfo(p).path())
        steps.prepend(p);
    for (qsizetype i = 0; i < steps.size(); ++i) {
        const QString &p = steps.at(i);
        struct stat st
        {};
        if (::lstat(QFile::encodeName(p).constData(), &st) != 0)
            return QStringLiteral("%1 não pode ser examinado.").arg(p);
        const bool last = i == steps.size() - 1;
        const bool ownFolder = i == steps.size() - 2;
        // canonicalFilePath leaves no links in the path, so one found here was put in after it was
        // resolved.
        if (S_ISLNK(st.st_mode))
            return QStringLiteral("%1 foi substituído durante a verificação.").arg(p);
        if (st.st_uid != 0 && st.st_uid != owner)
            return QStringLiteral("%1 pertence ao utilizador %2, que não é o dono da instalação.")
                .arg(p, userName(st.st_uid));
        const bool othersWrite = st.st_mode & (S_IWGRP | S_IWOTH);
        const bool sticky = st.st_mode & S_ISVTX;
        // The sticky bit is enough only for the folders further up: one with mode 1777 passes
        // there, but not as the library's own folder, where others could still add files. The file
        // itself must not be writable by others in any case.
        if (othersWrite && (last || ownFolder || !sticky))
            return QStringLiteral("%1 pode ser alterado por outros utilizadores além do seu dono (permissões %2).")
                .arg(p)
                .arg(st.st_mode & 07777, 3, 8, QLatin1Char('0'));
    }
    return QString();
}

QString credentialsFilePath(const QString &root)
{
    return QDir(root).filePath(QStringLiteral("Programas/Credenciais/BdGeral.cred"));
}

void writeCredentialsFile(const QString &root, const QString &user, const QString &password)
{
    const QString path = credentialsFilePath(root);
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        throw Error(QStringLiteral("Não foi possível criar a pasta de %1").arg(path));
    const QByteArray name = QFile::encodeName(path);
    // O_EXCL refuses a file or link already there, so existing credentials are not overwritten.
    // The mode given here closes the file to other users from the moment it exists, before the
    // password is written.
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        throw Error(QStringLiteral("Não foi possível criar o ficheiro de credenciais %1").arg(path));
    ::fchmod(fd, 0600);
    const QByteArray text = user.toUtf8() + '\n' + password.toUtf8() + '\n';
    // A short write counts as a failure too. The outcome is kept until the descriptor is closed,
    // so the throw does not leave it open.
    const bool ok = ::write(fd, text.constData(), size_t(text.size())) == text.size();
    ::close(fd);
    if (!ok)
        throw Error(QStringLiteral("Não foi possível escrever o ficheiro de credenciais %1").arg(path));
}

} // namespace zz
