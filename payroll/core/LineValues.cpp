/*
 * Turns a movement's figures into the money value of one payroll line, picking a formula by
 * calculation code. lineValue asks needsSalary whether the code depends on the base salary and
 * stops early when that is too low. Otherwise it derives hourly and daily rates, applies the
 * formula in ten-thousandths and rounds the result to cents. Rates and day counts the movement
 * should store travel back beside the value.
 */
#include "payroll/core/LineValues.h"

#include <cmath>

namespace zz::payroll {

// These are exactly the codes whose formula in lineValue reads S, H or D. A new salary formula
// missing here would turn a zero salary into a silent 0.
bool needsSalary(int code)
{
    switch (code) {
    case 3:
    case 5:
    case 7:
    case 8:
    case 10:
    case 12:
    case 13:
    case 14:
    case 15:
    case 16:
    case 19:
    case 21:
        return true;
    default:
        return false;
    }
}

QString salaryRefusedMessage(int employee, Amount salary)
{
    return QStringLiteral("Valor de Ordenado Inválido Func.Nº : %1 Ordenado : %2")
        .arg(employee)
        .arg(plainNumber(toDouble(salary)));
}

LineValue lineValue(int code, const MovementFigures &m, const LineContext &c)
{
    LineValue r;
    if (needsSalary(code) && c.salary < kUnit) {
        r.salaryRefused = true;
        return r;
    }
    const long double S = units(c.salary); // in ten-thousandths
    const long double W = c.workingDays;
    const long double valor = units(m.valor); // a money value, in ten-thousandths
    const long double horas = m.horas, dias = m.dias, perc = m.perc, qtd = m.qtd;
    // Hours in a year, set against 12 salaries: 1040.00 at 40 hours a week gives 12480 / 2080 =
    // 6.00 an hour. With no weekly hours H stays 0, and so do codes 3, 16 and 21.
    const long double weekHours = 52.0L * static_cast<long double>(c.weeklyHours);
    // Hourly and daily values, in ten-thousandths, unrounded.
    const long double H = weekHours > 0 ? S * 12.0L / weekHours : 0.0L;
    const long double D = S / 30.0L;

    long double v = 0; // ten-thousandths
    switch (code) {
    case 1:
    case 23:
    case 24:
        v = valor;
        break;
    case 2:
        // Rounded to cents at once from the two floats.
        v = units(amountOf(roundDecimal(toDouble(m.valor) * m.horas, 2)));
        break;
    case 3:
        v = horas * H;
        r.valorBack = fromUnits(H);
        break;
    case 4: {
        // Days count whole here: 21.6 becomes 22, and the same 22 is written back.
        const double n = std::trunc(roundDecimal(m.dias, 0));
        v = valor * n;
        r.diasBack = n;
        break;
    }
    case 5:
        v = D * W;
        r.diasBack = c.workingDays;
        break;
    case 6:
        v = valor * 30;
        r.diasBack = 30;
        break;
    case 7:
        v = D * 30;
        r.diasBack = 30;
        break;
    case 8:
        v = perc * S / 100;
        r.valorBack = c.salary;
        break;
    case 9:
    case 18:
        v = dias * valor;
        break;
    case 10:
        v = dias * D;
        r.valorBack = fromUnits(D);
        break;
    case 11:
    case 17:
        v = horas * valor;
        break;
    case 12:
        v = horas * D;
        r.valorBack = fromUnits(D);
        break;
    case 13:
        v = perc > 0 ? perc * (S - units(c.absences)) / 100 : 0;
        break;
    case 14:
        v = S;
        break;
    case 15:
        v = dias * (S / 22);
        break;
    case 16: {
        // Passing through Amount makes the line use the very hourly value written back; code 3
        // multiplies the unrounded H instead.
        const long double h4 = units(fromUnits(H));
        v = horas * h4 * perc / 100;
        r.valorBack = fromUnits(H);
        break;
    }
    case 19:
        v = dias * D * perc / 100;
        r.valorBack = fromUnits(D);
        break;
    case 20:
        v = qtd * valor;
        break;
    case 21: {
        const long double h4 = units(fromUnits(H));
        // 2 hours over 22 working days at 6.00 and 50% come to 132.00.
        v = horas * W * h4 * perc / 100;
        r.diasBack = c.workingDays;
        r.valorBack = fromUnits(H);
        break;
    }
    case 22:
        v = valor * W;
        r.diasBack = c.workingDays;
        break;
    default:
        v = 0;
        break;
    }
    r.value = roundCents(fromUnits(v));
    return r;
}

} // namespace zz::payroll
