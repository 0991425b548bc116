#pragma once

// The value of a receipt line from its calculation code (1 to 24) and its movement.

#include "payroll/core/RunMoney.h"

#include <optional>

namespace zz::payroll {

// The columns of the line's movement that the codes read.
struct MovementFigures
{
    double horas = 0;
    double dias = 0;
    Amount valor = 0;
    double perc = 0;
    double qtd = 0;
};

// What the receipt and the employee give every line.
struct LineContext
{
    Amount salary = 0;      // S: the monthly base salary
    double weeklyHours = 0; // FUNC.HORASSEMANA
    int workingDays = 0;    // W: working days of the month given to the run
    Amount absences = 0;    // A: DESCONTO of the receipt's "FI" and "FJ" lines (code 13)
};

struct LineValue
{
    Amount value = 0;                // V, at two decimals
    bool salaryRefused = false;      // a salary code met a salary below 1.00: V = 0, nothing written back
    std::optional<Amount> valorBack; // written into the movement's VALOR
    std::optional<double> diasBack;  // written into the movement's DIAS (and, for code 4, the line's QTD)
};

// Codes whose value needs a salary of at least 1.00.
bool needsSalary(int code);
// Codes computed in the second pass, once every other line has its amount.
inline bool isSecondPassCode(int code) { return code == 4 || code == 13 || code == 14; }

// V of one line by its code; any code outside 1 to 24 gives 0.
LineValue lineValue(int code, const MovementFigures &m, const LineContext &c);

// The text shown when a salary code meets a salary below 1.00.
QString salaryRefusedMessage(int employee, Amount salary);

} // namespace zz::payroll
