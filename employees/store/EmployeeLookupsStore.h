// The small reads the employee windows make while the clerk types: the year's folders, the
// establishments' and employees' names, codes and photos, and the look-up lists.
#pragma once

#include <QSqlQuery>
#include <QString>
#include <QVariant>

namespace zz {
class Database;
} // namespace zz

namespace zz::employees {

// The photos folder of the year's general parameters (PARGER.PATHFOTO); null without the row.
QVariant yearPhotoFolder(Database &company, const QString &year);
// The employee-documents and photos folders of the year's row (PATHINFFUNC, PATHFOTO).
QSqlQuery yearFolders(Database &company, const QString &year);
// The eight receipt copy captions and the photos folder of the year's row.
QSqlQuery yearReceiptCaptions(Database &company, const QString &year);
// How many letterhead rows (PARGEROBS) the year has.
int yearLetterheadRows(Database &company, const QString &year);

// The first and the last establishment code; null when there is none.
QVariant firstEstablishment(Database &company);
QVariant lastEstablishment(Database &company);
// One row: the first and the last establishment code.
QSqlQuery establishmentBounds(Database &company);
// The establishment's name (one row, none when the code is unknown).
QSqlQuery establishmentName(Database &company, int code);
// Every establishment (CODIGO, NOME) by code.
QSqlQuery establishmentsByCode(Database &company);

// The employee's name and photo file name; null when he is not there.
QVariant employeeName(Database &company, int estabel, int codigo);
QVariant employeePhotoName(Database &company, int estabel, int codigo);
// The employee's name, photo file name and category designation, only for a category that exists.
QSqlQuery employeeWithCategory(Database &company, int estabel, int codigo);
// The employees of an establishment whose category exists (CODIGO, NOME), by name or number.
QSqlQuery establishmentEmployeesWithCategory(Database &company, int estabel, bool byName);
// Every employee as (ESTABEL, CODIGO, NOME), by name or by number.
QSqlQuery employeesByEstablishment(Database &company, bool byName);
// Every employee as (CODIGO, NOME, ESTABEL), by name or by number.
QSqlQuery employeesByCode(Database &company, bool byName);
// The employees of two ranges not dismissed (ESTABEL, CODIGO, NOME, TIPOFUNC, NOMEFOTO,
// CATEGORIA), by establishment and number.
QSqlQuery employeesInRange(Database &company, int estabel1, int estabel2, int codigo1, int codigo2);
// The cost centres of the year (CODIGO, DESIGN) by code.
QSqlQuery yearCostCentres(Database &company, const QString &year);
// The designation of a category of the standard tables; null when there is none.
QVariant categoryDesignation(Database &company, int categoria);
// Whether the employee has the fixed transaction already.
bool hasFixedTransaction(Database &company, int estabel, int codigo, int trsNro);

// The statements of the windows' datasets.
// The employees of two ranges, every column, by number (:WEstabel1, :WEstabel2, :WCodigo1, :WCodigo2).
QString employeesInRangeSql();
// The register's number and name orders (ESTABEL, CODIGO, NOME).
QString employeesByCodeSql();
QString employeesByNameSql();
// The register's grid; with a situation, of that situation only (:WActual).
QString registerGridSql(bool bySituation);
// The employee's training actions (:WESTABEL, :WCODIGO).
QString trainingActionsSql();
// The user's salary simulation rows (:WUtil).
QString salarySimulationSql();

} // namespace zz::employees
