/*
 * Maps the two computer files to their paths and reads them through one shared reader, the name
 * and the type differing only in width and error message.
 */
#include "shell/core/ComputerFiles.h"

#include "platform/Error.h"
#include "platform/Paths.h"
#include "platform/SystemError.h"

#include <QFile>
#include <QTextStream>

namespace zz {

QString computerNameFile()
{
    return mapSystemPath(QStringLiteral("C:\\Velquarisen\\programas\\Computador\\Computador.txt"));
}

QString computerTypeFile()
{
    return mapSystemPath(QStringLiteral("C:\\Velquarisen\\Programas\\Computador\\TipoComputador.txt"));
}

namespace {
QString readLastValue(const QString &path, int width, const QString &emptyLineMessage)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        throw Error(QStringLiteral("Não foi possível ler o ficheiro %1: %2").arg(path, fileErrorText(f)));
    QTextStream in(&f);
    QString value;
    while (!in.atEnd()) {
        const QString line = in.readLine();
        // A blank line stops the read even after a good value: PC01 followed by an empty line
        // throws, though a single final line break does not.
        if (line.isEmpty())
            throw Error(emptyLineMessage);
        // Shorter lines are kept whole; width 1 turns SERVER into S.
        value = line.left(width);
    }
    // A file of no line names no computer at all: the same as an empty line.
    if (value.isEmpty())
        throw Error(emptyLineMessage);
    return value;
}
} // namespace

QString readComputerName(const QString &path) { return readLastValue(path, 30, kMsgPcNameUndefined); }
QString readComputerType(const QString &path) { return readLastValue(path, 1, kMsgPcTypeInvalid); }

} // namespace zz
