#pragma once

#include "legalmaps/core/SocialSecurityMapRules.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace zz {
class Database;
} // namespace zz

// The statements of the month's social security map of one establishment: the regime rows
// (MAPACAIXAR1), the worker rows by nature of remuneration (MAPACAIXAR2) and the regime
// totals (MAPACAIXAR3), kept per user; the remuneration file written from them.
namespace zz::legalmaps {

// Adds the user key to the three tables of an older database (and widens NROREG).
void ensureSocialSecurityTables(Database &company);

// The file's path: PARGER.PATHCXAPREV of the year, mapped onto the root folder. Throws
// zz::Error when the parameters hold no path.
QString socialSecurityFilePath(Database &company, const QString &year);

// Writes the remuneration file of the user's rows (R0, then R1, its R2 and R3 per regime):
// a value the layout cannot hold throws zz::Error naming record, row and field, and the
// previous file stays as it was. Returns the number of records.
int writeSocialSecurityFile(Database &company, const QString &user, const QString &path);

namespace socialsecurity {

struct Establishment
{
    QString employer; // its social security number
    QString nif;
    QString name;
};
// Throws zz::Error when there is no such establishment.
Establishment readEstablishment(Database &company, int establishment);

// The base salary's transaction of the year's general parameters; throws zz::Error when the
// year has none.
int readBaseSalaryTransaction(Database &company, const QString &year);

// The regimes from first to last, in code order, and each one's index by code.
struct Regimes
{
    std::vector<Regime> list;
    QHash<int, int> indexOf;
};
Regimes readRegimes(Database &company, int first, int last);

// Every transaction by code, and the stored natures, each once.
struct Transactions
{
    QHash<int, Transaction> byCode;
    QStringList natures;
};
Transactions readTransactions(Database &company);

// The codes of the situations in the company.
QSet<int> readSituations(Database &company);

// The establishment's employees by number.
QHash<int, Employee> readEmployees(Database &company, int establishment);

// The month's closed receipts of the establishment (liberal professionals left out) in date,
// establishment and employee order, and every line in receipt order with where each
// receipt's lines begin and end.
struct Month
{
    std::vector<std::pair<int, int>> receipts; // RECNRO, FUNCNRO
    std::vector<Line> lines;
    QHash<int, std::pair<std::size_t, std::size_t>> linesOf;
};
Month readMonth(Database &company, const QString &year, int month, int establishment);

// What heads every row of the map.
struct MapHeader
{
    QString user;
    QString year;
    int month = 0;
    int establishment = 0;
    bool reversal = false; // every sign "-"
    Establishment employer;
};
// The user's rows of the three tables replaced in one transaction: a worker row summing to
// nothing and a regime without workers are left out. `progress` gets the percentage of
// worker rows laid out. Returns the number of regime rows and of worker rows written.
std::pair<int, int> replaceMapRows(Database &company, const MapHeader &header, const std::vector<Regime> &regimes,
                                   const std::vector<WorkerRow> &rows, const QHash<int, Employee> &employees,
                                   const QStringList &natures, const std::function<void(int percent)> &progress);

} // namespace socialsecurity
} // namespace zz::legalmaps
