#pragma once

#include "tables/core/AccountingImport.h"

#include <QString>

#include <functional>

namespace zz {
class Database;
} // namespace zz

namespace zz::tables {

// Copies the accounting database's centres of the year into the company's CCUSTO: a
// (ANO, CODIGO) the company has is skipped; the others arrive with their designation,
// type, sector, department, level and parent as the accounting row has them, the SAP
// fields empty. One transaction; progress gets the whole percentage of the rows gone
// through. A sector, department or level the company's smallint columns cannot hold
// refuses the whole import, naming the centre, before anything is written. Throws zz::Error.
ImportResult importAccountingCentres(Database &accounting, Database &payroll, const QString &year,
                                     const std::function<void(int percent)> &progress = {});

} // namespace zz::tables
