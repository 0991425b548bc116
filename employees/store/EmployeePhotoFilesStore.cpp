/*
 * Reads and writes the photo name in an employee's FUNC row, opening no transaction of its own.
 */
#include "employees/store/EmployeePhotoFilesStore.h"

#include "data/Database.h"
#include "data/StoredRow.h"
#include "employees/store/EmployeeRegisterStore.h"
#include "platform/Error.h"

namespace zz::employees {

QString storedPhotoName(Database &company, int estabel, int codigo)
{
    const QString sql = QStringLiteral("SELECT NOMEFOTO FROM FUNC WHERE ESTABEL = ? AND CODIGO = ?");
    QSqlQuery q = company.query(sql, {estabel, codigo});
    if (!q.next())
        throw RowGone(employeeNamed(estabel, codigo), sql);
    // NULL becomes an empty string, so empty means an employee without a photo name, while a
    // missing employee has already thrown.
    return q.value(0).toString().trimmed();
}

void writePhotoName(Database &company, int estabel, int codigo, const QString &name)
{
    // Only a truly empty name becomes NULL: the name is not trimmed here, so one made of blanks is
    // stored as it is and storedPhotoName reads it back as empty.
    if (name.isEmpty())
        execChanging(company, QStringLiteral("UPDATE FUNC SET NOMEFOTO = NULL WHERE ESTABEL = ? AND CODIGO = ?"),
                     {estabel, codigo}, employeeNamed(estabel, codigo));
    else
        execChanging(company, QStringLiteral("UPDATE FUNC SET NOMEFOTO = ? WHERE ESTABEL = ? AND CODIGO = ?"),
                     {name, estabel, codigo}, employeeNamed(estabel, codigo));
}

} // namespace zz::employees
