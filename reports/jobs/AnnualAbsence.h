#pragma once

#include "reports/core/AnnualAbsenceRules.h"

#include <QString>

namespace zz {
class Database;
} // namespace zz

// The annual analyses per employee on the user's rows of WORKFALTAS: unpaid absence hours per
// month (AbsenceAnalysisWindow) and hours worked per month (HoursWorkedWindow). The hours come
// from every receipt of the year, closed or not, by the SQL form of the absence rule
// (payroll/core/AbsenceRule).
namespace zz::reports {

// Runs the absence batch for `user` and the year in one transaction: a failure keeps the
// user's previous analysis; other users' rows are never touched.
AnnualResult runAnnualAbsence(Database &company, const QString &user, const QString &year, AbsenceKind kind);

// Runs the hours-worked analysis: per employee and month with a receipt, the month's working
// days (PARGER.DIASUTEISn) x h - absence hours + overtime hours + overtime days x h.
// An employee without weekly hours or days (or gone from FUNC) keeps 0 and stays out of the
// totals, named once in the messages.
AnnualResult runHoursWorked(Database &company, const QString &user, const QString &year);

} // namespace zz::reports
