#pragma once

// Reading closed receipts for the receipt windows: the browse of a selection, a receipt's
// lines, the day-by-day record of a line, the per-user print rows of an emission and
// everything an emission prints, each read in one query. The values and their rules are in
// core/ReceiptDocumentRules; the emission is jobs/ReceiptDocuments.

#include "payroll/core/ReceiptDocumentRules.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

namespace zz {
class Database;
} // namespace zz

namespace zz::payroll {

// The closed receipts (FECHADO "S") of the selection, by date, establishment and employee.
std::vector<ClosedReceipt> readClosedReceipts(Database &company, const ReceiptDateSelection &sel);
// The lines of a receipt, by transaction.
std::vector<ClosedReceiptLine> readReceiptLines(Database &company, int recnro);

// The 31 day boxes of a receipt line (dayBoxTexts) from its RECMOVIMDET rows.
std::array<QString, 31> readDayBoxes(Database &company, const QDate &dataProc, int estabel, int codigo, int trsnro);

// The year's emission parameters (EmissionParameters); nullopt without the year's PARGER row.
std::optional<EmissionParameters> readEmissionParameters(Database &company, const QString &workingYear);

// The user's print rows (RECIBOIMPR).
void deletePrintRows(Database &company, const QString &util);
// Replaces the user's print rows by those of the receipts (printRowsFor), in one
// transaction. Returns the rows written.
int writePrintRows(Database &company, const QString &util, const std::vector<ClosedReceipt> &receipts,
                   const QStringList &captions, bool liberals);
// The user's print rows in receipt-number order, a receipt's captions in the order given.
std::vector<PrintRow> readPrintRows(Database &company, const QString &util, const QStringList &captions);

// The employee of a receipt as the consult shows it.
ReceiptEmployeeView readReceiptEmployee(Database &company, int estabel, int codigo);

// Everything an emission prints for the user's print rows, each table read once.
EmissionData loadEmission(Database &company, const EmissionParameters &parameters, const QString &util, int empNro);

} // namespace zz::payroll
