/*
 * Loads an employee's photo into a label, clearing it first so that a missing or unreadable file
 * does not leave the previous photo on show.
 */
#include "shell/ui/EmployeePhoto.h"

#include <QLabel>
#include <QPixmap>

namespace zz {

bool showEmployeePhoto(QLabel *label, const QString &pathFoto, const QString &nomeFoto)
{
    label->clear();
    const QString file = employeePhotoPath(pathFoto, nomeFoto);
    if (file.isEmpty())
        return false;
    const QPixmap photo(file);
    if (photo.isNull())
        return false;
    // A label without any area yet gets 120 by 150 to scale into.
    const QSize box = label->size().isEmpty() ? QSize(120, 150) : label->size();
    label->setPixmap(photo.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    return true;
}

} // namespace zz
