#pragma once

#include "legalmaps/store/InsuranceMapStore.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace zz {
class Database;
} // namespace zz

// The insurance map of a month: for one establishment and its policy, each closed receipt's
// permanent remuneration, other earnings and days worked, kept in the user's rows of
// SEGUROMAS, SEGURODET and SEGUROIMPR (one print row per copy caption of the year).
namespace zz::legalmaps {

struct InsuranceMapRun
{
    // The first missing employee, situation, transaction or category, or an employee whose
    // absence in hours cannot be turned into days, with the system's message; when set,
    // nothing was written and the user's last map stands.
    QString problem;
    QString policy;
    std::vector<InsuranceMapRow> rows;
    qint64 totalCents = 0;
    QStringList copies; // the captions printed, one SEGUROIMPR row each
    bool complete() const { return problem.isEmpty(); }
};

// Builds the map of the month and establishment (already checked) and replaces the user's
// rows in one transaction. `progress` gets the percentage of receipts handled.
InsuranceMapRun runInsuranceMap(Database &company, const InsuranceRequest &request,
                                const std::function<void(int percent)> &progress = {});

} // namespace zz::legalmaps
