#pragma once

// The import of a month's movements from a sheet, as values: what is asked, what came of
// it, and the check of one row's cells (establishment, employee, transaction, social
// security map days, hours, days, value).

#include "payroll/core/RefusedRows.h"

#include <QDate>
#include <QList>
#include <QString>

#include <array>
#include <functional>

namespace zz::payroll {

struct ImportRequest
{
    QDate date;          // processing date
    QString workingYear; // the session's working year
    int openMonth = 0;   // PARGER.ULTMES of the working year
    QString user;        // the UTIL of the work rows
    // Told before each cell of a row is taken: the sheet's row and column (1 to 7).
    std::function<void(int row, int column)> detecting;
};

using ImportRefusal = RefusedRow;

struct ImportResult
{
    int rowsRead = 0;             // rows from 2 to the first employee cell empty or 0
    int created = 0;              // movements written
    int leftExisting = 0;         // a movement of the key was already there
    int leftRepeated = 0;         // an earlier row of the sheet has the key
    QList<ImportRefusal> refused; // rows passed over, in sheet order
};

// The cells of one row, checked: establishment, employee and transaction positive whole
// numbers, map days a whole number of 0 or more, hours, days and value signed numbers (an
// empty one is 0), each within what the movement entry takes (MovementRules.h).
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

// The texts of a row's seven columns, in order.
using ImportCells = std::array<QString, 7>;

// Checks the cells of sheet row `row`; false with the refusal's message naming the column.
bool readImportRow(const ImportCells &cells, int row, ImportRow &out, QString &message);

// True when the row's employee cell ends the sheet: empty, or a number that is 0.
bool endsSheet(const QString &employeeCell);

// The status while a row's column (1 to 7) is taken: "Detecção de Células, Valor".
QString cellDetectionText(int column);

// The employee of a refused row as far as his cell reads, for the list: 0 when it does not.
int refusedRowEmployee(const QString &cell);

} // namespace zz::payroll
