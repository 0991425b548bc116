// The annual employee consult without a window: the year's closed payslips of a range
// turned into one row a month per employee in the user's FUNCESTAT, the month rows of one
// employee, their chart points, the chart tables SALDOS/SALDOS1/SALDOS2, and the figures of
// one payslip as the annual report prints them. The absence and overtime hours of a line are
// the shared rule's (payroll/core/AbsenceRule, variant of this consult).
#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include <array>
#include <functional>

namespace zz {
class Database;
} // namespace zz

namespace zz::employees {

inline const QString kConsultProgram = QStringLiteral("SALP034");

struct ConsultRange
{
    QString ano;
    int estabel1 = 0;
    int estabel2 = 0;
    int codigo1 = 0;
    int codigo2 = 0;
};

// The seven absence and overtime figures of a line or a payslip.
struct AbsenceFigures
{
    double faltaJRem = 0;   // paid justified hours
    double faltaJNRem = 0;  // unpaid justified hours
    double faltaIJRem = 0;  // paid unjustified hours
    double faltaIJNRem = 0; // unpaid unjustified hours
    double faltaTot = 0;    // the four together
    double hrsExtras = 0;   // overtime hours
    double valExtras = 0;   // overtime value

    AbsenceFigures &operator+=(const AbsenceFigures &o);
};

// One FUNCESTAT row.
struct MonthFigures
{
    int mes = 0;
    int estabel = 0;
    int funcnro = 0;
    AbsenceFigures hours;
    double valAbonos = 0;
    double valDescontos = 0;
    double valOutDeduz = 0;
    double valCaixa = 0;
    double valIrs = 0;
    double valSindicato = 0;
    double valLiquido = 0;
};

// What the consult reads of a payslip line: the transaction's type, family and calculation
// code as they stand in TRANS, the line's quantity, unit and earning, the employee's weekly hours.
struct ConsultLine
{
    QString tipo;
    QString family;
    int calculo = 0;
    double qtd = 0;
    QString unidade;
    double abono = 0;
    double horasSemana = 0;
};

// The line's figures. `withSkipped`: the annual report also counts the lines the run leaves
// out (calculation 23).
AbsenceFigures lineFigures(const ConsultLine &line, bool withSkipped = false);

// Why a run stopped: "Funcionário Inexistente N" or "Transacção Inexistente N".
struct ConsultResult
{
    int receipts = 0; // payslips read
    int rows = 0;     // month rows written
    QString stop;     // empty when complete; then nothing was changed
    bool complete() const { return stop.isEmpty(); }
};

// The run: reads the year's closed payslips of the range and their lines, and only when every
// employee and transaction is there replaces every FUNCESTAT row of the user (of every year)
// with the new month rows, in one transaction. `progress(done, total)` follows the payslips.
ConsultResult runAnnualConsult(Database &company, const QString &user, const ConsultRange &range,
                               const std::function<void(int, int)> &progress = {});

// The user's month rows of one employee in the year, in month order.
QList<MonthFigures> employeeMonths(Database &company, const QString &user, const QString &ano, int estabel,
                                   int funcnro);

// Twelve chart points, January first: the month's value of `field`, 0 for a month without a row.
std::array<double, 12> chartPoints(const QList<MonthFigures> &months, double (*field)(const MonthFigures &));

// The print's chart tables: the user's "SALP034" points of SALDOS (net pay), SALDOS1 (absence
// hours) and SALDOS2 (overtime value) replaced by the months given, each value rounded to cents.
void createSaldosFile(Database &company, const QString &user, const QList<MonthFigures> &months);

// One payslip of the annual report with its computed figures.
struct PayslipFigures
{
    int recnro = 0;
    QDate data;
    int mes = 0;
    double abonos = 0, descontos = 0, valFaltas = 0, valLiquido = 0, caixa = 0, irs = 0, sindicato = 0, valOutDeduz = 0;
    AbsenceFigures hours;
    bool figuresKnown = true; // false: a line's transaction is missing, the figures stay empty
    int missingTransaction = 0;
};

// Every payslip of the employee in the year, open ones included, in month order.
QList<PayslipFigures> employeePayslips(Database &company, const QString &ano, int estabel, int funcnro);

} // namespace zz::employees
