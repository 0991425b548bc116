// The statements of the employee listings: the employees of a selection and, for the whole
// selection, each kind of row a listing prints (fixed transactions, base salaries, subsidy
// plans, training actions, the coded fields' designations). Each kind is read by one ordered
// query and matched to its employee in memory; nothing is read per employee. jobs/Listings
// puts them together.
#pragma once

#include "employees/core/ListingsRules.h"
#include "platform/report/RowSource.h"

#include <QSet>
#include <QString>

#include <vector>

namespace zz {
class Database;
} // namespace zz

namespace zz::employees {

// The window's starting selection: 031 takes the first and last establishment and the
// employees 1 to 999999999; the others 1..999999 twice and "Só os Activos".
ListingSelection defaultListingSelection(Database &company, ListingKind kind);

// The selection's FUNC rows in the listing's order, every value bound; with `listed`, their keys.
report::VectorRowSource readListingEmployees(Database &company, ListingKind kind, const ListingSelection &selection,
                                             QSet<EmployeeKey> *listed = nullptr);

// The transactions of family "VB" (the base salaries).
std::vector<int> baseSalaryTransactions(Database &company);
// The FUNCFIXAS rows of those transactions of the listed employees, in no order.
std::vector<SalaryRow> readSalaryRows(Database &company, const ListingSelection &selection,
                                      const std::vector<int> &transactions, const QSet<EmployeeKey> &listed);

// FUNCFIXAS of the listed employees by ESTABEL, CODIGO, TRSNRO.
report::VectorRowSource readFixedRows(Database &company, const ListingSelection &selection,
                                      const QSet<EmployeeKey> &listed);
// FUNCSUBSID of the listed employees by ESTABEL, CODIGO, DETAIL: the key and the printed periods.
report::VectorRowSource readPlanRows(Database &company, const ListingSelection &selection,
                                     const QSet<EmployeeKey> &listed);
// FUNCFORMACAO of the listed employees by ESTABEL, CODIGO, ANO, MES.
report::VectorRowSource readTrainingRows(Database &company, const ListingSelection &selection,
                                         const QSet<EmployeeKey> &listed);

// The designations of the table of the employee column `field` (CCUSTO's of `year`).
void readListingLookup(Database &company, ListingLookups &lookups, const QString &field, const QString &year);

} // namespace zz::employees
