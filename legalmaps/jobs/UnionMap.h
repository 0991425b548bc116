#pragma once

#include "legalmaps/core/UnionMapRules.h"

#include <QString>

#include <functional>
#include <vector>

namespace zz {
class Database;
} // namespace zz

// The union map of a month: for one establishment and one union, each member's pay subject
// to union dues and the dues deducted on the month's closed receipts, kept in the user's
// rows of SINDICATODET.
namespace zz::legalmaps {

struct UnionMapRequest
{
    QString user;
    QString year;  // working year, "2024"
    int month = 0; // 1..12
    int establishment = 0;
    int unionCode = 0;
};

struct UnionMapRun
{
    // The first missing employee, category or transaction, with the system's message; when
    // set, nothing was written.
    QString problem;
    std::vector<UnionMapRow> rows; // the rows written, members without dues left out
    bool complete() const { return problem.isEmpty(); }
};

// Reads the month's closed receipts of the establishment (liberal professionals left out)
// and their lines once, sums incidence and dues in cents and replaces the user's rows in
// one transaction. `progress` gets the percentage of receipts read.
UnionMapRun runUnionMap(Database &company, const UnionMapRequest &request,
                        const std::function<void(int percent)> &progress = {});

} // namespace zz::legalmaps
