// The statements of the annual employee consult: the year's closed payslips of a range and
// their lines read for a run, the user's month rows (FUNCESTAT) written and read, the chart
// tables SALDOS/SALDOS1/SALDOS2, and one employee's payslips for the annual report.
// jobs/AnnualConsult strings them with the rules.
#pragma once

#include "employees/core/AnnualConsultRules.h"

#include <QList>
#include <QMap>
#include <QString>

#include <vector>

namespace zz {
class Database;
} // namespace zz

namespace zz::employees {

// Every transaction of TRANS as the consult reads it.
QHash<int, ConsultTransaction> consultTransactions(Database &company);

// What a run reads: the transactions, the employees' weekly hours, the lines of the range's
// closed payslips of the year and the payslips in the run's order.
ConsultReads readConsult(Database &company, const ConsultRange &range);

// Replaces every FUNCESTAT row of the user (of every year) with the month rows, in one
// transaction.
void writeConsultMonths(Database &company, const QString &user, const QString &ano,
                        const std::vector<MonthFigures> &months);

// The user's month rows of one employee in the year, in month order.
QList<MonthFigures> employeeMonths(Database &company, const QString &user, const QString &ano, int estabel,
                                   int funcnro);

// One chart table's points of the user's "SALP034" replaced by those given, in the caller's
// transaction.
void replaceChartPoints(Database &company, const QString &user, const QString &table, const QMap<int, double> &points);

// The employee's weekly hours (0 without him).
double weeklyHours(Database &company, int estabel, int funcnro);

// Every payslip of the employee in the year, open ones included, in month order, with the
// payslip's own figures; the hours are left to the lines.
QList<PayslipFigures> payslipRows(Database &company, const QString &ano, int estabel, int funcnro);

// A line of those payslips.
struct PayslipLine
{
    int recnro = 0;
    int trsnro = 0;
    double qtd = 0;
    QString unidade;
    Money::Amount abono = 0;
};
// The lines of the employee's payslips of the year, by payslip and transaction.
std::vector<PayslipLine> payslipLines(Database &company, const QString &ano, int estabel, int funcnro);

} // namespace zz::employees
