#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace zz {
class Database;
} // namespace zz

// The month's social security map of one establishment: the regime rows, the worker rows by
// nature of remuneration and the regime totals, kept in the user's rows.
namespace zz::legalmaps {

struct SocialSecurityRequest
{
    QString user;
    QString year;  // working year, "2024"
    int month = 0; // 1..12
    int establishment = 0;
    int firstRegime = 0;
    int lastRegime = 999999999;
    bool reversal = false; // every sign "-"
};

struct SocialSecurityRun
{
    // Each problem once, with the system's message; when any, nothing was written.
    QStringList problems;
    int regimes = 0; // regime rows with workers
    int workers = 0; // worker rows
    bool complete() const { return problems.isEmpty(); }
};

// Progress of a run: the phase (0 reading receipts, 1 setting signs), a percentage and, while
// the receipts are read, the number of the employee whose receipt is being read (else 0).
using MapProgress = std::function<void(int phase, int percent, int employee)>;

// Reads the month's closed receipts and their lines once, sums in cents and replaces the
// user's rows of the three tables in one transaction. A missing establishment or general
// parameters of the year throw zz::Error; a missing employee, situation or transaction, or
// a social security number or NIF too long, is listed in problems and writes nothing.
SocialSecurityRun runSocialSecurityMap(Database &company, const SocialSecurityRequest &request,
                                       const MapProgress &progress = {});

} // namespace zz::legalmaps
