#pragma once

#include <QString>

namespace zz {

// The file of an employee's photo: the photos folder of the general parameters (a path of
// the system, mapped onto the installation) joined with the employee's photo name. Empty
// when either is empty, the name is not a plain file name, or the file does not exist or is
// a database the program holds open (platform/HeldFiles.h).
QString employeePhotoPath(const QString &pathFoto, const QString &nomeFoto);

// Where a photo of that name is written: the mapped folder joined with the name, whether
// or not the file exists yet. Empty when the folder is empty or the name not plain.
QString employeePhotoTarget(const QString &pathFoto, const QString &nomeFoto);

} // namespace zz
