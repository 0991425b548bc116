#include "shell/core/PhotoFiles.h"

#include "platform/HeldFiles.h"
#include "platform/Paths.h"

#include <QFileInfo>

namespace zz {

QString employeePhotoPath(const QString &pathFoto, const QString &nomeFoto)
{
    if (pathFoto.trimmed().isEmpty() || nomeFoto.trimmed().isEmpty())
        return QString();
    const QString file = safeJoin(mapSystemPath(pathFoto), nomeFoto.trimmed());
    // A database the program holds is never shown (nor removed) as a photo.
    if (file.isEmpty() || !QFileInfo(file).isFile() || heldOpenHere(file))
        return QString();
    return file;
}

QString employeePhotoTarget(const QString &pathFoto, const QString &nomeFoto)
{
    if (pathFoto.trimmed().isEmpty() || nomeFoto.trimmed().isEmpty())
        return QString();
    return safeJoin(mapSystemPath(pathFoto), nomeFoto.trimmed());
}

} // namespace zz
