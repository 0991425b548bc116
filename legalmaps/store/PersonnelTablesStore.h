#pragma once

#include "legalmaps/core/PersonnelTablesRules.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <cstddef>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace zz {
class Database;
} // namespace zz

// The statements of the personnel tables of a year: October's pay and hours of every
// employee, kept per user in QUADPESSOALMAS (one row per establishment) and QUADPESSOALDET
// (one row per employee), and what the official file reads.
namespace zz::legalmaps {

// Gives an older database's two tables their user key and a whole-integer DETAIL.
void ensurePersonnelTables(Database &company);
// The user key alone: what the file needs of an older database.
void ensurePersonnelUserKey(Database &company);

// The file's path: PARGER.PATHQUAPESSOAL of the year mapped onto the root folder. Throws
// zz::Error when the parameters hold no path.
QString personnelTablesFilePath(Database &company, const QString &year);

namespace personnel {

// ---------------------------------------------------------------- the rebuild

// DIASUTEIS10 of the year's general parameters; throws zz::Error when the year has none.
double readWorkingDays(Database &company, const QString &year);
// Every transaction by code.
QHash<int, TransCode> readTransactions(Database &company);
// The activity ("A", "N", "D", ...) of every situation in the company by code.
QHash<int, QString> readActivities(Database &company);
// The codes of the categories.
QSet<int> readCategories(Database &company);
// Every employee by (establishment, number).
std::map<Key, Employee> readEmployees(Database &company);

// October's closed receipts of the year (not "L") in date, establishment and employee order,
// and every line in receipt order with where each receipt's lines begin and end.
struct October
{
    std::vector<Receipt> receipts;
    std::vector<Line> lines;
    QHash<int, std::pair<std::size_t, std::size_t>> linesOf;
};
October readOctober(Database &company, const QString &year);

// The user's rows of both tables replaced in one transaction: one per establishment, one per
// row; with four columns VALORCOL5 and VALORCOL6 stay null.
void replaceRows(Database &company, const QString &user, const QString &year, const std::vector<int> &establishments,
                 const std::vector<PersonnelRow> &rows, int columns);

// ---------------------------------------------------------------- the file

// Sets the paid hours of the user's rows of the year as the file declares them (160 with base
// pay, 0 without) and reads the rows, their names kept in `texts`.
std::vector<FileRow> setPaidHoursAndReadRows(Database &company, const QString &user, const QString &year,
                                             TextPool &texts);

// The company's record of the file, EMPRESAQP's NIF, NOME, MORADA, LOCALIDADE, CODPOSTAL,
// CODPOSTALDESCRI, TELEFONE, FAX, EMAIL, ANEXO1, ANEXO2A, ANEXI2B, ANEXO2C, CAE, ANEXO3,
// CONSTITUICAO, NROPESSOAS, CAPITALSOCIAL, PRCPRIVADONAC, PRCESTRANGEIRO, PRCPUBLICO and
// VOLUMENEGOCIOS in that order; nothing when there is none.
std::optional<QVariantList> readCompanyValues(Database &company);

// Every postal code's locality, both trimmed.
QHash<QString, QString> readLocalities(Database &company);
// The establishments in code order, each with its position among them.
std::vector<EstablishmentData> readEstablishments(Database &company);

// The code tables of the workers' records by code: CATPROF, CODPROFISS, HABILITACOES,
// NACIONALIDADE and SITPROFISSAO.
struct CodeTables
{
    QHash<int, QString> catprof, profession, qualification, nationality, situation;
};
CodeTables readCodeTables(Database &company);

// The employees of the rows: the few columns the file takes, read by one plain pass and
// matched in memory. Each row found points to its employee in `employees`; an employee whose
// code is missing from its table gets the first such code's message in `codeProblems`.
void readFileEmployees(Database &company, std::vector<FileRow> &rows, const CodeTables &tables, TextPool &texts,
                       std::vector<FileEmployee> &employees, QStringList &codeProblems);

} // namespace personnel
} // namespace zz::legalmaps
