#pragma once

#include "tables/core/IrsFile.h"

// The official IRS withholding tables file (a Paradox table, one record per bracket) read
// and checked whole before store/IrsImportStore loads it.
namespace zz::tables {

// Throws zz::Error naming the file and the cause: not a Paradox table, truncated or
// damaged, a column missing, an empty or out-of-range code, a designation over 30
// characters, more records than a bracket number holds, an official table (1..6) absent.
IrsFile readIrsFile(const QString &path);

} // namespace zz::tables
