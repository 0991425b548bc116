// The name the register gives an employee's photo file.
#pragma once

#include <QString>

namespace zz::employees {

// FUNC.NOMEFOTO's width.
inline constexpr int kMaxPhotoName = 20;

// The file name the register gives an employee's photo: company, establishment and
// number joined by "_" (so 1/12/5 and 11/2/5 never share a file), then the extension
// as given (".Jpg", ".BMP"). Empty when the name would not fit FUNC.NOMEFOTO (20).
QString photoFileName(int empresa, int estabel, int codigo, const QString &extension);

} // namespace zz::employees
