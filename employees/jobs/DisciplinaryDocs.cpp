/*
 * Keeps the document files of the register in step with their rows, though a file cannot take part
 * in a database transaction. Attaching therefore completes the file first and adds the row last,
 * removing the file if the row fails. Deleting goes the other way: the rows go first, then each
 * file that no remaining row names. A crash in between can leave a spare file, but not a row that
 * names a half-copied one.
 */
#include "employees/jobs/DisciplinaryDocs.h"

#include "employees/store/DisciplinaryDocsStore.h"
#include "platform/Error.h"
#include "platform/HeldFiles.h"
#include "platform/Paths.h"
#include "platform/SystemError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace zz::employees {

namespace {

// Removes a document's file unless another row still names it (rows written before names
// were unique may share one).
void removeUnshared(Database &company, const QString &folder, const QString &storedPath)
{
    const QString file = documentFile(folder, storedPath);
    if (file.isEmpty())
        return;
    // The caller's own row must be deleted by now, or it would be found here and the file would
    // stay.
    if (documentNamed(company, storedPath))
        return;
    QFile::remove(file);
}

} // namespace

DisciplinaryDocument attachDocument(Database &company, const QString &folder, const DisciplinaryKey &key,
                                    const QString &sourceFile)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        throw Error(QStringLiteral("A pasta dos documentos dos funcionários não existe : ") + folder);
    refuseHeldFile(sourceFile);
    QFile source(sourceFile);
    if (!source.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Não foi possível ler o ficheiro : ") + sourceFile + QStringLiteral(" (")
                    + fileErrorText(source) + QLatin1Char(')'));

    const int pagina = nextDocumentPage(company, key);

    // A new file under a name nobody has: the base name, then "-2", "-3" ... before the extension.
    const QString base = documentBaseName(key, pagina, sourceFile);
    // Split at the first dot: "A.pdf" is followed by "A-2.pdf", and a name without a dot gets the
    // number at its end.
    const int dot = base.indexOf(QLatin1Char('.'));
    const QString stem = dot < 0 ? base : base.left(dot);
    const QString ext = dot < 0 ? QString() : base.mid(dot);
    QString name;
    QFile target;
    for (int n = 1;; ++n) {
        name = n == 1 ? base : stem + QLatin1Char('-') + QString::number(n) + ext;
        target.setFileName(QDir(folder).filePath(name));
        // NewOnly tests and creates in one step, so two users attaching at once cannot both take
        // the same name.
        if (target.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            break;
        // When the file exists the name is merely taken and the next number is tried; otherwise
        // creation itself failed and another name would not help. The limit of 1000 ends the
        // search.
        if (!target.exists() || n >= 1000)
            throw Error(QStringLiteral("Não foi possível criar o ficheiro : ") + target.fileName()
                        + QStringLiteral(" (") + fileErrorText(target) + QLatin1Char(')'));
    }
    auto discard = [&target] {
        target.close();
        target.remove();
    };
    QByteArray buffer(1 << 16, Qt::Uninitialized);
    while (true) {
        const qint64 got = source.read(buffer.data(), buffer.size());
        if (got < 0) {
            discard();
            throw Error(QStringLiteral("Não foi possível ler o ficheiro : ") + sourceFile);
        }
        if (got == 0)
            break;
        if (target.write(buffer.constData(), got) != got) {
            // Read before discard, because closing and removing the file can change its error.
            const QString why = fileErrorText(target);
            discard();
            throw Error(QStringLiteral("Não foi possível copiar o ficheiro : ") + sourceFile + QStringLiteral(" (")
                        + why + QLatin1Char(')'));
        }
    }
    // Writes are buffered, so a full disk may show only here, while the row is not yet added.
    if (!target.flush()) {
        discard();
        throw Error(QStringLiteral("Não foi possível copiar o ficheiro : ") + sourceFile);
    }
    target.close();

    try {
        insertDocumentRow(company, key, pagina, name);
    } catch (...) {
        QFile::remove(target.fileName());
        throw;
    }
    return {pagina, name};
}

QString documentFile(const QString &folder, const QString &storedPath)
{
    if (folder.isEmpty())
        return QString();
    const QString file = safeJoin(folder, storedPath.trimmed());
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return QString();
    return file;
}

QString deleteDocument(Database &company, const QString &folder, const DisciplinaryKey &key, int pagina)
{
    const QString path = documentPath(company, key, pagina);
    // Looked up before the row goes, but acted on after it, so a missing file does not keep the
    // row from being deleted.
    const bool there = !documentFile(folder, path).isEmpty();
    deleteDocumentRow(company, key, pagina);
    if (!there)
        return QStringLiteral("Ficheiro : ") + path + QStringLiteral(" ,não foi encontrado");
    removeUnshared(company, folder, path);
    return QString();
}

void deleteEntry(Database &company, const QString &folder, const DisciplinaryKey &key)
{
    // The names as the delete found them: a document a colleague attached up to it goes too.
    const QStringList paths = deleteEntryRows(company, key);
    // A name listed twice does no harm: the second time the file is gone and removeUnshared
    // returns.
    for (const QString &p : paths)
        removeUnshared(company, folder, p);
}

} // namespace zz::employees
