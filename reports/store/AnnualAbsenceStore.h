#pragma once

#include "data/UserWorkRows.h"
#include "reports/core/AnnualAbsenceRules.h"

#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace zz {
class Database;
} // namespace zz

// The annual analyses' reads and writes: the year's receipts grouped per employee and month
// by the SQL form of the absence rule (payroll/core/AbsenceRule), closed or not, and the
// user's rows of WORKFALTAS. The runs are reports/jobs/AnnualAbsence.
namespace zz::reports {

// An employee's month of absence lines of one kind.
struct AbsenceMonth
{
    int estabel = 0;
    int employee = 0;
    int month = 0;
    double hours = 0; // by the rule
    int hourLines = 0;
    int dayLines = 0;  // day and whole-month lines
    bool gone = false; // no longer in FUNC
    bool hoursKnown = false, daysKnown = false;
    double weeklyHours = 0, weeklyDays = 0;
};
// By establishment, employee and month.
std::vector<AbsenceMonth> readAnnualAbsence(Database &company, const QString &year, AbsenceKind kind);

// An employee's month with a receipt, with his absence and overtime lines.
struct WorkedMonth
{
    int estabel = 0;
    int employee = 0;
    int month = 0;
    bool gone = false; // no longer in FUNC
    double weeklyHours = 0;
    int weeklyDays = 0;
    double absentHours = 0; // by the rule
    int hourLines = 0;      // absence lines in hours
    double overtimeHours = 0, overtimeDays = 0;
};
// By establishment, employee and month.
std::vector<WorkedMonth> readWorkedMonths(Database &company, const QString &year);
// PARGER.DIASUTEIS1..12 of the year, by month (index 0 unused).
std::array<int, 13> readWorkingDays(Database &company, const QString &year);

// WORKFALTAS's columns, no rows: establishment, employee, the twelve months and their total.
WorkRows emptyAnnualRows();
// Replaces the user's WORKFALTAS rows (inside the caller's transaction when one is open).
void writeAnnualRows(Database &company, const QString &user, const WorkRows &rows);

// The list the windows and reports show: the user's rows with the employee's name, short name
// and category (left joins: an employee without category or gone from FUNC is still listed).
// Columns: ESTABEL, FUNCNRO, NOME, SIGLA, CATEGORIA, HORAS1..HORAS12, TOTHRS.
QString annualListSql(bool byEmployee);

} // namespace zz::reports
