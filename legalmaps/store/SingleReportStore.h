#pragma once

// The statements of the single report: the company and its establishments, the postal
// designations, the year's absences and overtime, the user's QUADPESSOALDET rows and the
// employees with their code tables.
#include "legalmaps/core/SingleReportRules.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace zz {
class Database;
} // namespace zz

namespace zz::legalmaps::singlereport {

// EMPRESAQP's first row and ESTABEL in code order.
Frame readFrame(Database &company, const QString &year, const SingleReportSettings &settings);
// The designations of the establishments' postal codes, up to the first code not in the table.
PostalPlaces readPostalPlaces(Database &company, const std::vector<const Establishment *> &establishments);

// The year's absence reasons of earnings and deductions, trimmed, in code order.
QStringList readAbsenceReasons(Database &company, const QString &year);
// The year's absence hours by reason and sex: those paid (earnings) or unpaid (deductions),
// hours as they stand and days at a fifth of the weekly hours.
Sums readAbsenceHours(Database &company, const QString &year, bool paid);
// The year's overtime of every kind of unit.
double readYearOvertime(Database &company, const QString &year);

// Paid hours cleared on the user's rows of the year without base pay.
void clearUnpaidHours(Database &company, const QString &user, const QString &year);
// The user's rows of the year by establishment, in DETAIL order.
WorkRows readWorkRows(Database &company, const QString &user, const QString &year);

// The six code tables an employee's codes are looked up in, their texts kept in `texts`:
// nationality, schooling, situation, profession (cleaned), category and level (as held).
using CodeTables = std::array<QHash<int, Texts::Ref>, 6>;
CodeTables readCodeTables(Database &company, Texts &texts);
// Every employee, texts kept in `texts`, codes looked up in `tables`.
Employees readEmployees(Database &company, Texts &texts, const CodeTables &tables);
// The year's overtime hours of every worker, in one query.
WorkerHours readWorkerOvertime(Database &company, const QString &year);

} // namespace zz::legalmaps::singlereport
