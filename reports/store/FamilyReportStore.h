#pragma once

#include "data/UserWorkRows.h"
#include "platform/report/RowSource.h"
#include "platform/spreadsheet/Export.h"
#include "reports/core/FamilyRules.h"

#include <QHash>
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

// The transaction-family report's reads and writes: the closed receipts of a range of months
// of a year with their lines (other than calculation code 24), and the user's rows in FUNCCALC
// (one per employee), FUNCCALCDET (per employee and family) and WORKRECMOVIM (hours per
// employee and FI, FJ or EX transaction). The run is reports/jobs/FamilyReport.
namespace zz::reports {

// Empties the user's FUNCCALC, FUNCCALCDET and WORKRECMOVIM rows.
void clearFamilyRows(Database &company, const QString &user);

// The reference rows, read once, and how many receipts the run takes.
struct FamilyInput
{
    struct Employee
    {
        QString nome;
        double horasSemana = 0;
        int diasSemana = 0;
    };
    struct Trans
    {
        QString tipo;
        QString family;
        int calculo = 0;
        int familyIndex = -1;
    };
    QHash<quint64, Employee> employees; // every one, by employeeKey
    QHash<int, Trans> transactions;
    int receipts = 0; // closed receipts of the months
};
FamilyInput readFamilyLookups(Database &company, const FamilyRun &run);

// One line of a closed receipt of the months.
struct FamilyLine
{
    int recnro = 0;
    int estabel = 0;
    int codigo = 0;
    int diasUteis = 0;
    int trsnro = 0;
    double abono = 0, desconto = 0, qtd = 0;
    const QString *unit = nullptr; // "Hrs", "Dias" or empty
};
// Hands each line to `each` by one ordered query, by receipt (by date, establishment,
// employee and number) and transaction; stops when it answers false.
void readFamilyLines(Database &company, const FamilyRun &run, const std::function<bool(const FamilyLine &)> &each);

// Replaces the user's rows of the three tables with the run's, in one transaction.
void writeFamilyRows(Database &company, const QString &user, const std::vector<WorkRows> &tables);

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
