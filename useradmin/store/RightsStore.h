#pragma once

// The rights rows (APLICACAODET) of one company's users, apart from their windows: the
// fill of missing rows from the catalogue, the dataset the rights window edits, and the
// rows of the rights report.
#include "data/Database.h"

#include <QString>

namespace zz {
class Dataset;
}

namespace zz::useradmin {

// The rights flags, in their stored order.
const QStringList &rightsFlags();

// The flags of a row the fill writes, in the stored order: an ordinary user may open,
// insert and print; a supervisor (SUPUTIL "S") everything.
QStringList defaultRights(bool supervisor);

// CreateAplicacaoDet: one row for every program of the application's catalogue
// (APLICACAOMST) that the user has none for in this company, with the default rights of
// what the user is now, in one transaction. Rows that exist are never changed. Returns
// the rows written.
int CreateAplicacaoDet(Database &payroll, const QString &aplicacao, int empNro, const QString &util);

// WORKDET: the user's rights rows of one chapter, in program order, with cached
// updates keyed by the five old key values (modify and insert write every column).
// Parameters WAplicacao, WCapitulo, WEmpNro, WUtil.
void setupWorkDet(Dataset &workDet, Database &payroll);

} // namespace zz::useradmin
