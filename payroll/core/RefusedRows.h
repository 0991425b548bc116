#pragma once

// What the imports of movements tell of the rows they passed over: each refused row with
// its row or line number, its employee and why, shown once at the end and written to the
// log. The good rows of an import are written whatever the refused ones.

#include "platform/Log.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace zz::payroll {

struct RefusedRow
{
    int line = 0;    // row of the sheet, line of the file, or row of the source read
    int codigo = 0;  // the employee; 0 when it could not be read
    QString message; // why
};

// Why a row whose number passes what its column takes is refused: "valor fora dos limites:
// E1 = 3000000000".
QString outOfLimits(const QString &column, const QString &value);

// One text a row: "Linha 3, Func.Nº 12: why" (the employee left out when not read, the line
// when the notice is of the employee as a whole).
QStringList refusedRowTexts(const QList<RefusedRow> &rows);

// `more` (in line order) put among `rows` (in line order): the notices of the whole file in its order.
void addInLineOrder(QList<RefusedRow> &rows, const QList<RefusedRow> &more);

// Writes the rows to the log under the import's name: the first kLoggedRefusedRows, each on
// its line, and then how many more there were. A wrong file picked can refuse every one of
// its lines; the clerk's list holds them all, the log would only turn over.
inline constexpr int kLoggedRefusedRows = 20;
void logRefusedRows(const QString &import, const QList<RefusedRow> &rows);

} // namespace zz::payroll
