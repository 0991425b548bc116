/*
 * Decides where an official file may be written and remembers which files the program wrote. A
 * stored path is mapped under the root, then its folder is compared with the allowed folders and
 * the forbidden ones, and last the target itself is examined. The memory is a register file in
 * each target folder: a writer must add its file there once written, or the next run is refused
 * when it finds the file in place.
 */
#include "platform/OfficialPaths.h"

#include "platform/Aliases.h"
#include "platform/Error.h"
#include "platform/Paths.h"
#include "platform/PlatformLog.h"
#include "platform/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace zz {

namespace {

// Each folder keeps the names of the files the program put there.
const QString kRegister = QStringLiteral(".zazizezi-ficheiros");

bool inside(const QString &folder, const QString &base)
{
    // The slash keeps a sibling out: "/srv/saida2" starts with "/srv/saida" but is not inside it.
    return folder == base || folder.startsWith(base + QLatin1Char('/'));
}

QStringList registered(const QString &folder)
{
    QFile f(QDir(folder).filePath(kRegister));
    // A folder without a readable register counts as holding no file of the program, so existing
    // files there are refused.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The folders no official file may go into: the program's and the databases'.
QStringList programFolders(const QString &root)
{
    QStringList out{realFolder(QDir(root).filePath(QStringLiteral("Programas")))};
    out << databaseFolders(root);
    try {
        const AliasesFile aliases = AliasesFile::load(AliasesFile::defaultPath(root));
        if (!aliases.credentialsLibrary().isEmpty())
            out << realFolder(QFileInfo(aliases.credentialsLibrary()).absolutePath());
    } catch (const Error &) {
        // No aliases file: nothing more to keep out.
    }
    return out;
}

} // namespace

QString officialFilePath(const QString &stored, const QString &parameter)
{
    const QString path = mapSystemPath(stored);
    // Throws every time, so each check below runs only when those before it passed.
    auto refuse = [&](const QString &why) {
        const QString text =
            QStringLiteral("O ficheiro %1 não pode ser escrito: %2. Corrija o parâmetro %3 nos Parâmetros Gerais.")
                .arg(QDir::toNativeSeparators(path), why, parameter);
        qCWarning(zzPlatform).noquote() << text;
        throw Error(text);
    };
    const QFileInfo info(path);
    // Links are resolved on both sides of the comparison; otherwise a linked folder under the root
    // could lead outside it unnoticed.
    const QString folder = realFolder(info.absolutePath());
    const QString root = realFolder(rootFolder());

    QStringList allowed{root};
    for (const QString &extra :
         setting(QStringLiteral("PastasFicheirosOficiais"), QString()).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        // A relative entry is skipped, as it would depend on the current directory.
        if (QDir::isAbsolutePath(extra.trimmed()))
            allowed << realFolder(extra.trimmed());
    }
    bool ok = false;
    for (const QString &a : std::as_const(allowed))
        ok = ok || inside(folder, a);
    if (!ok)
        refuse(QStringLiteral("a pasta não é uma pasta de ficheiros oficiais da instalação"));
    // Comes after the allowed list and overrides it, because Programas lies under the root and
    // would otherwise be accepted.
    for (const QString &own : programFolders(root)) {
        if (inside(folder, own))
            refuse(QStringLiteral("a pasta %1 é do programa ou das bases de dados").arg(QDir::toNativeSeparators(own)));
    }
    // The link test stands apart from exists(), which follows links and answers false for one
    // whose target is missing.
    if (info.isSymLink() || (info.exists() && !info.isFile()))
        refuse(QStringLiteral("o caminho não é um ficheiro"));
    if (info.exists() && !wasWrittenByProgram(path))
        refuse(QStringLiteral("já existe um ficheiro com esse nome que não foi escrito pelo programa"));
    return path;
}

bool wasWrittenByProgram(const QString &path)
{
    const QFileInfo info(path);
    return registered(info.absolutePath()).contains(info.fileName());
}

void rememberWrittenFile(const QString &path)
{
    const QFileInfo info(path);
    // Keeps one line per name, however often the file is rewritten.
    if (registered(info.absolutePath()).contains(info.fileName()))
        return;
    QFile f(QDir(info.absolutePath()).filePath(kRegister));
    // Not being able to note it only means a later file there is refused.
    if (f.open(QIODevice::Append))
        f.write(info.fileName().toUtf8() + '\n');
}

} // namespace zz
