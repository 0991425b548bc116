#pragma once

#include "legalmaps/core/PersonnelTablesRules.h"

#include <QString>

namespace zz {
class Database;
} // namespace zz

// The personnel tables of a year rebuilt: October's pay and hours of every employee, kept per
// user in QUADPESSOALMAS (one row per establishment) and QUADPESSOALDET (one row per employee).
namespace zz::legalmaps {

struct PersonnelRequest
{
    QString user;
    QString year;    // working year, "2024"
    int columns = 4; // value columns kept: 4 for the personnel map and file, 6 for the single report
};

// Rebuilds the user's rows from October's closed receipts of the year (not "L"): reads the
// receipts, their lines, transactions, employees, situations and categories once, sums per
// (establishment, employee) and replaces the user's rows of both tables in one transaction.
// A missing employee, situation, transaction or category stops the run with its message and
// leaves the user's earlier rows. Missing general parameters of the year throw zz::Error.
PersonnelTables rebuildPersonnelTables(Database &company, const PersonnelRequest &request,
                                       const PersonnelProgress &progress = {});

} // namespace zz::legalmaps
