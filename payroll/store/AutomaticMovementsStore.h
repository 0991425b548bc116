#pragma once

// The statements of the automatic movements: what a run reads of the employees of the
// ranges (situation, fixed transactions, subsidy plans, movements of the date), and the
// undo commands' deletes and updates.

#include "payroll/core/AutomaticMovementsRules.h"
#include "payroll/store/MovementsStore.h"

#include <QDate>
#include <QString>

#include <map>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace zz {
class Database;
} // namespace zz

namespace zz::payroll {

// An employee by establishment and number.
using AutoKey = std::pair<int, int>;

// The general parameters the run needs.
struct AutoParameters
{
    int ultMes = 0;
    int subAlim = 0;
    int subFerias = 0;
    int subNatal = 0;
};
std::optional<AutoParameters> readAutoParameters(Database &company, const QString &year);

struct AutoEmployee
{
    int estabel = 0;
    int codigo = 0;
    QString tipoFunc;
    QString aprovado;
};

// The active employees of the ranges, in establishment and number order.
std::vector<AutoEmployee> autoEmployees(Database &company, const AutoRequest &r);

// The month situation (FUNCSITEMPR.ACTUAL) of every employee that has a row.
std::map<AutoKey, QString> autoSituations(Database &company, const AutoRequest &r);

// The fixed transactions of the ranges' employees, in transaction order.
std::map<AutoKey, std::vector<AutoFixed>> autoFixedTransactions(Database &company, const AutoRequest &r);

// The twelfths of each employee's subsidy plan on the date; only the plan's first row counts.
std::map<AutoKey, AutoPlan> autoPlans(Database &company, const AutoRequest &r);

// What the run needs of the movements already on the date.
struct DateMovements
{
    std::map<int, int> subAlimByTrs; // transaction -> SUBALIM
    bool locked = false;             // one of them processed or on a receipt
};
std::map<AutoKey, DateMovements> autoDateMovements(Database &company, const AutoRequest &r);

// Every transaction by its number.
std::unordered_map<int, TransInfo> autoTransactions(Database &company);

// Each employee's receipt of the date (the first by number).
std::map<AutoKey, int> autoReceiptsOfDate(Database &company, const AutoRequest &r);

// What an annulment's statements did.
struct AnnulCounts
{
    int deleted = 0;         // automatic movements deleted
    int receiptsDeleted = 0; // receipts deleted
};

// The active employees of the ranges before `until` (all: nullopt) undone by one statement
// of each kind, inside the caller's transaction: their receipts of the date go, their
// automatic movements too when deleteAutomatic (with what the clock recorded of them when
// clockRecords), and the rest are freed.
AnnulCounts annulEmployees(Database &company, const AutoRequest &r, const std::optional<AutoKey> &until,
                           bool deleteAutomatic, bool clockRecords);

// The same for one employee, `receipt` his receipt of the date if any.
AnnulCounts annulEmployee(Database &company, const QDate &date, int estabel, int codigo,
                          const std::optional<int> &receipt, bool deleteAutomatic, bool clockRecords);

// Every manual movement of the date not processed nor on a receipt deleted, with its day
// rows (and what the clock recorded of it when clockRecords), inside the caller's
// transaction; the movements deleted.
int deleteManualMovementRows(Database &company, const QDate &date, bool clockRecords);

} // namespace zz::payroll
