#pragma once

#include "tables/core/IrsFile.h"

namespace zz {
class Database;
} // namespace zz

// The official IRS withholding tables loaded into IRSMAS and IRSDET of the standard-data
// database in one transaction.
namespace zz::tables {

struct IrsLoadResult
{
    int tables = 0;
    int brackets = 0;
};
// Replaces the official tables (codes below 7) and every table of the file; the brackets
// of the official tables are numbered by a counter over the whole file, those of a user
// table (7 and above) from 1. Nothing is changed when a statement fails.
IrsLoadResult loadIrsFile(Database &standard, const IrsFile &file);

} // namespace zz::tables
