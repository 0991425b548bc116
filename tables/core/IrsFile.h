#pragma once

#include <QString>

#include <array>
#include <vector>

// The official IRS withholding tables file as read: one record per bracket.
namespace zz::tables {

// Codes 1..6 are the official tables, replaced whole by each file; 7 and above a user's.
inline constexpr int kFirstUserTable = 7;

// A bracket's rates are percentages: from 0 to 100.
inline constexpr double kIrsMaxRate = 100;
// A bracket's bounds go from 0 to the money's largest amount. A bound past it means no bound
// and is kept as that amount, so the receipt run, the window and the report all read it alike.
double irsMaxBound();

// Why a bracket's bound cannot be kept, or empty; `value` brought to what is kept.
QString irsBoundProblem(double &value);
// Why a bracket's rate cannot be kept, or empty.
QString irsRateProblem(double value);

struct IrsFileRecord
{
    int codigo = 0;
    QString designacao;
    double valor1 = 0;
    double valor2 = 0;
    std::array<double, 6> perc{}; // the file's PERC1..PERC6: rates for 0..4 and 5+ dependants
};

struct IrsFile
{
    QString path;
    std::vector<IrsFileRecord> records; // in the file's order
};

} // namespace zz::tables
