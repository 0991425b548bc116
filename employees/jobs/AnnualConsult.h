// The runs of the annual employee consult without a window: the year's closed payslips of a
// range turned into one row a month per employee in the user's FUNCESTAT, the print's chart
// tables, and the figures of one employee's payslips as the annual report prints them.
#pragma once

#include "employees/core/AnnualConsultRules.h"

#include <QList>
#include <QString>

#include <functional>

namespace zz {
class Database;
} // namespace zz

namespace zz::employees {

// The run: reads the year's closed payslips of the range and their lines, and only when every
// employee and transaction is there replaces every FUNCESTAT row of the user (of every year)
// with the new month rows, in one transaction. `progress(done, total)` follows the payslips.
ConsultResult runAnnualConsult(Database &company, const QString &user, const ConsultRange &range,
                               const std::function<void(int, int)> &progress = {});

// The print's chart tables: the user's "SALP034" points of SALDOS (net pay), SALDOS1 (absence
// hours) and SALDOS2 (overtime value) replaced by the months given, each value rounded to cents.
void createSaldosFile(Database &company, const QString &user, const QList<MonthFigures> &months);

// Every payslip of the employee in the year, open ones included, in month order.
QList<PayslipFigures> employeePayslips(Database &company, const QString &ano, int estabel, int funcnro);

} // namespace zz::employees
