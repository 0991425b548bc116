// The runs of the bulk salary change: the raise of the clerk's simulation, its totals, and
// the save with the notice mail when the installation asks for one.
#pragma once

#include "employees/core/SalaryChangeRules.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace zz {
class Database;
} // namespace zz

namespace zz::employees {

// Raises every simulation row of the user; false (nothing changed) when neither the
// percentage nor the amount is above 0. One transaction.
bool simulateRaise(Database &company, const QString &util, double perc, Money::Amount amount);

// The totals of the user's simulation.
SalaryTotals simulationTotals(Database &company, const QString &util);

// The notice the settings file asks for: none when the file is missing or its first line is
// empty. When the log file exists it is rewritten (the user, the time and the employee range)
// and attached. Paths are the system's, mapped under the installation's root.
std::optional<SalaryNotice> prepareSalaryNotice(const QString &util, const QDateTime &now,
                                                const SalarySelection &selection);

// The save: the notice first when one is asked for (a failure saves nothing and is thrown as
// Error), then every simulation row of the user into the base-salary transaction, in one
// transaction. Returns the rows saved.
int saveSalaryChange(Database &company, const QString &util, int vencBase, const SalarySelection &selection,
                     const SalaryNoticeSender &send, const QDateTime &now = QDateTime::currentDateTime());

// The platform's sender (SMTP).
SalaryNoticeSender defaultSalaryNoticeSender();

} // namespace zz::employees
