#pragma once

// The statements of the client time-clock adjustments: the year's clock parameters, the
// clock's table VESKOR.JUSTIFICACOES (only read), what a run needs of the establishment-1
// employees, and the record of what the steps did to each movement of the date (table
// AJUSTESRELOGIO), which the next run takes back before applying the steps again.

#include "payroll/core/ClientClockRules.h"

#include <QDate>
#include <QList>
#include <QString>

#include <map>
#include <optional>
#include <vector>

namespace zz {
class Database;
} // namespace zz

namespace zz::payroll {

inline const QString kClockRecordTable = QStringLiteral("AJUSTESRELOGIO");

// The working year's row for the month of `date`; nullopt without the row.
std::optional<ClientClockParameters> readClockParameters(Database &company, const QString &workingYear,
                                                         const QDate &date);

// True when the company connection reaches the clock's justifications table.
bool clockReachable(Database &company);

// The justifications of the employee numbers and the window, by employee and day, each
// with the initials of the employee of that number in establishment 1. Empty when the
// clock is not reachable.
QList<JustificationRow> readJustifications(Database &company, int codigoFrom, int codigoTo, const QDate &first,
                                           const QDate &last);

// Creates the record table when missing.
void ensureClockRecordTable(Database &company);

// The statement that forgets what the clock did to the movements about to be deleted:
// those RECMOVIM M for which `movementCondition` (on M, with its own parameters) holds.
// Run before the delete, when the record table exists.
QString forgetClockAdjustmentsSql(const QString &movementCondition);

// What a run needs of the employee numbers with justifications in the window or records of
// earlier runs on the date: the justifications, the records, and for each the employee of
// establishment 1, his situation of the month and his movements of the date. Every
// statement is read to its end before the next one runs.
std::map<int, ClockEmployee> readClockEmployees(Database &company, const ClientClockParameters &p, const QDate &date,
                                                int codigoFrom, int codigoTo);

// What the steps gave for some employees, written in bulk inside the caller's open
// transaction (before or after their movements are inserted: the keys differ).
void writeClockAdjustments(Database &company, const QDate &date, const std::vector<ClockWrites> &writes);

} // namespace zz::payroll
