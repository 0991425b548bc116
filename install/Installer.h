#pragma once

#include <QString>

namespace zz {

struct InstallOptions
{
    QString root;               // the root folder to create
    bool demo = false;          // add the demo company, user, rights
    bool sampleData = false;    // with demo: the demo company's year up to the open month (install/demo)
    QString postgres;           // "host=..;port=..;dbname=..;user=.." for PostgreSQL; empty for SQLite
    QString dbUser;             // general database user handed over by the credentials library
    QString dbPassword;         // its password (PostgreSQL); never logged
    QString credentialsLibrary; // path of the credentials library to name in the aliases file
    QString computerName;       // empty: this machine's host name
    QString computerType = QStringLiteral("S");
    QString demoUser = QStringLiteral("DEMO");
    QString demoPassword = QStringLiteral("DEMO");
    QString group; // a local group sharing the installation's files; empty: the owner alone
};

// The demo company's number and its payroll database alias.
inline constexpr int kDemoCompany = 1;
inline const QString kDemoCompanyAlias = QStringLiteral("SQSSALEMP0001");

// Creates a new installation. Refuses, changing nothing, when the root folder is not
// empty or the PostgreSQL database already holds the installation's schemas. Its
// folders are 0700 and its files 0600 whatever the umask (with a group: 2770 and
// 0660, the root 3770 so that no member may rename what lies in it). A failure removes
// what was created (files, folders, schemas) and throws zz::Error with the cause.
void createInstallation(const InstallOptions &options);

// Mends the permissions of an existing installation made by an earlier installer: a root the
// group may write to gets the sticky bit (by its owner or the system's administrator). Returns
// what was done, in words; throws zz::Error when the folder holds no installation, may not be
// changed by whoever runs it, or holds programs or credentials of someone other than its owner
// (see protectInstallationRoot).
QString fixInstallationPermissions(const QString &root);

// This machine's name as the computer file holds it (at most 30 characters).
QString defaultComputerName();

} // namespace zz
