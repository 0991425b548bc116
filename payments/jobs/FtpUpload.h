#pragma once

// Sends one interface file to the bank's or the accountants' server with libcurl. Where
// to, as whom and with which password come from the installation's credentials file
// (<root>/Programas/Credenciais/Interfaces.cred, readable by its owner only), one section
// per interface:
//
//   [SEPA]
//   Endereco = ftps://ftp.example.pt/SAPPAYROLL/prod/output
//   Utilizador = payroll
//   Senha = ...
//   CertificadoCA = /etc/ssl/certs/site-ca.pem   (optional)
//   TextoEmClaro = permitido para ftp.example.pt (ftp:// only: this server may get the
//                                                 account in clear when it has no TLS)
//
// sftp:// checks the server's key against the known hosts (KnownHosts, else
// ~/.ssh/known_hosts); ftps:// is TLS from the start; ftp:// switches to TLS before the
// account is sent, and a server without TLS is refused unless TextoEmClaro names it.
// Certificates are always verified. The password is never part of a message.

#include <QString>

namespace zz::payments {

inline const QString kSepaRemoteFolder = QStringLiteral("SAPPAYROLL/prod/output");
inline const QString kSapRemoteFolder = QStringLiteral("SAP/PROD/output");

struct FtpSettings
{
    QString address; // scheme://host[:port][/folder]
    QString user;
    QString password;
    QString caFile;
    QString knownHosts;
    bool requireTls = true; // ftp://: false only where the credentials file allows clear text
    long timeoutSeconds = 300;
};

struct FtpConfig
{
    bool configured = false;
    QString error; // why it cannot be used (not configured, file open to others, ...)
    FtpSettings settings;
};

QString interfacesCredentialsPath(const QString &root);

// The section ("SEPA", "SAP") of the credentials file under root.
FtpConfig readFtpSettings(const QString &root, const QString &section);

// Sends the file into the address's folder, or defaultFolder when the address names none.
// An empty result means sent; otherwise the failure, without the password.
QString ftpUpload(const FtpSettings &settings, const QString &localFile, const QString &defaultFolder);

} // namespace zz::payments
