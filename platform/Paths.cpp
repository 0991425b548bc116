/*
 * Translates stored Windows paths into paths under the root folder and offers the helpers that
 * keep file names and folders comparable. The root comes from the environment, or else from the
 * home folder. Mapping works on the text one part at a time and looks at the disk only to settle
 * upper and lower case.
 */
#include "platform/Paths.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace zz {

QString rootFolder()
{
    const QString env = qEnvironmentVariable("VELQUARISEN_ROOT");
    if (!env.isEmpty())
        return QDir::cleanPath(env);
    return QDir::cleanPath(QDir::homePath() + QStringLiteral("/Velquarisen"));
}

QString mapSystemPath(const QString &windowsPath) { return mapSystemPath(windowsPath, rootFolder()); }

QString mapSystemPath(const QString &windowsPath, const QString &root)
{
    QString p = windowsPath.trimmed();
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Drop the drive ("C:").
    if (p.size() >= 2 && p.at(1) == QLatin1Char(':'))
        p = p.mid(2);
    // Empty parts go, so doubled or trailing slashes do not matter.
    QStringList parts = p.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // The first folder ("Velquarisen", "Qarn") is the root itself; a bare drive
    // path such as "X:\Programas\Pdf" keeps all of its folders.
    if (!parts.isEmpty()) {
        const QString first = parts.first();
        if (first.compare(QLatin1String("Velquarisen"), Qt::CaseInsensitive) == 0
            || first.compare(QLatin1String("Qarn"), Qt::CaseInsensitive) == 0)
            parts.removeFirst();
    }

    QString current = QDir::cleanPath(root);
    for (const QString &part : std::as_const(parts)) {
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            // Never climb above the root.
            if (current != QDir::cleanPath(root))
                current = QFileInfo(current).path();
            continue;
        }
        QString chosen = part;
        const QDir dir(current);
        // Windows ignores case but the disk here may not: with root /srv/z, "D:\Dados\Mapa.txt"
        // becomes /srv/z/dados/Mapa.txt when only "dados" exists. An exact match wins, and a name
        // not found is kept as written, so files yet to be created can be mapped too.
        if (dir.exists() && !QFileInfo::exists(dir.filePath(part))) {
            const QStringList entries = dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
            for (const QString &e : entries) {
                if (e.compare(part, Qt::CaseInsensitive) == 0) {
                    chosen = e;
                    break;
                }
            }
        }
        current += QLatin1Char('/') + chosen;
    }
    return current;
}

QString safeJoin(const QString &folder, const QString &name)
{
    // The name must be a single plain part; an empty result means it was refused. Two dots are
    // refused anywhere, even in "a..b".
    if (name.isEmpty() || name == QLatin1String(".") || name.contains(QLatin1Char('/'))
        || name.contains(QLatin1Char('\\')) || name.contains(QLatin1String("..")) || name.contains(QChar(0)))
        return QString();
    return QDir(folder).filePath(name);
}

QString realFolder(const QString &folder)
{
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    // canonicalFilePath is empty for a folder that does not exist; the cleaned absolute path then
    // stands in, with its links unresolved.
    return canonical.isEmpty() ? QDir::cleanPath(QFileInfo(folder).absoluteFilePath()) : canonical;
}

} // namespace zz
