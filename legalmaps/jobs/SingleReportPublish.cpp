/*
 * Writes the same bytes to two files in two rounds, first filling both and then committing both,
 * and turns each failure it meets into a returned message.
 */
#include "legalmaps/jobs/SingleReportPublish.h"
#include "platform/Error.h"
#include "platform/OutputFile.h"
#include "platform/SystemError.h"

#include <QDir>
#include <QFileInfo>
#include <QIODevice>

#include <optional>

namespace zz::legalmaps {

QString publishSingleReport(const QString &folder, const QString &name, const QByteArray &bytes)
{
    // A path that names a file rather than a folder is refused here too.
    const QFileInfo dir(folder);
    if (!dir.isDir())
        return QStringLiteral("Pasta Inexistente : %1").arg(QDir::toNativeSeparators(folder));
    const QString base = QDir(folder).filePath(name);
    // Optional, because construction can throw and must happen inside the try, while both files
    // are used after it.
    std::optional<OutputFile> text, xml;
    try {
        text.emplace(base + QStringLiteral(".txt"));
        xml.emplace(base + QStringLiteral(".XML"));
    } catch (const Error &e) {
        return e.message();
    }
    for (OutputFile *f : {&*text, &*xml}) {
        if (!f->open(QIODevice::WriteOnly) || f->write(bytes) != bytes.size()) {
            // The message is built before cancelling, while the file still holds the error of the
            // failed step.
            const QString why = QStringLiteral("Erro ao gravar o ficheiro %1 : %2")
                                    .arg(QDir::toNativeSeparators(f->fileName()), fileErrorText(*f));
            text->cancelWriting();
            xml->cancelWriting();
            return why;
        }
    }
    // Both copies are whole on disk before either replaces its old file.
    for (OutputFile *f : {&*text, &*xml}) {
        if (!f->commit())
            return QStringLiteral("Erro ao gravar o ficheiro %1 : %2")
                .arg(QDir::toNativeSeparators(f->fileName()), fileErrorText(*f));
    }
    return QString();
}

} // namespace zz::legalmaps
