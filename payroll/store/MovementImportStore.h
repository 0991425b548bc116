#pragma once

// The import of a month's movements from a sheet: one movement a row (establishment,
// employee, transaction, social security map days, hours, days, value) from row 2 down to
// the first row whose employee cell is empty. Each row is checked on its own: a refused
// row is listed with its reason and the import goes on with the next. The user's work rows
// (WORKRECMOVIM) and the movements of the good rows go in in one transaction; a movement
// that already exists is left as it is, and of two rows of one key the first is taken.

#include "payroll/core/RefusedRows.h"

#include <QDate>
#include <QList>
#include <QString>

namespace zz {
class Database;
namespace spreadsheet {
class Sheet;
} // namespace spreadsheet
} // namespace zz

namespace zz::payroll {

struct ImportRequest
{
    QDate date;          // processing date
    QString workingYear; // the session's working year
    int openMonth = 0;   // PARGER.ULTMES of the working year
    QString user;        // the UTIL of the work rows
};

using ImportRefusal = RefusedRow;

struct ImportResult
{
    int rowsRead = 0;             // rows from 2 to the first empty employee cell
    int created = 0;              // movements written
    int leftExisting = 0;         // a movement of the key was already there
    int leftRepeated = 0;         // an earlier row of the sheet has the key
    QList<ImportRefusal> refused; // rows passed over, in sheet order
};

// The cells of one row, checked: establishment, employee and transaction positive whole
// numbers, map days a whole number of 0 or more, hours, days and value signed numbers (an
// empty one is 0).
struct ImportRow
{
    int row = 0;
    int estabel = 0;
    int codigo = 0;
    int trsnro = 0;
    int mapCxaDias = 0;
    double horas = 0;
    double dias = 0;
    double valor = 0;
};

// Reads and checks one row; false with the refusal's message naming the column.
bool readImportRow(const spreadsheet::Sheet &sheet, int row, ImportRow &out, QString &message);

// The whole import. A processing date outside the open month of the working year throws
// zz::Error with "Data de Processamento Inválida !!!" before anything is read; a statement
// the database refuses throws DbError and leaves nothing written. The refused rows go to
// the log.
ImportResult importMovements(Database &company, const spreadsheet::Sheet &sheet, const ImportRequest &request);

// The user's work rows, as the import left them; and their deletion.
QList<ImportRow> workRows(Database &company, const QString &user);
void clearWorkRows(Database &company, const QString &user);

} // namespace zz::payroll
