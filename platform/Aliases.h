#pragma once

#include <QMap>
#include <QString>

namespace zz {

// Where one database alias lives.
struct AliasTarget
{
    enum class Backend { SQLite, Postgres };
    QString alias; // as written in the file, upper case
    Backend backend = Backend::SQLite;
    QString sqliteFile;        // absolute path (SQLite)
    QMap<QString, QString> pg; // host, port, dbname, user, ... (PostgreSQL)
    QString schema;            // PostgreSQL schema, lower case; defaults to the alias
};

// The aliases file: "<root>/Programas/Aliases.ini".
//
//   [aliases]
//   QARNGERAL = sqlite:Dados/QARNGERAL.db
//   SQSEMP0001 = postgres:host=/run/pg;port=5432;dbname=velquarisen;schema=sqsemp0001
//   [credentials]
//   library = /usr/local/lib/libvelquarisen.so
//
// A relative SQLite file is taken from the root folder. Blank lines and lines
// starting with '#' or ';' are comments.
class AliasesFile
{
public:
    static QString defaultPath(const QString &root);

    // Reads and checks the whole file; throws zz::Error naming the file and line.
    static AliasesFile load(const QString &path);
    static AliasesFile parse(const QString &text, const QString &root, const QString &fileName);

    // Throws zz::Error for an alias the file does not name.
    AliasTarget target(const QString &alias) const;
    bool contains(const QString &alias) const;
    QStringList aliases() const { return m_targets.keys(); }
    QString credentialsLibrary() const { return m_credentialsLibrary; }

    // Text of one alias line, as the installer writes it.
    static QString lineFor(const AliasTarget &t, const QString &root);

private:
    QMap<QString, AliasTarget> m_targets;
    QString m_credentialsLibrary;
    QString m_fileName;
};

// The folders of the installation's SQLite databases, links followed: "<root>/Dados" and the
// folder of each SQLite alias of the aliases file (Dados alone when the file cannot be read).
QStringList databaseFolders(const QString &root);

} // namespace zz
