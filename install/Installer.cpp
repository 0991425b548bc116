/*
 * Creates a new installation: folders, aliases file, computer files, credentials and databases,
 * plus a demo company on request. createInstallation completes the options and checks that the
 * place is free before build creates anything. While build works, it records what it creates in an
 * Undo, which removes it again if an exception ends the work. The same code serves SQLite files
 * and PostgreSQL schemas, the choice resting on whether the postgres option is empty.
 * fixInstallationPermissions stands apart and works on an installation that already exists.
 */
#include "install/Installer.h"
#include "install/NewsDocument.h"
#include "install/demo/Demo.h"

#include "data/Database.h"
#include "data/Schema.h"
#include "data/SqlDialect.h"
#include "platform/Aliases.h"
#include "platform/Credentials.h"
#include "platform/Error.h"
#include "platform/FileModes.h"
#include "platform/Paths.h"
#include "platform/SystemError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <sys/stat.h>

namespace zz {

namespace {

// Splits "key=value" items at semicolons, so a value cannot contain one. Only the first equals
// sign divides an item, so later ones stay in the value. Keys are trimmed and lowercased:
// "Host=db; Port=5432" gives host and port. A repeated key keeps its last value.
QMap<QString, QString> parseOptions(const QString &text)
{
    QMap<QString, QString> out;
    for (const QString &item : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const int eq = item.indexOf(QLatin1Char('='));
        // Refuses an item that has no equals sign or begins with one; empty items between
        // semicolons were already skipped.
        if (eq <= 0)
            throw Error(QStringLiteral("Opções de ligação mal formadas: %1").arg(item));
        out.insert(item.left(eq).trimmed().toLower(), item.mid(eq + 1).trimmed());
    }
    return out;
}

// Derives the place of a database from its alias alone: SQSSALEMP0001 becomes
// Dados/SQSSALEMP0001.db under the root, or the schema sqssalemp0001 on PostgreSQL.
AliasTarget makeTarget(const InstallOptions &o, const QString &alias)
{
    AliasTarget t;
    t.alias = alias;
    if (o.postgres.isEmpty()) {
        t.backend = AliasTarget::Backend::SQLite;
        t.sqliteFile = QDir(o.root).filePath(QStringLiteral("Dados/%1.db").arg(alias));
    } else {
        t.backend = AliasTarget::Backend::Postgres;
        t.pg = parseOptions(o.postgres);
        // build turns these targets into lines of the aliases file, so the password is taken out
        // here; connections receive o.dbPassword separately. A schema option is dropped because
        // the alias decides the schema.
        t.pg.remove(QStringLiteral("password"));
        t.pg.remove(QStringLiteral("schema"));
        t.schema = alias.toLower();
    }
    return t;
}

// A PostgreSQL connection to the installation's database without a schema of its own.
std::unique_ptr<Database> openServer(const InstallOptions &o)
{
    // Call this only when o.postgres is filled: otherwise makeTarget returns an SQLite target for
    // the alias PUBLIC.
    AliasTarget t = makeTarget(o, QStringLiteral("PUBLIC"));
    t.schema = QStringLiteral("public");
    return Database::open(t, {}, o.dbUser, o.dbPassword);
}

// What an installation has created so far, undone when it fails: a failed
// installation leaves the root and the server as they were, so it can simply be
// run again once the cause is removed.
class Undo
{
public:
    explicit Undo(const InstallOptions &o) : m_options(o) {}

    void folders(const QStringList &created) { m_folders += created; }
    void file(const QString &path) { m_files << path; }
    void schema(const QString &name) { m_schemas << name; }

