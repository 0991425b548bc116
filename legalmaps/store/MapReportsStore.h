#pragma once

// The statements the legal maps' report layouts read their rows with: the user's rows of
// the last run of each map and the names and codes printed beside them.
#include "data/Database.h"

#include <QSqlQuery>
#include <QString>
#include <QVariant>

namespace zz::legalmaps {

// The company name of the user's session row.
QString sessionCompanyName(Database &company, const QString &user, const QString &application);

// The income declaration: the user's DECLREND rows of the year with their employee and postal
// code (FOUND and POSTAL tell whether each was there); LOCALIDADE of the company.
QSqlQuery queryDeclarationRows(Database &db, const QString &user, const QString &year);
QVariant companyLocality(Database &db, int companyNumber);

// The insurance map: the user's SEGURODET lines and SEGUROIMPR copies of a month,
// establishment and policy.
QSqlQuery queryInsuranceMapLines(Database &db, const QString &user, const QString &year, int month, int establishment,
                                 const QString &policy);
QSqlQuery queryInsuranceMapCopies(Database &db, const QString &user, const QString &year, int month, int establishment,
                                  const QString &policy);

// The IRS map: the given columns of the user's IRSMAS rows of the year; ESTABEL, CODIGO,
// CONTRIB of every employee.
QSqlQuery queryIrsMapRows(Database &db, const QString &columns, const QString &user, const QString &year);
QSqlQuery queryEmployeeTaxNumbers(Database &db);

// The personnel map: the establishments of the user's rows of the year, the code tables, the
// employees on the rows and the rows.
QSqlQuery queryPersonnelMapEstablishments(Database &db, const QString &user, const QString &year);
QSqlQuery queryCategoryCodes(Database &db);
QSqlQuery queryProfessionCodes(Database &db);
QSqlQuery queryQualificationCodes(Database &db);
QSqlQuery queryProfessionalSituationCodes(Database &db);
QSqlQuery queryPersonnelMapEmployees(Database &db, const QString &user, const QString &year);
QSqlQuery queryPersonnelMapLines(Database &db, const QString &user, const QString &year);

// The social security map: an establishment's head, the user's worker rows and totals, the
// name of a postal code.
QSqlQuery queryEstablishmentHead(Database &db, int code);
QSqlQuery querySocialSecurityWorkerRows(Database &db, const QString &user);
QSqlQuery querySocialSecurityTotals(Database &db, const QString &user);
QVariant postalCodeName(Database &db, const QString &code);

// The union map: the user's SINDICATODET rows; the members' union numbers of their
// establishments.
QSqlQuery queryUnionMapRows(Database &db, const QString &user);
QSqlQuery queryUnionMemberNumbers(Database &db, const QString &user);

} // namespace zz::legalmaps
