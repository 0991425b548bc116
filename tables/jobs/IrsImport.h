#pragma once

#include "tables/core/IrsFile.h"

// The official IRS withholding tables file (a Paradox table, one record per bracket) read
// and checked whole before store/IrsImportStore loads it.
namespace zz::tables {

// Throws zz::Error naming the file and the cause: not a Paradox table, truncated or
// damaged, a column missing, an empty or out-of-range code, a designation over 30
// characters, more records than a bracket number holds, an official table (1..6) absent, a
// rate outside 0..100 or a bound that is negative or no number (named by table, bracket and
// column). A bound past the money's range is read as no bound (irsBoundProblem).
IrsFile readIrsFile(const QString &path);

} // namespace zz::tables
