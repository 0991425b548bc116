#pragma once

#include <QString>

class QLabel;

namespace zz {

// The file of an employee's photo: the photos folder of the general parameters (a path of
// the system, mapped onto the installation) joined with the employee's photo name. Empty
// when either is empty, the name is not a plain file name, or the file does not exist.
QString employeePhotoPath(const QString &pathFoto, const QString &nomeFoto);

// Shows the photo in the label, scaled to fit; clears the label when there is none.
// Returns whether a photo is shown.
bool showEmployeePhoto(QLabel *label, const QString &pathFoto, const QString &nomeFoto);

} // namespace zz
