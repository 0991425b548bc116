// The runs of the bank of hours: the opening checks of the two transactions, and each change
// of a movement with the recomputation of the employee's running balances that follows it,
// one transaction each, so a failure leaves rows and balances as they were.
#pragma once

#include "employees/core/HoursBankRules.h"

#include <QString>

namespace zz {
class Database;
} // namespace zz

namespace zz::employees {

// The opening checks: the message that closes the register, empty when the debit
// transaction is a deduction ("D") and the credit one an earning ("A").
QString checkHoursTransactions(Database &company, int debit, int credit, HoursTransactions *out = nullptr);

// Writes a new movement and recomputes the employee's balances. Throws zz::Error with
// the duplicate message when the day already has a movement of that type, or when the
// hours are not above 0.
void insertHoursMovement(Database &company, const HoursKey &key, const QString &designacao, const QString &tipo,
                         double hours);
// Changes the hours of a movement (the sign follows its stored type) and recomputes.
void alterHoursMovement(Database &company, const HoursKey &key, double hours);
// Deletes a movement and recomputes.
void deleteHoursMovement(Database &company, const HoursKey &key);

// The running balance of every row of the employee, in the order of the register (by
// day, a day's credit before its debit). Runs inside the caller's transaction.
void ActSaldos(Database &company, int estabel, int codigo);

} // namespace zz::employees
