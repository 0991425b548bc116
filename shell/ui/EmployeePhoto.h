#pragma once

#include <QString>

class QLabel;

namespace zz {

class Database;

// The file of an employee's photo: the photos folder of the general parameters (a path of
// the system, mapped onto the installation) joined with the employee's photo name. Empty
// when either is empty, the name is not a plain file name, or the file does not exist.
QString employeePhotoPath(const QString &pathFoto, const QString &nomeFoto);

// Shows the photo in the label, scaled to fit; clears the label when there is none.
// Returns whether a photo is shown.
bool showEmployeePhoto(QLabel *label, const QString &pathFoto, const QString &nomeFoto);

// Where a photo of that name is written: the mapped folder joined with the name, whether
// or not the file exists yet. Empty when the folder is empty or the name not plain.
QString employeePhotoTarget(const QString &pathFoto, const QString &nomeFoto);

// Removes an employee's former photo file once no employee's FUNC.NOMEFOTO names it any
// more. A name that is not plain removes nothing. Returns whether a file went.
bool removeUnusedPhoto(Database &company, const QString &pathFoto, const QString &nomeFoto);

} // namespace zz
