#pragma once

#include "platform/spreadsheet/Export.h"

#include <QList>
#include <QString>

namespace zz {
class Dataset;
} // namespace zz

namespace zz::employees {

inline const QString kEmployeeExportTitle = QStringLiteral("Tabela de Funcionários");

// Every column of the employee record but the telephone area code, in the record's order.
QList<spreadsheet::ExportColumn> employeeExportColumns(const Dataset &func);
// The employees into a workbook at `path` (one row each, in the dataset's order).
void exportEmployees(const QString &path, const Dataset &func);
// The same into a new workbook of the export folder, opened for the clerk; returns its path.
QString exportEmployees(const Dataset &func);

} // namespace zz::employees
