/*
 * Exports the employee dataset as a workbook, to a given path or to a new file that is then
 * opened; both ways share the same title, row source and column choice.
 */
#include "employees/jobs/EmployeeExport.h"

#include "data/Dataset.h"
#include "data/DatasetRowSource.h"

namespace zz::employees {

QList<spreadsheet::ExportColumn> employeeExportColumns(const Dataset &func)
{
    QList<spreadsheet::ExportColumn> out;
    for (int i = 0; i < func.fieldCount(); ++i) {
        const Field &f = func.field(i);
        // Fields that hold no stored data are left out too, and the name is compared without
        // regard to case.
        if (!f.isData() || f.name.compare(QLatin1String("INDICATIVO"), Qt::CaseInsensitive) == 0)
            continue;
        spreadsheet::ExportColumn c;
        c.field = f.name;
        out << c;
    }
    return out;
}

void exportEmployees(const QString &path, const Dataset &func)
{
    const DatasetRowSource rows(func);
    spreadsheet::exportRows(path, kEmployeeExportTitle, rows, employeeExportColumns(func));
}

QString exportEmployees(const Dataset &func)
{
    const DatasetRowSource rows(func);
    return spreadsheet::exportAndOpen(kEmployeeExportTitle, rows, employeeExportColumns(func));
}

} // namespace zz::employees
