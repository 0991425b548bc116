#pragma once

#include "legalmaps/jobs/IrsMap.h"

#include <QString>

namespace zz {
class Database;
} // namespace zz

// The yearly totals of the income declaration (DECLREND) per employee: incidence, IRS,
// surtax, social security and union dues withheld, kept per user.
namespace zz::legalmaps {

// Reads every receipt of the year, open or closed, of every kind of employee, and their
// lines once, sums per employee in cents and replaces the user's rows of the year in one
// transaction. The incidence follows the line's own IRS flag; the IRS is the receipt's
// as withheld, plus the deduction of a code-24 deduction line. A missing employee stops
// the run before anything is written; a missing transaction leaves the rest of its
// receipt out. The open receipts taken in are listed in the result.
YearMapRun buildIncomeDeclaration(Database &company, const QString &user, const QString &year,
                                  const YearMapProgress &progress = {});

} // namespace zz::legalmaps
