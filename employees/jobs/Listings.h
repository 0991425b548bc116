// The employee listings' run: everything a listing prints, read for one selection by the
// store's reads and put together here.
#pragma once

#include "employees/core/ListingsRules.h"
#include "platform/report/RowSource.h"

#include <QHash>
#include <QString>

namespace zz {
class Database;
} // namespace zz

namespace zz::employees {

EmployeeKey employeeKey(const report::Row &row); // by its ESTABEL and CODIGO

// Everything a listing prints, read for one selection.
struct ListingRows
{
    ListingKind kind = ListingKind::Movements;
    ListingSelection selection;
    report::VectorRowSource employees; // the selection's FUNC rows, in the listing's order
    // 031 and 032: FUNCFIXAS of the listed employees by ESTABEL, CODIGO, TRSNRO; in 031 an
    // employee without any has one row holding only his key, which prints as an empty line.
    // 033 and 035 print only the base salaries (baseSalary) and keep no rows here.
    report::VectorRowSource fixed;
    // 032: the first FUNCSUBSID row of each listed employee (its key and the printed periods).
    report::VectorRowSource plans;
    report::VectorRowSource training;          // 032: FUNCFORMACAO of the listed employees by ANO, MES
    QHash<EmployeeKey, BaseSalary> baseSalary; // 033, 035
    QHash<EmployeeKey, int> planRow;           // 032: the employee's row in `plans`
    ListingLookups lookups;
    QString pathFoto; // the photos folder the sheet reads (032)

    const BaseSalary *salaryOf(const report::Row &employee) const;
    int planOf(const report::Row &employee) const; // -1: no plan
};

// Every row the listing prints. `year` is the working year (cost centres); `pathFoto` the
// photos folder of its general parameters.
ListingRows readListingRows(Database &company, ListingKind kind, const ListingSelection &selection, const QString &year,
                            const QString &pathFoto = QString());

} // namespace zz::employees
