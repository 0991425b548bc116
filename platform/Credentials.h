#pragma once

#include <QString>

namespace zz {

struct DbCredentials
{
    QString user;
    QString password;
};

// Loads the credentials library (dlopen) and calls ReadUtilBdGeral and
// ReadPassBdGeral. Throws zz::Error with a text that never holds the secret.
DbCredentials readGeneralCredentials(const QString &libraryPath);

// The credentials file the default library reads, and the writer the installer uses
// (mode 0600, created that way so the secret is never readable by others).
QString credentialsFilePath(const QString &root);
void writeCredentialsFile(const QString &root, const QString &user, const QString &password);

} // namespace zz
