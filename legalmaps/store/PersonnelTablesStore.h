#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <vector>

namespace zz {
class Database;
} // namespace zz

// The personnel tables of a year: October's pay and hours of every employee, kept per user in
// QUADPESSOALMAS (one row per establishment) and QUADPESSOALDET (one row per employee), and
// the official file written from them.
namespace zz::legalmaps {

struct PersonnelRequest
{
    QString user;
    QString year;    // working year, "2024"
    int columns = 4; // value columns kept: 4 for the personnel map and file, 6 for the single report
};

struct PersonnelRow
{
    int establishment = 0;
    int detail = 0; // order of the employee's first counted receipt
    int employee = 0;
    QString name;
    std::array<double, 6> values{}; // VALORCOL1..6 at two decimals; 5 and 6 stay 0 with four columns
    double paidHours = 0;           // HORAS1, whole hours
    double overtimeHours = 0;       // HORAS2, whole hours
    double weeklyHours = 0;         // HORASSEM
};

struct PersonnelTables
{
    // The first failure with the system's message; when set, nothing was written.
    QString failure;
    std::vector<int> establishments; // ascending
    std::vector<PersonnelRow> rows;  // in ESTABEL, DETAIL order
    bool complete() const { return failure.isEmpty(); }
};

using PersonnelProgress = std::function<void(int percent)>;

// Gives an older database's two tables their user key and a whole-integer DETAIL.
void ensurePersonnelTables(Database &company);

// Rebuilds the user's rows from October's closed receipts of the year (not "L"): reads the
// receipts, their lines, transactions, employees, situations and categories once, sums per
// (establishment, employee) and replaces the user's rows of both tables in one transaction.
// A missing employee, situation, transaction or category stops the run with its message and
// leaves the user's earlier rows. Missing general parameters of the year throw zz::Error.
PersonnelTables rebuildPersonnelTables(Database &company, const PersonnelRequest &request,
                                       const PersonnelProgress &progress = {});

// The contact page of the file (record 00).
struct PersonnelContact
{
    QString contact;
    QString phone1;
    QString phone2;
    QString fax;
    QString email;
};

// The producer texts of record 00.
QString personnelProducer();
QString personnelApplication();
QString personnelApplicationVersion();

// The first thing wrong on the contact page, with the system's message; empty when it can
// be written.
QString personnelContactProblem(const PersonnelContact &contact);

// The file's path: PARGER.PATHQUAPESSOAL of the year mapped onto the root folder. Throws
// zz::Error when the parameters hold no path.
QString personnelTablesFilePath(Database &company, const QString &year);

struct PersonnelFileRun
{
    // Every problem found, each once; when any, the file was not touched.
    QStringList problems;
    int records = 0;
    // What the user is told of a file written: "Não foram encontrados movimentos" when
    // there were no rows, so that it holds records 00, 20 and 30 only.
    QStringList notices;
    bool complete() const { return problems.isEmpty(); }
};

// Sets the paid hours of the user's rows of the year as the file declares them (160, or 0
// without base pay), checks the whole file and writes it: records 00, 10, then 20 and 30 for
// every establishment, then 40 for every row. A file that cannot be written throws zz::Error
// and keeps the previous one.
PersonnelFileRun writePersonnelTablesFile(Database &company, const QString &user, const QString &year,
                                          const PersonnelContact &contact, const QString &path);

} // namespace zz::legalmaps
