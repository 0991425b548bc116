/*
 * Turns the text of the aliases file into a map from upper-case alias to the place of its
 * database, and a target back into its line. load reads the file, takes the root from its path and
 * hands both to parse, which throws at the first bad line, so a caller gets a whole AliasesFile or
 * none. The lookups trim and upper-case their argument to match the keys that parse stored.
 * databaseFolders follows the same path from the default file name and makes do with the Dados
 * folder when loading throws.
 */
#include "platform/Aliases.h"

#include "platform/Error.h"
#include "platform/Paths.h"
#include "platform/SystemError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace zz {

QString AliasesFile::defaultPath(const QString &root)
{
    return mapSystemPath(QStringLiteral("C:\\Velquarisen\\Programas\\Aliases.ini"), root);
}

AliasesFile AliasesFile::load(const QString &path)
{
    QFile f(path);
    if (!f.exists())
        throw Error(QStringLiteral("Ficheiro de aliases inexistente: %1").arg(path));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        throw Error(QStringLiteral("Não foi possível ler o ficheiro de aliases %1: %2").arg(path, fileErrorText(f)));
    // The file sits in "<root>/Programas"; relative database files are taken from the root.
    const QString root = QFileInfo(QFileInfo(path).absolutePath()).absolutePath();
    return parse(QString::fromUtf8(f.readAll()), root, path);
}

// Empty pieces are skipped, so a trailing ';' does no harm and an empty text gives an empty map
// with ok true. A piece without '=' or starting with it sets ok to false, and the map then holds
// only the pieces before it.
static QMap<QString, QString> parsePgOptions(const QString &text, bool *ok)
{
    QMap<QString, QString> out;
    *ok = true;
    const QStringList items = text.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString &item : items) {
        const int eq = item.indexOf(QLatin1Char('='));
        if (eq <= 0) {
            *ok = false;
            return out;
        }
        // The value begins after the first '=', so it may hold others, though not a ';'. A key
        // given twice keeps its last value.
        out.insert(item.left(eq).trimmed().toLower(), item.mid(eq + 1).trimmed());
    }
    return out;
}

AliasesFile AliasesFile::parse(const QString &text, const QString &root, const QString &fileName)
{
    AliasesFile file;
    file.m_fileName = fileName;
    QString section;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        // Trimming also drops the '\r' of Windows line ends when the text comes straight to parse
        // and not through load.
        const QString line = lines.at(i).trimmed();
        // Only builds the error; the callers throw it. i is captured by reference, so the line
        // told is the current one, counted from 1.
        const auto bad = [&](const QString &why) {
            return Error(QStringLiteral("Ficheiro de aliases %1, linha %2: %3").arg(fileName).arg(i + 1).arg(why));
        };
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')) || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            if (!line.endsWith(QLatin1Char(']')))
                throw bad(QStringLiteral("secção mal formada"));
            section = line.mid(1, line.size() - 2).trimmed().toLower();
            if (section != QLatin1String("aliases") && section != QLatin1String("credentials"))
                throw bad(QStringLiteral("secção desconhecida [%1]").arg(section));
            continue;
        }
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0)
            throw bad(QStringLiteral("esperado NOME = valor"));
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        // Comes after the '=' test, so a line without '=' above the first section is reported as
        // malformed, not as out of place.
        if (section.isEmpty())
            throw bad(QStringLiteral("linha fora de uma secção"));
        if (section == QLatin1String("credentials")) {
            if (key.compare(QLatin1String("library"), Qt::CaseInsensitive) != 0)
                throw bad(QStringLiteral("chave desconhecida %1").arg(key));
            file.m_credentialsLibrary = value;
            continue;
        }
        AliasTarget t;
        t.alias = key.toUpper();
        // Only the first colon separates the kind from the rest, so later ones stay in the file
        // name or the options. With no colon, or one in front, backend stays empty and ends in the
        // unknown kind error below.
        const int colon = value.indexOf(QLatin1Char(':'));
        const QString backend = colon > 0 ? value.left(colon).trimmed().toLower() : QString();
        const QString rest = colon > 0 ? value.mid(colon + 1).trimmed() : QString();
        if (backend == QLatin1String("sqlite")) {
            if (rest.isEmpty())
                throw bad(QStringLiteral("falta o ficheiro da base de dados de %1").arg(t.alias));
            t.backend = AliasTarget::Backend::SQLite;
            t.sqliteFile =
                QDir::isAbsolutePath(rest) ? QDir::cleanPath(rest) : QDir::cleanPath(root + QLatin1Char('/') + rest);
        } else if (backend == QLatin1String("postgres")) {
            bool ok = false;
            t.backend = AliasTarget::Backend::Postgres;
            t.pg = parsePgOptions(rest, &ok);
            if (!ok)
                throw bad(QStringLiteral("opções de ligação mal formadas em %1").arg(t.alias));
            // take removes the schema from the map, so pg keeps only the other options; lineFor
            // puts it back at the end of the line.
            t.schema = t.pg.take(QStringLiteral("schema"));
            if (t.schema.isEmpty())
                t.schema = t.alias;
            t.schema = t.schema.toLower();
        } else {
            throw bad(QStringLiteral("tipo de base de dados desconhecido em %1 (esperado sqlite: ou postgres:)")
                          .arg(t.alias));
        }
        // The alias is already in upper case, so "abc" and "ABC" count as the same one.
        if (file.m_targets.contains(t.alias))
            throw bad(QStringLiteral("alias repetido %1").arg(t.alias));
        file.m_targets.insert(t.alias, t);
    }
    return file;
}