    // Runs after every connection of the installation is closed; never throws.
    void run() noexcept
    {
        // Files go before folders, each list from the newest entry back. The suffixes also cover
        // the side files SQLite may leave beside a database; removing one that does not exist
        // merely fails without a message.
        for (auto f = m_files.crbegin(); f != m_files.crend(); ++f) {
            for (const char *suffix : {"", "-wal", "-shm", "-journal"})
                QFile::remove(*f + QLatin1String(suffix));
        }
        // Takes each recorded folder with everything in it, so only folders this installation
        // created may be recorded.
        for (auto d = m_folders.crbegin(); d != m_folders.crend(); ++d)
            QDir(*d).removeRecursively();
        if (m_schemas.isEmpty())
            return;
        // Dropping schemas needs a new connection, which may fail. The exception has to stop here,
        // since one leaving a noexcept function would end the program.
        try {
            auto server = openServer(m_options);
            // An identifier cannot be a bound parameter, so the name goes into the SQL text
            // through checkedIdentifier. CASCADE takes the tables already created in the schema
            // along with it.
            for (auto s = m_schemas.crbegin(); s != m_schemas.crend(); ++s)
                server->exec(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(Database::checkedIdentifier(*s)));
        } catch (...) {
            // The server is gone too: the schemas stay, and the next try names them.
        }
    }

private:
    InstallOptions m_options;
    QStringList m_folders;
    QStringList m_files;
    QStringList m_schemas;
};

// Creates a new text file, with its folder if needed, and records both for removal. NewOnly makes
// an existing file an error, and the path is recorded only after the open succeeds, so a file that
// was already there is neither overwritten nor deleted by the undo.
void writeTextFile(const QString &path, const QByteArray &text, const FileAccess &access, Undo &undo)
{
    undo.folders(makeFolder(QFileInfo(path).absolutePath(), access));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw Error(QStringLiteral("Não foi possível criar %1: %2").arg(path, fileErrorText(f)));
    undo.file(path);
    // The permissions are set while the file is still empty, before any content is in it.
    restrictFile(path, access);
    // Writes are buffered, so a full disk may only show at the flush; checking both reports it
    // here.
    if (f.write(text) != text.size() || !f.flush())
        throw Error(QStringLiteral("Não foi possível escrever %1: %2").arg(path, fileErrorText(f)));
}

// A root the group may write to carries the sticky bit: a member could otherwise rename
// Programas/ away and put his own, naming code every clerk's program would run.
void keepEntriesToTheirOwners(const QString &root) { protectInstallationRoot(root, true); }

// Runs before anything is created, so a refusal needs no undo. A root folder that exists but is
// empty is accepted.
void checkNothingThere(const InstallOptions &o, const QStringList &aliases)
{
    const QDir root(o.root);
    // Hidden entries count too: a folder holding nothing but a dot file is refused.
    if (root.exists() && !root.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
        throw Error(
            QStringLiteral("Já existe uma instalação (ou outros ficheiros) em %1; nada foi alterado.").arg(o.root));
    if (o.postgres.isEmpty())
        return;
    auto server = openServer(o);
    // Schema names are compared in lowercase because makeTarget creates them that way.
    for (const QString &a : aliases) {
        const QVariant n = server->scalar(
            QStringLiteral("SELECT count(*) FROM information_schema.schemata WHERE schema_name = ?"), {a.toLower()});
        if (n.toInt() > 0)
            throw Error(
                QStringLiteral("A base de dados PostgreSQL já tem o esquema %1; nada foi alterado.").arg(a.toLower()));
    }
}

std::unique_ptr<Database> createDatabase(const InstallOptions &o, const AliasTarget &t, const FileAccess &access,
                                         Undo &undo)
{
    if (t.backend == AliasTarget::Backend::SQLite) {
        undo.folders(makeFolder(QFileInfo(t.sqliteFile).absolutePath(), access));
        // The file is first created empty so that its permissions are in place before SQLite opens
        // it. NewOnly again keeps an existing database from being taken over.
        QFile f(t.sqliteFile);
        if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            throw Error(QStringLiteral("Não foi possível criar %1: %2").arg(t.sqliteFile, fileErrorText(f)));
        undo.file(t.sqliteFile);
        f.close();
        // SQLite gives its -wal and -shm files the database's own mode.
        restrictFile(t.sqliteFile, access);
    } else {
        auto server = openServer(o);
        // The schema is recorded only after CREATE SCHEMA succeeds; if it fails because the name
        // is taken, the undo will not drop somebody else's schema.
        server->exec(QStringLiteral("CREATE SCHEMA %1").arg(Database::checkedIdentifier(t.schema)));
        undo.schema(t.schema);
    }
    return Database::open(t, {}, o.dbUser, o.dbPassword, Database::NewFile);
}

// Creates everything in dependency order: folders, then the files in Programas, then the
// databases. Each step is recorded in undo. The connections are local variables, so an exception
// closes them before the caller starts removing files and schemas.
void build(const InstallOptions &o, const QStringList &aliases, const QString &computer, const FileAccess &access,
           Undo &undo)
{
    undo.folders(makeFolder(o.root, access));
    keepEntriesToTheirOwners(o.root);
    undo.folders(makeFolder(QDir(o.root).filePath(QStringLiteral("Dados")), access));
    // The programs' folder is the owner's alone to change, whatever the group may do elsewhere;
    // its mail folder is written by every clerk's program.
    const FileAccess programs = access.readOnlyForGroup();
    undo.folders(makeFolder(QDir(o.root).filePath(QStringLiteral("Programas")), programs));
    if (access.shared())
        undo.folders(makeFolder(QDir(o.root).filePath(QStringLiteral("Programas/EMail")), access));

    // Aliases file.
    QByteArray aliasesText =
        "# Velquarisen database aliases: ALIAS = sqlite:<file> | postgres:<options>;schema=<name>\n[aliases]\n";
    // Keeps the order of aliases, which the code below relies on: 0 is the general database, 1 the
    // standard one and 2 the demo company, present only with o.demo.
    QList<AliasTarget> targets;
    for (const QString &a : aliases) {
        targets << makeTarget(o, a);
        aliasesText += AliasesFile::lineFor(targets.last(), o.root).toUtf8() + '\n';
    }
    // The library's path is made absolute so that it no longer depends on the folder the installer
    // was started from.
    if (!o.credentialsLibrary.isEmpty())
        aliasesText += "[credentials]\nlibrary = " + QFileInfo(o.credentialsLibrary).absoluteFilePath().toUtf8() + '\n';
    writeTextFile(QDir(o.root).filePath(QStringLiteral("Programas/Aliases.ini")), aliasesText, programs, undo);

    // Computer files: the last line counts.
    writeTextFile(QDir(o.root).filePath(QStringLiteral("Programas/Computador/Computador.txt")),
                  computer.toUtf8() + "\r\n", programs, undo);
    writeTextFile(QDir(o.root).filePath(QStringLiteral("Programas/Computador/TipoComputador.txt")),
                  o.computerType.left(1).toUtf8() + "\r\n", programs, undo);

    const QString credentials = credentialsFilePath(o.root);
    undo.folders(makeFolder(QFileInfo(credentials).absolutePath(), programs));
    // Recorded before the write, unlike in writeTextFile, because writeCredentialsFile creates the
    // file itself; one left half written is then removed too.
    undo.file(credentials);
    writeCredentialsFile(o.root, o.dbUser, o.dbPassword);
    restrictFile(credentials, programs);

    // Databases and base tables.
    auto general = createDatabase(o, targets.at(0), access, undo);
    createBaseTables(*general, DbKind::General);
    auto standard = createDatabase(o, targets.at(1), access, undo);
    createBaseTables(*standard, DbKind::Standard);
    if (o.demo) {
        auto company = createDatabase(o, targets.at(2), access, undo);
        createBaseTables(*company, DbKind::Company);
        demo::writeDemoSession(o, *general, *company, computer);
        const QString news = QDir(o.root).filePath(QStringLiteral("Programas/Pdf/Zazizezi.pdf"));
        undo.folders(makeFolder(QFileInfo(news).absolutePath(), programs));
        undo.file(news);
        writeDemoNewsDocument(news);
        restrictFile(news, programs);
        if (o.sampleData) {
            // The company's identification in the SEPA payroll message is a site setting.
            writeTextFile(QDir(o.root).filePath(QStringLiteral("Programas/Definicoes.ini")),
                          "[General]\r\nSepaIdentificacao = 50000000000\r\n", programs, undo);
            undo.folders(makeFolder(QDir(o.root).filePath(QStringLiteral("DocFunc")), access));
            undo.folders(makeFolder(QDir(o.root).filePath(QStringLiteral("xml")), access));
            // The demo code creates its files and folders through these two callbacks, with paths
            // relative to the root, so that they get the right permissions and are recorded for
            // the undo. They capture local variables by reference and must not be kept after build
            // returns.
            demo::DemoFiles files;
            files.write = [&](const QString &path, const QByteArray &text) {
                // What lies in Programas/ (the ODBC sources name driver libraries) is the owner's alone.
                const bool inPrograms = path.startsWith(QStringLiteral("Programas/"));
                writeTextFile(QDir(o.root).filePath(path), text, inPrograms ? programs : access, undo);
            };
            files.folder = [&](const QString &path) { undo.folders(makeFolder(QDir(o.root).filePath(path), access)); };
            // All three connections are closed before the demo year is written, as writeDemoYear
            // is given the targets and not open databases.
            general.reset();
            standard.reset();
            company.reset();
            demo::writeDemoYear(o, targets, files);
        }
    }
}

} // namespace

// Takes the presence of the aliases file as proof of an installation. The result of
// protectInstallationRoot tells whether something was changed or the root was already protected,
// and so picks the message.
QString fixInstallationPermissions(const QString &root)
{
    if (!QFileInfo(AliasesFile::defaultPath(root)).isFile())
        throw Error(QStringLiteral("Não há nenhuma instalação em %1 (falta %2); nada foi alterado.")
                        .arg(root, AliasesFile::defaultPath(root)));
    if (protectInstallationRoot(root, true))
        return QStringLiteral("A pasta da instalação %1 está corrigida: os membros do grupo já não podem mudar o "
                              "nome do que lá está.")
            .arg(QDir::cleanPath(root));
    return QStringLiteral("A pasta da instalação %1 já estava protegida; nada foi alterado.")
        .arg(QDir::cleanPath(root));
}

QString defaultComputerName()
{
    QString name = QSysInfo::machineHostName();
    if (name.isEmpty())
        name = QStringLiteral("COMPUTADOR");
    return name.left(30);
}

// Works on a copy of the options so that defaults can be filled in. Everything up to
// checkNothingThere fails without having changed anything; from build onwards a failure is undone
// and reported with its cause.
void createInstallation(const InstallOptions &in)
{
    InstallOptions o = in;
    if (o.root.isEmpty())
        throw Error(QStringLiteral("Falta a pasta da instalação."));
    // Fixes the root as an absolute path, so every path built from it stays valid whatever the
    // current folder is.
    o.root = QDir::cleanPath(QDir(o.root).absolutePath());
    // The user is taken from dbUser, else from the "user" option of the PostgreSQL text, else from
    // the fixed default below.
    if (!o.postgres.isEmpty() && o.dbUser.isEmpty())
        o.dbUser = parseOptions(o.postgres).value(QStringLiteral("user"));
    if (o.dbUser.isEmpty())
        o.dbUser = QStringLiteral("velquarisen");
    // The 30 character limit applies to a name given in the options as well as to the host name.
    const QString computer = (o.computerName.isEmpty() ? defaultComputerName() : o.computerName).left(30);

    // The order matters, because build picks its targets by position.
    QStringList aliases{kGeneralAlias, kStandardAlias};
    if (o.demo)
        aliases << kDemoCompanyAlias;
    checkNothingThere(o, aliases);

    const FileAccess access = o.group.isEmpty() ? FileAccess() : FileAccess::forGroup(o.group);
    // Declared outside the try block so that its records survive into the handler.
    Undo undo(o);
    try {
        build(o, aliases, computer, access, undo);
    } catch (const std::exception &e) {
        // The connections of the installation are closed by now.
        undo.run();
        // The program's own errors carry their text as a QString; other exceptions only offer
        // what(), read here in the local encoding.
        const QString cause = dynamic_cast<const Error *>(&e) ? static_cast<const Error &>(e).message()
                                                              : QString::fromLocal8Bit(e.what());
        throw Error(QStringLiteral("%1\nA instalação não foi concluída e o que tinha criado foi removido; "
                                   "corrija a causa e repita-a.")
                        .arg(cause));
    }
}

} // namespace zz
