#pragma once

#include "tables/core/AccountingImport.h"

#include <QString>

#include <functional>

namespace zz {
class Database;
} // namespace zz

namespace zz::tables {

// Copies the working year's sectors (or departments) of the accounting database into the
// payroll table SECTORES (DEPART): a code the payroll table lacks is added with the
// accounting designation cut to 25 characters; a code it has keeps its own row. All the
// additions are one transaction. progress gets the whole percentage of the rows gone
// through after each row. A code the payroll key cannot hold (outside -32768..32767, or
// none) refuses the whole import before anything is written. Throws zz::Error.
ImportResult importAccountingCodes(Database &accounting, Database &payroll, AccountingImport which, const QString &year,
                                   const std::function<void(int percent)> &progress = {});

} // namespace zz::tables
