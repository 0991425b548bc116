#pragma once

#include "shell/core/EmployeeInfo.h"

namespace zz {

class Database;

// Reads the employee (FUNC) and the designations of his codes; all blank when he is missing.
EmployeeInfo readEmployeeInfo(Database &company, int estabel, int codigo, const QDate &workingDate);

} // namespace zz
