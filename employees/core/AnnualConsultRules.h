// The annual employee consult on values: a payslip line's absence and overtime figures (the
// shared rule's, payroll/core/AbsenceRule, variant of this consult), the month rows a run
// makes of the payslips read, their chart points and the print's chart tables. Money is read
// into Money::Amount and summed there; hours stay doubles.
#pragma once

#include "platform/Amount.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <vector>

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
    double faltaJRem = 0;        // paid justified hours
    double faltaJNRem = 0;       // unpaid justified hours
    double faltaIJRem = 0;       // paid unjustified hours
    double faltaIJNRem = 0;      // unpaid unjustified hours
    double faltaTot = 0;         // the four together
    double hrsExtras = 0;        // overtime hours
    Money::Amount valExtras = 0; // overtime value

    AbsenceFigures &operator+=(const AbsenceFigures &o);
};

// One FUNCESTAT row.
struct MonthFigures
{
    int mes = 0;
    int estabel = 0;
    int funcnro = 0;
    AbsenceFigures hours;
    Money::Amount valAbonos = 0;
    Money::Amount valDescontos = 0;
    Money::Amount valOutDeduz = 0;
    Money::Amount valCaixa = 0;
    Money::Amount valIrs = 0;
    Money::Amount valSindicato = 0;
    Money::Amount valLiquido = 0;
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
    Money::Amount abono = 0;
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

// A transaction as the run reads it: its type, family and calculation code in TRANS, and
// whether the rule gives its lines some figure at all.
struct ConsultTransaction
{
    QString tipo;
    QString family;
    int calculo = 0;
    bool counted = false;
};
ConsultTransaction consultTransaction(const QString &tipo, const QString &family, int calculo);

// A payslip line as the run reads it.
struct ConsultLineRow
{
    int recnro = 0;
    int trsnro = 0;
    int unit = 0; // index into the units read
    double qtd = 0;
    Money::Amount abono = 0;
};

// A payslip as the run reads it: the seven money columns ABONOS .. VALLIQUIDO.
struct ConsultSlip
{
    int recnro, mes, estnro, funcnro;
    Money::Amount values[7];
};

// Two numbers (establishment and employee, or two others) as one key.
inline qint64 pairKey(int a, int b) { return (static_cast<qint64>(a) << 32) | static_cast<quint32>(b); }

// What a run read: the transactions, each employee's weekly hours (by pairKey), the lines of
// every payslip taken (in payslip order, `linesOf` the [first, end) of each payslip), their
// units, and the payslips in the run's order.
struct ConsultReads
{
    QHash<int, ConsultTransaction> trans;
    QHash<qint64, double> weeklyHours;
    std::vector<ConsultLineRow> lines;
    QHash<int, QPair<int, int>> linesOf;
    QStringList units;
    std::vector<ConsultSlip> slips;
};

// The month rows of the payslips read, one per employee and month in the order first met;
// `stop` says why the run stops (an employee or a transaction missing), and then nothing is
// to be written. `progress(done, total)` follows the payslips.
struct ConsultMonths
{
    std::vector<MonthFigures> months;
    int receipts = 0;
    QString stop;
};
ConsultMonths consultMonths(const ConsultReads &reads, const std::function<void(int, int)> &progress = {});

// One figure of a month row as a column, a chart or a total shows it: an amount of money
// (summed exactly) or a number of hours.
class MonthField
{
public:
    using MoneyOf = Money::Amount (*)(const MonthFigures &);
    using HoursOf = double (*)(const MonthFigures &);
    MonthField() = default;
    static MonthField money(MoneyOf f) { return MonthField(f, nullptr); }
    static MonthField hours(HoursOf f) { return MonthField(nullptr, f); }

    bool isSet() const { return m_money || m_hours; }
    bool isMoney() const { return m_money != nullptr; }
    MoneyOf moneyOf() const { return m_money; }
    HoursOf hoursOf() const { return m_hours; }
    // The month's figure as shown: money as the double of its amount.
    double shown(const MonthFigures &m) const;
    // The figure of all the months together.
    double total(const QList<MonthFigures> &months) const;

private:
    MonthField(MoneyOf money, HoursOf hours) : m_money(money), m_hours(hours) {}
    MoneyOf m_money = nullptr;
    HoursOf m_hours = nullptr;
};

// Twelve chart points, January first: the month's value of `field`, 0 for a month without a row.
std::array<double, 12> chartPoints(const QList<MonthFigures> &months, const MonthField &field);

// The points of one chart table: the month's value of `field` rounded to cents, a month
// given twice adding into its one point.
QMap<int, double> saldosPoints(const QList<MonthFigures> &months, const MonthField &field);
// The month's legend on the chart: its name's first three letters.
QString monthAbbreviation(int month);

// One payslip of the annual report with its computed figures.
struct PayslipFigures
{
    int recnro = 0;
    QDate data;
    int mes = 0;
    Money::Amount abonos = 0, descontos = 0, valFaltas = 0, valLiquido = 0, caixa = 0, irs = 0, sindicato = 0,
                  valOutDeduz = 0;
    AbsenceFigures hours;
    bool figuresKnown = true; // false: a line's transaction is missing, the figures stay empty
    int missingTransaction = 0;
};

} // namespace zz::employees
