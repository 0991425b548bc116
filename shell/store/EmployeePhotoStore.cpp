/*
 * Deletes a photo only when no FUNC row names it, so the employee's new NOMEFOTO must be saved
 * before the call.
 */
#include "shell/store/EmployeePhotoStore.h"

#include "data/Database.h"

#include <QFile>

namespace zz {

bool removeUnusedPhoto(Database &company, const QString &pathFoto, const QString &nomeFoto)
{
    const QString name = nomeFoto.trimmed();
    if (name.isEmpty()
        || company.scalar(QStringLiteral("SELECT COUNT(*) FROM FUNC WHERE NOMEFOTO = ?"), {name}).toInt() > 0)
        return false;
    const QString file = employeePhotoPath(pathFoto, name);
    return !file.isEmpty() && QFile::remove(file);
}

} // namespace zz
