// The statements of the bank of hours (FUNCBANCOHORAS): the transactions' rows in TRANS, a
// movement's row written, changed or deleted, the rows and balances the running balance
// reads and rewrites, and the register's and consult's sums and grids. jobs/HoursBank
// strings them with the rules, one transaction per change.
#pragma once

#include "employees/core/HoursBankRules.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <optional>
#include <vector>

namespace zz {
class Database;
} // namespace zz

namespace zz::employees {

// A transaction's type and designation; nothing when it is not in TRANS.
std::optional<TransactionKind> transactionKind(Database &company, int trsnro);

// A transaction's designation; nothing when it is not in TRANS.
std::optional<QString> transactionDesignation(Database &company, int trsnro);

bool hoursMovementExists(Database &company, const HoursKey &key);

// The stored type of a movement; empty when the movement is gone.
QString storedHoursType(Database &company, const HoursKey &key);

// The row of a new movement (the designation cut to the column's 30 characters).
void insertHoursRow(Database &company, const HoursKey &key, const QString &designacao, const QString &tipo,
                    double hours, double real);
// The hours of a movement and their signed value.
void updateHoursRow(Database &company, const HoursKey &key, double hours, double real);
void deleteHoursRow(Database &company, const HoursKey &key);

// The employee's rows in the register's order (by day, a day's credit before its debit).
std::vector<HoursBalanceRow> hoursBalanceRows(Database &company, int estabel, int codigo);
// Writes the balances given, in the caller's transaction.
void writeHoursBalances(Database &company, int estabel, int codigo, const std::vector<HoursBalanceChange> &changes);

HoursSums hoursSums(Database &company, int estabel, int codigo);

// The register's grid statement, with :WEstabel and :WCodigo.
QString hoursRegisterSql();

HoursTotals hoursTotals(Database &company, int estabel, int codigo);

// The consult's grid: an employee's movements of a period (both days included), with
// :WEstabel, :WCodigo, :WData1, :WData2.
QString hoursPeriodSql();

} // namespace zz::employees
