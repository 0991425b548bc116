#include "shell/ui/EmployeePhoto.h"

#include "data/Database.h"
#include "platform/Paths.h"

#include <QFile>

#include <QFileInfo>
#include <QLabel>
#include <QPixmap>

namespace zz {

QString employeePhotoPath(const QString &pathFoto, const QString &nomeFoto)
{
    if (pathFoto.trimmed().isEmpty() || nomeFoto.trimmed().isEmpty())
        return QString();
    const QString file = safeJoin(mapSystemPath(pathFoto), nomeFoto.trimmed());
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return QString();
    return file;
}

QString employeePhotoTarget(const QString &pathFoto, const QString &nomeFoto)
{
    if (pathFoto.trimmed().isEmpty() || nomeFoto.trimmed().isEmpty())
        return QString();
    return safeJoin(mapSystemPath(pathFoto), nomeFoto.trimmed());
}

bool removeUnusedPhoto(Database &company, const QString &pathFoto, const QString &nomeFoto)
{
    const QString name = nomeFoto.trimmed();
    if (name.isEmpty()
        || company.scalar(QStringLiteral("SELECT COUNT(*) FROM FUNC WHERE NOMEFOTO = ?"), {name}).toInt() > 0)
        return false;
    const QString file = employeePhotoPath(pathFoto, name);
    return !file.isEmpty() && QFile::remove(file);
}

bool showEmployeePhoto(QLabel *label, const QString &pathFoto, const QString &nomeFoto)
{
    label->clear();
    const QString file = employeePhotoPath(pathFoto, nomeFoto);
    if (file.isEmpty())
        return false;
    const QPixmap photo(file);
    if (photo.isNull())
        return false;
    const QSize box = label->size().isEmpty() ? QSize(120, 150) : label->size();
    label->setPixmap(photo.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    return true;
}

} // namespace zz
