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

// The credentials file the default library reads, and the writer the installer uses
// (mode 0600, created that way so the secret is never readable by others).
QString credentialsFilePath(const QString &root);
void writeCredentialsFile(const QString &root, const QString &user, const QString &password);

} // namespace zz
