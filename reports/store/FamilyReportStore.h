#pragma once

#include "platform/report/RowSource.h"
#include "platform/spreadsheet/Export.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace zz {
class Database;
}

// The transaction-family report: the closed receipts of a range of months of a year,
// every line (other than calculation code 24) summed per employee by the family of its
// transaction, with the absence and overtime hours of the absence rule (variant
// kTransactionFamily). The rows are the user's in FUNCCALC (one per employee),
// FUNCCALCDET (per employee and family) and WORKRECMOVIM (hours per employee and FI, FJ or
// EX transaction); the run keeps the family totals the window shows and prints.
namespace zz::reports {

// The fifteen families in the order a line's family is looked up.
enum class Family { VB, FI, FJ, SA, SF, SN, EX, FG, PR, HN, CM, RT, IH, OU, CP };
inline constexpr int kFamilies = 15;

struct FamilyInfo
{
    const char *code;       // TRANS.AGRUPATRANS
    const char *name;       // FUNCCALCDET.FAMILIA
    const char *caption;    // the window's panel caption
    const char *column;     // FUNCCALC's VALOR_/HORAS_ suffix, or nullptr
};

const std::array<FamilyInfo, kFamilies> &families();
const FamilyInfo &familyInfo(Family f);
// The family of a code, or -1 for a code outside the fifteen.
int familyIndex(const QString &code);
// The chart's order: VB, FI, FJ, EX, SA, SF, SN, CP, PR, FG, HN, CM, RT, IH, OU.
const std::array<Family, kFamilies> &chartOrder();

struct FamilyTotals
{
    std::array<double, kFamilies> values{};   // by Family
    double hoursFI = 0;
    double hoursFJ = 0;
    double hoursEX = 0;

    double value(Family f) const { return values[static_cast<int>(f)]; }
    // VB - FI - FJ + EX + SA + SF + SN + CP + OU + PR + FG + HN + CM + RT + IH.
    double general() const;
    // A family's point on the chart: its total when above 0, else 0.
    double chartValue(Family f) const;
};

inline const QString kMsgMesesInvalidos = QStringLiteral("Selecção de meses Inválida !!!");

// "" or the message refusing the range.
QString checkMonths(int first, int last);

struct FamilyRun
{
    QString year;
    int firstMonth = 1;
    int lastMonth = 1;
};

struct FamilyResult
{
    bool done = false;          // every receipt read and the user's rows written
    QString stop;               // the message of a stop ("Transacção Inexistente n")
    int receipts = 0;
    int lines = 0;
    FamilyTotals totals;        // all 0 unless done
    std::vector<int> noWeeklyHours;   // employees whose day and month lines counted 0 hours
};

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

// "De Fev/2011 a Dez/2011".
QString familyPeriodText(const QString &year, int firstMonth, int lastMonth);

} // namespace zz::reports
