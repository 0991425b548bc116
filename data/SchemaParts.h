#pragma once

// The full table definitions, one function per database; Schema.cpp joins them.
#include "data/Schema.h"

#include <vector>

namespace zz {

std::vector<TableDef> generalTables();
std::vector<TableDef> standardTables();
std::vector<TableDef> companyTables();
std::vector<TableDef> accountingTables();

} // namespace zz
