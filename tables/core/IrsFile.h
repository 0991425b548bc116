#pragma once

#include <QString>

#include <array>
#include <vector>

// The official IRS withholding tables file as read: one record per bracket.
namespace zz::tables {

// Codes 1..6 are the official tables, replaced whole by each file; 7 and above a user's.
inline constexpr int kFirstUserTable = 7;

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
