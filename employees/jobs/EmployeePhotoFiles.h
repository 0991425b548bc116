// An employee's photo file in the photos folder: a scanned picture or a picked file made
// the photo, and its deletion. Each keeps the old photo until the new file is complete:
// the picture goes to a temporary file beside the target and is renamed over it, and only
// then is the name written and a former file of another name removed.
#pragma once

#include "employees/core/EmployeePhotoRules.h"

#include <QString>

class QImage;

namespace zz {
class Database;
} // namespace zz

namespace zz::employees {

// Saves a scanned picture as the employee's photo (JPEG, ".Jpg") and writes its name
// at once. Returns the name. Throws Error, with nothing changed, when the folder is not
// set or the file cannot be written.
QString storeScannedPhoto(Database &company, const QString &pathFoto, int empresa, int estabel, int codigo,
                          const QImage &picture);

// Copies a picked picture file in as the employee's photo, under the built name with the
// picked file's own extension, replacing a file of that name; writes the name at once.
// Returns the name. Throws Error, with nothing changed, when the file cannot be read
// (a folder, a file gone, a database the program holds), is no picture, or the copy cannot
// be written.
QString copyPhotoFile(Database &company, const QString &pathFoto, int empresa, int estabel, int codigo,
                      const QString &picked);

// Deletes the employee's photo: empties FUNC.NOMEFOTO first, then removes the file when
// no other employee names it. A name that leaves the folder removes nothing.
void deleteEmployeePhoto(Database &company, const QString &pathFoto, int estabel, int codigo);

} // namespace zz::employees
