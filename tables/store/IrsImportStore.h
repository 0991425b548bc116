#pragma once

#include <QString>

#include <array>
#include <vector>

namespace zz {
class Database;
}

// The official IRS withholding tables file (a Paradox table, one record per bracket)
// read and checked whole, then loaded into IRSMAS and IRSDET of the standard-data
// database in one transaction.
namespace zz::tables {

struct IrsFileRecord
{
    int codigo = 0;
    QString designacao;
    double valor1 = 0;
    double valor2 = 0;
    std::array<double, 6> perc{}; // the file's PERC1..PERC6: rates for 0..4 and 5+ dependants
};

struct IrsFile
{
    QString path;
    std::vector<IrsFileRecord> records; // in the file's order
};

// Throws zz::Error naming the file and the cause: not a Paradox table, truncated or
// damaged, a column missing, an empty or out-of-range code, a designation over 30
// characters, more records than a bracket number holds, an official table (1..6) absent.
IrsFile readIrsFile(const QString &path);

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
