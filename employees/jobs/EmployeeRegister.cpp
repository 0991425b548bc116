#include "employees/jobs/EmployeeRegister.h"

#include "employees/store/EmployeeRegisterStore.h"
#include "shell/store/EmployeePhotoStore.h"

namespace zz::employees {

bool deleteEmployee(Database &company, int estabel, int codigo, const QString &pathFoto)
{
    const DeletedEmployee gone = deleteEmployeeRows(company, estabel, codigo);
    // The photo goes only once the rows are gone, and never from under another employee.
    removeUnusedPhoto(company, pathFoto, gone.nomeFoto);
    return gone.deleted;
}

} // namespace zz::employees
