// The rows the employee reports lay out, each read in one statement.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QSqlQuery>
#include <QString>

namespace zz {
class Database;
} // namespace zz

namespace zz::employees {

// The bank-of-hours movements of a period of the employees of two ranges, with the employee's
// name, by establishment, employee, date and kind.
QSqlQuery hoursMapRows(Database &company, const QDate &data1, const QDate &data2, int estabel1, int estabel2,
                       int codigo1, int codigo2);

// The change-log entries of the company and program in [start, end) with the employee's name;
// without `historico` only those not seen yet.
QSqlQuery changeLogReportRows(Database &company, int empNro, const QString &aplicacao, const QDateTime &start,
                              const QDateTime &end, bool historico);

// The employees of two ranges whose category exists; `situation` "S", "N" or "D" keeps
// only those of FUNC.ACTUAL, empty keeps all; by name or by number within the establishment.
QSqlQuery disciplinaryEmployees(Database &company, int estabel1, int estabel2, int codigo1, int codigo2,
                                const QString &situation, bool byName);
// The disciplinary entries of phase 1..4 of two ranges.
QSqlQuery disciplinaryEntries(Database &company, int estabel1, int estabel2, int codigo1, int codigo2);

// Whether the company is in the shared companies' table.
bool hoursPrintCompanyFound(Database &company, int empNro);
// The user's print rows (DOCNRO, VIA).
QSqlQuery hoursPrintCopies(Database &company, const QString &util);
// The receipts of the user's print rows with their employee, establishment and category.
QSqlQuery hoursPrintReceipts(Database &company, const QString &util);
// The lines of those receipts, by receipt, date and kind.
QSqlQuery hoursPrintLines(Database &company, const QString &util);

} // namespace zz::employees
