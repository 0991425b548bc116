// The receipt documents' rules on values: the layout the parameters name, the consult's
// date checks, a line's day boxes and the hourly wage a receipt shows.
#include "payroll/core/ReceiptDocumentRules.h"

#include <gtest/gtest.h>

#include <utility>

using namespace zz::payroll;

TEST(ReceiptLayoutChoice, TheParametersTextNamesTheLayout)
{
    // An empty text and "0" fall back to Portrait like "1". A text that names no layout gives None
    // instead of the fallback.
    const std::pair<const char *, ReceiptLayout> cases[] = {
        {"", ReceiptLayout::Portrait},   {"0", ReceiptLayout::Portrait},   {"1", ReceiptLayout::Portrait},
        {"2", ReceiptLayout::Landscape}, {"3", ReceiptLayout::Continuous}, {"4", ReceiptLayout::None},
        {"A", ReceiptLayout::None}};
    for (const auto &[text, layout] : cases)
        EXPECT_EQ(receiptLayoutFor(QString::fromLatin1(text)), layout) << text;
}

TEST(ReceiptConsultChecks, DatesOutsideTheYearAndAnEndBeforeTheStartAreRefused)
{
    // An invalid date is refused with the same message as a date in another year.
    EXPECT_EQ(checkConsultYear(QDate(2023, 12, 31), QStringLiteral("2024")), QStringLiteral("Ano Inválido"));
    EXPECT_EQ(checkConsultYear(QDate(), QStringLiteral("2024")), QStringLiteral("Ano Inválido"));
    EXPECT_TRUE(checkConsultYear(QDate(2024, 1, 1), QStringLiteral("2024")).isEmpty());
    // Both dates are in March: an end before the start gets the month message too. A period of one
    // day is accepted.
    EXPECT_EQ(checkConsultDates(QDate(2024, 3, 10), QDate(2024, 3, 9)),
              QStringLiteral("Mes Inválido!!! Faça a selecção dentro do mesmo Mês"));
    EXPECT_TRUE(checkConsultDates(QDate(2024, 3, 10), QDate(2024, 3, 10)).isEmpty());
}

TEST(ReceiptDayBoxes, DaysWinOverHoursAndNumbersArePlain)
{
    // Each entry is day, hours, days, and box 0 belongs to day 1. Day 1 shows its 1 day and not
    // its 8 hours, and day 3 with neither stays empty. Days 0 and 32 have no box and are dropped,
    // which the loop below confirms for days 4 to 30.
    const auto boxes = dayBoxTexts({{1, 8, 1}, {2, 7.5, 0}, {3, 0, 0}, {31, 0, 0.5}, {0, 8, 1}, {32, 8, 1}});
    EXPECT_EQ(boxes[0], QStringLiteral("1"));
    EXPECT_EQ(boxes[1], QStringLiteral("7,5"));
    EXPECT_EQ(boxes[2], QString());
    EXPECT_EQ(boxes[30], QStringLiteral("0,5"));
    for (int d = 3; d < 30; ++d)
        EXPECT_TRUE(boxes[static_cast<std::size_t>(d)].isEmpty());
}

// The wage is salary x 12 / (52 x weekly hours). For employee 1 that is 1040 x 12 / (52 x 40) =
// 6.00.
TEST(ReceiptHourlyWage, TheBaseSalaryOfTheEmployeesTypeOverFiftyTwoWeeks)
{
    EmissionData d;
    // These parameters hold transaction numbers, not amounts. They are the third part of the
    // fixedValues keys below, after establishment and employee.
    d.parameters.vencBase = 1;
    d.parameters.estagio = 2;
    d.parameters.vencEstrg = 3;
    d.parameters.vencBaseLib = 4;
    // The map key and the employee's own fields must agree, and the establishment is 1 in every
    // key of this test.
    auto employee = [&](int codigo, const char *tipo, double hours) {
        ReceiptEmployee e;
        e.estabel = 1;
        e.codigo = codigo;
        e.tipoFunc = QString::fromLatin1(tipo);
        e.horasSemana = hours;
        d.employees[{1, codigo}] = e;
    };
    employee(1, "E", 40);
    d.fixedValues[{1, 1, 1}] = 1040;
    employee(2, "L", 40);
    // The 5000 is there to be ignored: a liberal professional is paid from VENCBASELIB, so 2080 x
    // 12 / 2080 gives 12.00.
    d.fixedValues[{1, 2, 1}] = 5000;
    d.fixedValues[{1, 2, 4}] = 2080;
    // Trainees and non-residents under VENCBASE like any employee.
    employee(3, "T", 40);
    d.fixedValues[{1, 3, 1}] = 1040;
    employee(4, "N", 40);
    d.fixedValues[{1, 4, 2}] = 520; // only under ESTAGIO: no base salary
    employee(8, "N", 40);
    d.fixedValues[{1, 8, 1}] = 520;
    employee(5, "E", 40);
    // A salary under one euro is refused with its own message, which differs from the one for a
    // salary that is not there.
    d.fixedValues[{1, 5, 1}] = 0.99;
    // Weekly hours of zero would divide by zero. The wage is then 0 without a message, as the
    // salary itself is valid.
    employee(6, "E", 0);
    d.fixedValues[{1, 6, 1}] = 1040;
    employee(9, "L", 40);
    d.fixedValues[{1, 9, 1}] = 1040; // under VENCBASE only: a liberal's base is missing
    // Only establishment and employee number are set on the receipt, so salary, type and hours
    // come from d. The rows must be in d before the call.
    auto wage = [&](int codigo) {
        ClosedReceipt r;
        r.estnro = 1;
        r.funcnro = codigo;
        return hourlyWage(d, r);
    };
    EXPECT_DOUBLE_EQ(wage(1).value, 6.0);
    EXPECT_TRUE(wage(1).message.isEmpty());
    EXPECT_DOUBLE_EQ(wage(2).value, 12.0);
    EXPECT_DOUBLE_EQ(wage(3).value, 6.0);
    EXPECT_TRUE(wage(3).message.isEmpty());
    EXPECT_DOUBLE_EQ(wage(8).value, 3.0);
    EXPECT_EQ(wage(4).value, 0.0);
    EXPECT_EQ(wage(4).message,
              QStringLiteral("O Vencimento base de Funcionários não foi encontrado, ver parâmetros Gerais"));
    EXPECT_EQ(wage(5).value, 0.0);
    EXPECT_EQ(wage(5).message, QStringLiteral("Valor de Ordenado Inválido Func.Nº : 5 Ordenado : 0,99"));
    EXPECT_EQ(wage(6).value, 0.0);
    EXPECT_TRUE(wage(6).message.isEmpty());
    EXPECT_EQ(wage(9).value, 0.0);
    EXPECT_EQ(wage(9).message,
              QStringLiteral("O Vencimento base de Funcionários não foi encontrado, ver parâmetros Gerais"));
    EXPECT_EQ(wage(7).value, 0.0); // no employee row, no salary
    EXPECT_EQ(wage(7).message,
              QStringLiteral("O Vencimento base de Funcionários não foi encontrado, ver parâmetros Gerais"));
}
