#pragma once

#include <QString>

#include <sys/types.h>

namespace zz {

struct DbCredentials
{
    QString user;
    QString password;
};

// Loads the credentials library (dlopen) and calls ReadUtilBdGeral and
// ReadPassBdGeral. Throws zz::Error with a text that never holds the secret, and
// when the library is not trusted (untrustedCodeReason with the root folder's owner).
DbCredentials readGeneralCredentials(const QString &libraryPath);

// Why the file at `path` may not be run inside the program, or "" when it may: the file
// (links followed) and every folder from "/" down to it belong to `owner` or to root, and
// no one else may change them. A folder above the file's own that others may write to
// passes only with the sticky bit, which keeps them from renaming what they do not own.
QString untrustedCodeReason(const QString &path, uid_t owner);

// The command that mends an installation's root (see protectInstallationRoot).
inline const QString kFixPermissionsOption = QStringLiteral("--fix-permissions");

// A root the group (or anyone) may write to must carry the sticky bit, or a member could rename
// Programas/ away and put his own (aliases, settings, credentials): installations shared before
// the installer set it kept a 2770 root. Programas/, the aliases file, the credentials folder
// and file must belong to the root's owner or to root, whatever the root's mode: otherwise
// zz::Error naming the first that does not and its owner, nothing changed. Then, run by the
// root folder's owner (or by the system's administrator when `administrator`), the bit is set;
// anyone else gets zz::Error naming the command that mends it. True when the bit was set now;
// nothing is changed on a safe root. The programs' start and that command both call it.
bool protectInstallationRoot(const QString &root, bool administrator = false);

// The credentials file the default library reads, and the writer the installer uses
// (mode 0600, created that way so the secret is never readable by others).
QString credentialsFilePath(const QString &root);
void writeCredentialsFile(const QString &root, const QString &user, const QString &password);

} // namespace zz
