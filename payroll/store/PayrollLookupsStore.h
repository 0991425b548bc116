#pragma once

#include <QSqlQuery>
#include <QString>
#include <QVariant>

namespace zz {
class Database;
class Dataset;
} // namespace zz

// The payroll windows' lookups: the year's photo folder, the company's identification,
// the employees a window lists and the transactions a window offers.
namespace zz::payroll {

// PARGER.PATHFOTO of the year's parameters; invalid when the year has no row, null when
// the column is.
QVariant yearPhotoFolder(Database &company, const QVariant &year);

// How many identification rows (PARGEROBS) the company has for the year.
int companyIdentificationRows(Database &company, const QVariant &year);

// The active employees of the ranges in establishment-then-number order: TIPOFUNC,
// ACTUAL, ESTABEL, CODIGO, NOME, NOMEFOTO.
QSqlQuery activeEmployeesInRanges(Database &company, int estabelFrom, int estabelTo, int codigoFrom, int codigoTo);

// An employee's photo name (FUNC.NOMEFOTO); empty when there is none.
QString employeePhotoName(Database &company, int estabel, int codigo);

// Points the dataset at the overtime transactions (AGRUPATRANS 'EX') of the standard
// database, by code; the caller opens it.
void setupOvertimeTransactionsDataset(Dataset &ds, Database *standard);

} // namespace zz::payroll
