#pragma once

// Every statement of the users utility on the rights rows (APLICACAODET) of one company's
// users, the chapters of an application and the rights mirror of the general database.
#include "data/Database.h"
#include "useradmin/core/RightsRules.h"

#include <QSqlQuery>
#include <QString>

namespace zz {
class Dataset;
} // namespace zz

namespace zz::useradmin {

// One row for every program of the application's catalogue (APLICACAOMST) that the user
// has none for in this company, with the default rights of what the user is now, in one
// transaction. Rows that exist are never changed. Returns the rows written. A user no longer
// stored (a colleague deleted it) throws RowGone naming it, with nothing written.
int fillMissingRights(Database &payroll, const QString &aplicacao, int empNro, const QString &util);

// WORKDET: the user's rights rows of one chapter, in program order, with cached
// updates keyed by the five old key values (modify and insert write every column).
// Parameters WAplicacao, WCapitulo, WEmpNro, WUtil.
void setupChapterRightsDataset(Dataset &workDet, Database &payroll);
// APLICACAOCAP: the chapters of the application in parameter WAplicacao.
void setupChaptersDataset(Dataset &chapters, Database &payroll);

// The rights report's rows of one company and application whose ACEDER is "S", of one
// user or (util empty) all: one per user and application, in user order, and one per
// program with its insert, delete and print rights, in program order.
QSqlQuery readReportUsers(Database &payroll, int empNro, const QString &aplicacao, const QString &util);
QSqlQuery readReportPrograms(Database &payroll, int empNro, const QString &aplicacao, const QString &util);

// Creates QARNGERAL.SOD_APLICACAODET when the general database lacks it; true when created.
bool createSodTableIfMissing(Database &payroll);
// Refreshes SOD_APLICACAODET from every rights row of the payroll database, in one
// transaction that holds the table: the rows of each (company, application, chapter,
// program) that some rights row names, whatever its user (letter case ignored), are
// replaced by the rights rows whose ACEDER is 'S'; the rows of a program that no rights
// row names stay. Throws DbError with the table as it was.
void refreshSodAplicacaoDet(Database &payroll);

} // namespace zz::useradmin
