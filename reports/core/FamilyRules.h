#pragma once

// The fifteen transaction families the transaction-family report sums by, their totals and
// the checks and texts of its range of months.
#include "platform/Amount.h"

#include <QString>

#include <array>
#include <vector>

namespace zz::reports {

// The fifteen families in the order a line's family is looked up.
enum class Family { VB, FI, FJ, SA, SF, SN, EX, FG, PR, HN, CM, RT, IH, OU, CP };
inline constexpr int kFamilies = 15;

struct FamilyInfo
{
    const char *code;    // TRANS.AGRUPATRANS
    const char *name;    // FUNCCALCDET.FAMILIA
    const char *caption; // the window's panel caption
    const char *column;  // FUNCCALC's VALOR_/HORAS_ suffix, or nullptr
};

const std::array<FamilyInfo, kFamilies> &families();
const FamilyInfo &familyInfo(Family f);
// The family of a code, or -1 for a code outside the fifteen.
int familyIndex(const QString &code);
// The chart's order: VB, FI, FJ, EX, SA, SF, SN, CP, PR, FG, HN, CM, RT, IH, OU.
const std::array<Family, kFamilies> &chartOrder();

struct FamilyTotals
{
    std::array<Money::Amount, kFamilies> values{}; // by Family, at cents
    double hoursFI = 0;
    double hoursFJ = 0;
    double hoursEX = 0;

    double value(Family f) const { return Money::toDouble(values[static_cast<int>(f)]); }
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
    bool done = false; // every receipt read and the user's rows written
    QString stop;      // the message of a stop ("Transacção Inexistente n")
    int receipts = 0;
    int lines = 0;
    FamilyTotals totals;            // all 0 unless done
    std::vector<int> noWeeklyHours; // employees whose day and month lines counted 0 hours
};

// "De Fev/2011 a Dez/2011".
QString familyPeriodText(const QString &year, int firstMonth, int lastMonth);

} // namespace zz::reports
