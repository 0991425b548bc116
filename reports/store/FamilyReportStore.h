#pragma once

#include "platform/report/RowSource.h"
#include "platform/spreadsheet/Export.h"
#include "reports/core/FamilyRules.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace zz {
class Database;
} // namespace zz

// The transaction-family report: the closed receipts of a range of months of a year,
// every line (other than calculation code 24) summed per employee by the family of its
// transaction, with the absence and overtime hours of the absence rule (variant
// kTransactionFamily). The rows are the user's in FUNCCALC (one per employee),
// FUNCCALCDET (per employee and family) and WORKRECMOVIM (hours per employee and FI, FJ or
// EX transaction); the run keeps the family totals the window shows and prints.
namespace zz::reports {

// Empties the user's FUNCCALC, FUNCCALCDET and WORKRECMOVIM rows.
void clearFamilyRows(Database &company, const QString &user);

// The run: one ordered query over the closed receipts and their lines, the reference rows
// read once, the rows summed in memory and written in one transaction after the user's rows
// are deleted. A receipt whose employee is gone is skipped. A line whose transaction is
// missing stops the run: the user's rows are left empty and the totals 0.
FamilyResult runFamilyReport(Database &company, const QString &user, const FamilyRun &run,
                             const std::function<void(int percent)> &progress = {});

// The nine SALDOS rows of "SALP069" (the chart values of VB, FI, FJ, EX, SA, SF, SN, CP,
// OU), replacing the user's.
void writeFamilySaldos(Database &company, const QString &user, const FamilyTotals &totals);

// The user's (:WUtil) FUNCCALC rows: by name, or by establishment and number.
QString familyListSql(bool byName);

// The two exports: the rows and their columns.
struct FamilyExport
{
    QString header;
    std::unique_ptr<report::RowSource> rows;
    QList<spreadsheet::ExportColumn> columns;
};
FamilyExport familyExport(Database &company, const QString &user);
FamilyExport overtimeExport(Database &company, const QString &user);

} // namespace zz::reports
