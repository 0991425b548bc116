#pragma once

#include "shell/core/PhotoFiles.h"

class QLabel;

namespace zz {

// Shows the photo in the label, scaled to fit; clears the label when there is none.
// Returns whether a photo is shown.
bool showEmployeePhoto(QLabel *label, const QString &pathFoto, const QString &nomeFoto);

} // namespace zz
