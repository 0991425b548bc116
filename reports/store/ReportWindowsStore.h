#pragma once

// The statements the report windows run of their own: the year's parameters they start from,
// the establishments' names and lookup, the employee's photo, the saved selection they clear
// and the datasets behind their grids.
#include "data/Database.h"

#include <QSqlQuery>
#include <QString>
#include <QVariant>

namespace zz {
class Dataset;
} // namespace zz

namespace zz::reports {

// REGISTO of the year's parameters; invalid when the year has none.
QVariant yearParametersRow(Database &db, const QString &year);
// ULTMES of the year's parameters, the open month; invalid when the year has none.
QVariant openMonth(Database &db, const QString &year);
QVariant establishmentName(Database &db, int code);
// CODIGO, NOME of the establishments, by code.
QSqlQuery queryEstablishmentsLookup(Database &db);
// CODIGO, MIN(DESIGN) of the posting cost centres of every year, one row per code.
QSqlQuery queryPostingCentresLookup(Database &db);
// The lowest employee number and the lowest posting cost centre: the ranges' defaults.
QVariant firstEmployee(Database &db);
QVariant firstPostingCentre(Database &db);
// NOMEFOTO of an employee.
QVariant employeePhotoName(Database &db, int establishment, int employee);
// Forgets a user's saved selection of a program (SALDOS).
void clearSavedSelection(Database &db, const QString &user, const QString &program);

// The receipts the selection panel and the movements window list (TIPOFUNC, RECNRO, DATA,
// FUNCNRO, VALLIQUIDO of RECIBOMAS M), under a filter's WHERE; its parameters are the caller's.
void setupSelectedReceiptsDataset(Dataset &receipts, const QString &where);
void setupEmployeeReceiptsDataset(Dataset &receipts, const QString &where);
// The month's closed receipts of the cost-centre map's ranges (:WAno, :WMes, :WEstabel1/2,
// :WFunc1/2), never liberal professionals.
void setupCostCentreReceiptsDataset(Dataset &receipts);
// The register the transaction-family window lists beside the user's rows.
void setupFamilyEmployeesDataset(Dataset &employees);

} // namespace zz::reports
