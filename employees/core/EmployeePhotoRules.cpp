/*
 * Builds a photo's file name and returns it empty, rather than cut, when it exceeds twenty
 * characters, extension included.
 */
#include "employees/core/EmployeePhotoRules.h"

namespace zz::employees {

QString photoFileName(int empresa, int estabel, int codigo, const QString &extension)
{
    const QString name = QStringLiteral("%1_%2_%3%4").arg(empresa).arg(estabel).arg(codigo).arg(extension);
    return name.size() > kMaxPhotoName ? QString() : name;
}

} // namespace zz::employees
