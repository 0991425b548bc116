#pragma once

// The statements the report layouts read their rows by: the user's rows of each run and the
// reference rows beside them. `key` is the run's key as each layout gives it.
#include "data/Database.h"

#include <QSqlQuery>
#include <QString>
#include <QVariantList>

#include <memory>

namespace zz {
class NativeQuery;
} // namespace zz

namespace zz::reports {

// CODIGO, TIPO, CALCULO of every transaction.
QSqlQuery queryTransactionKinds(Database &db);
// The cost-centre distribution (UTIL, ANO, MES, ESTABEL): its centres and its lines by centre.
QSqlQuery queryDistributionCentres(Database &db, const QVariantList &key);
QSqlQuery queryDistributionLines(Database &db, const QVariantList &key);
// The absenteeism analysis (UTIL, ANO, MES, ESTABEL): its centres and its hour lines.
QSqlQuery queryAbsenteeismCentres(Database &db, const QVariantList &key);
QSqlQuery queryAbsenteeismLines(Database &db, const QVariantList &key);
// The cost-centre map (UTIL, ANO, MES, first and last establishment): its employees and
// their lines.
std::unique_ptr<NativeQuery> openCostCentreMapEmployees(Database &db, const QVariantList &key);
std::unique_ptr<NativeQuery> openCostCentreMapLines(Database &db, const QVariantList &key);
// CODIGO, DESIGN of the year's posting cost centres; ESTABEL, CODIGO, CCUSTO of the employees
// of a range of establishments.
QSqlQuery queryPostingCentres(Database &db, const QString &year);
QSqlQuery queryEmployeeCentres(Database &db, int establishment1, int establishment2);
// CODIGO, TIPOFUNC of an establishment's employees; ESTABEL, CODIGO, TIPOFUNC of all.
QSqlQuery queryEmployeeKinds(Database &db, int establishment);
QSqlQuery queryAllEmployeeKinds(Database &db);
// The earnings map (UTIL, ANO, MES, ESTABEL): its rows in order and its copies.
std::unique_ptr<NativeQuery> openEarningsMapLines(Database &db, const QVariantList &key);
QSqlQuery queryEarningsMapCopies(Database &db, const QVariantList &key);
// The transaction-family run of a user: the hours of one family's transactions (designation
// and sum, by number), every employee's transaction hours, and the families without a
// column of their own (`families` their names).
QSqlQuery queryFamilyTransactionHours(Database &db, const QString &user, const QString &family);
QSqlQuery queryFamilyMovements(Database &db, const QString &user);
QSqlQuery queryOtherFamilies(Database &db, const QString &user, const QStringList &families);

} // namespace zz::reports
