#pragma once

#include "reports/core/FamilyRules.h"

#include <QString>

#include <functional>

namespace zz {
class Database;
} // namespace zz

// The transaction-family report: the closed receipts of a range of months of a year,
// every line (other than calculation code 24) summed per employee by the family of its
// transaction, with the absence and overtime hours of the absence rule (variant
// kTransactionFamily). The rows are the user's in FUNCCALC (one per employee),
// FUNCCALCDET (per employee and family) and WORKRECMOVIM (hours per employee and FI, FJ or
// EX transaction); the run keeps the family totals the window shows and prints.
namespace zz::reports {

// The run: the lines read once in order (reports/store/FamilyReportStore), the rows summed in
// memory and written in one transaction after the user's rows are deleted. A receipt whose
// employee is gone is skipped. A line whose transaction is missing stops the run: the user's
// rows are left empty and the totals 0.
FamilyResult runFamilyReport(Database &company, const QString &user, const FamilyRun &run,
                             const std::function<void(int percent)> &progress = {});

} // namespace zz::reports
