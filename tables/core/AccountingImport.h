#pragma once

// What the reference tables import from the accounting database, and what an import did.
namespace zz::tables {

// Which accounting table a window imports from (sectors, departments, cost centres).
enum class AccountingImport { None, Sectores, Depart, CostCentres };

struct ImportResult
{
    int read = 0;  // accounting rows of the year
    int added = 0; // codes the payroll table lacked, now added
};

} // namespace zz::tables