bool AliasesFile::contains(const QString &alias) const { return m_targets.contains(alias.trimmed().toUpper()); }

AliasTarget AliasesFile::target(const QString &alias) const
{
    const auto it = m_targets.constFind(alias.trimmed().toUpper());
    if (it == m_targets.constEnd())
        throw Error(QStringLiteral("Alias de base de dados desconhecido: %1 (%2)").arg(alias, m_fileName));
    return *it;
}

// The reverse of one alias line in parse. A file below the root is written relative to it: with
// root "/srv/v", "/srv/v/Dados/A.db" becomes "Dados/A.db".
QString AliasesFile::lineFor(const AliasTarget &t, const QString &root)
{
    if (t.backend == AliasTarget::Backend::SQLite) {
        QString file = t.sqliteFile;
        // The closing '/' keeps "/srv/v2/A.db" from passing as a file below "/srv/v".
        const QString prefix = QDir::cleanPath(root) + QLatin1Char('/');
        if (file.startsWith(prefix))
            file = file.mid(prefix.size());
        return QStringLiteral("%1 = sqlite:%2").arg(t.alias, file);
    }
    QStringList opts;
    // QMap goes through its keys in order, so the same target gives the same text whatever order
    // its options were read in.
    for (auto it = t.pg.constBegin(); it != t.pg.constEnd(); ++it)
        opts << it.key() + QLatin1Char('=') + it.value();
    opts << QStringLiteral("schema=") + (t.schema.isEmpty() ? t.alias.toLower() : t.schema);
    return QStringLiteral("%1 = postgres:%2").arg(t.alias, opts.join(QLatin1Char(';')));
}

QStringList databaseFolders(const QString &root)
{
    QStringList out{realFolder(QDir(root).filePath(QStringLiteral("Dados")))};
    try {
        const AliasesFile aliases = AliasesFile::load(AliasesFile::defaultPath(root));
        for (const QString &a : aliases.aliases()) {
            const AliasTarget t = aliases.target(a);
            if (t.backend == AliasTarget::Backend::SQLite && !t.sqliteFile.isEmpty())
                out << realFolder(QFileInfo(t.sqliteFile).absolutePath());
        }
    } catch (const Error &) {
        // No aliases file: Dados alone.
    }
    // The first of equal folders is kept, so Dados stays at the head of the list.
    out.removeDuplicates();
    return out;
}

} // namespace zz
