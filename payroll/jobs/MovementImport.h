#pragma once

// The import of a month's movements from a sheet: one movement a row from row 2 down to
// the first row whose employee cell is empty or 0. Each row is checked on its own: a refused
// row is listed with its reason and the import goes on with the next. The user's work rows
// (WORKRECMOVIM) and the movements of the good rows go in in one transaction; a movement
// that already exists is left as it is, and of two rows of one key the first is taken.

#include "payroll/core/MovementImportRules.h"

namespace zz {
class Database;
namespace spreadsheet {
class Sheet;
} // namespace spreadsheet
} // namespace zz

namespace zz::payroll {

// The whole import. A processing date outside the open month of the working year throws
// zz::Error with "Data de Processamento Inválida !!!" before anything is read; a statement
// the database refuses throws DbError and leaves nothing written, as do the movements held at
// another workstation past a few seconds (zz::Error kMsgMovimentosNoutroPosto on PostgreSQL).
// The rows of an employee deleted at another workstation since the import read him are refused
// as the others (kMsgFuncionarioEliminado). The refused rows go to the log.
ImportResult importMovements(Database &company, const spreadsheet::Sheet &sheet, const ImportRequest &request);

} // namespace zz::payroll
