// The check of one row of the movements sheet.
#include "payroll/core/MovementImportRules.h"

#include <gtest/gtest.h>

using namespace zz::payroll;

namespace {

// Fills the cells from the left in sheet order, Estabelecimento first and Valor seventh. A shorter
// list leaves the remaining cells as empty strings, so a case can stop at the column it is about.
// The caller passes at most seven texts.
ImportCells cells(std::initializer_list<const char *> texts)
{
    ImportCells c;
    std::size_t i = 0;
    for (const char *t : texts)
        c[i++] = QString::fromUtf8(t);
    return c;
}

} // namespace

TEST(MovementImportRow, CellsAreTrimmedAndEmptyNumbersAreZero)
{
    ImportRow r;
    QString message;
    // Decimals use a comma, so "-1,5" reads as -1.5, and a negative number of hours is accepted.
    // Horas comes before Dias in the sheet. The 4 is the sheet's row number and is only carried
    // into the result.
    ASSERT_TRUE(readImportRow(cells({" 1 ", " 5 ", " 33 ", "2", "-1,5", "3", "12,34"}), 4, r, message))
        << qPrintable(message);
    EXPECT_EQ(r.row, 4);
    EXPECT_EQ(r.estabel, 1);
    EXPECT_EQ(r.codigo, 5);
    EXPECT_EQ(r.trsnro, 33);
    EXPECT_EQ(r.mapCxaDias, 2);
    EXPECT_DOUBLE_EQ(r.horas, -1.5);
    EXPECT_DOUBLE_EQ(r.dias, 3);
    EXPECT_DOUBLE_EQ(r.valor, 12.34);

    // The same r is used again, so the zeros below show that empty cells overwrite the 2, 3 and
    // 12.34 of the first row.
    ASSERT_TRUE(readImportRow(cells({"1", "5", "33", "", "8,5", "", ""}), 2, r, message));
    EXPECT_EQ(r.mapCxaDias, 0);
    EXPECT_DOUBLE_EQ(r.horas, 8.5);
    EXPECT_DOUBLE_EQ(r.dias, 0);
    EXPECT_DOUBLE_EQ(r.valor, 0);
}

TEST(MovementImportRow, TheFirstBadCellNamesItsColumn)
{
    struct Case
    {
        ImportCells cells;
        const char *message;
    };
    // Columns 1 to 3 need a whole number above zero, and 40000 is already too large for the third.
    // Column 4 also takes 0 or an empty cell.
    const Case cases[] = {
        {cells({"1.5", "5", "33"}), "coluna 1 (Estabelecimento): «1.5» não é um número inteiro positivo"},
        {cells({"1", "0", "33"}), "coluna 2 (Funcionário): «0» não é um número inteiro positivo"},
        {cells({"1", "5", "40000"}), "coluna 3 (Transacção): «40000» não é um número inteiro positivo"},
        {cells({"1", "5", ""}), "coluna 3 (Transacção): «» não é um número inteiro positivo"},
        {cells({"1", "5", "33", "-1"}), "coluna 4 (Dias Mapa da Caixa): «-1» não é um número inteiro de 0 ou mais"},
        {cells({"1", "5", "33", "1,5"}), "coluna 4 (Dias Mapa da Caixa): «1,5» não é um número inteiro de 0 ou mais"},
        {cells({"1", "5", "33", "", "abc"}), "coluna 5 (Horas): «abc» não é um número"},
        {cells({"1", "5", "33", "", "", "", "1x"}), "coluna 7 (Valor): «1x» não é um número"},
    };
    for (const Case &c : cases) {
        ImportRow r;
        QString message;
        EXPECT_FALSE(readImportRow(c.cells, 3, r, message)) << c.message;
        EXPECT_EQ(message, QString::fromUtf8(c.message));
    }
}

TEST(MovementImportRow, TheEmployeeOfARefusedRowAsFarAsItReads)
{
    // This gives a refused row an employee number for its report, without a message of its own.
    // Text, negatives and numbers too large for an int all give 0.
    EXPECT_EQ(refusedRowEmployee(QStringLiteral(" 12 ")), 12);
    EXPECT_EQ(refusedRowEmployee(QStringLiteral("x")), 0);
    EXPECT_EQ(refusedRowEmployee(QStringLiteral("-3")), 0);
    EXPECT_EQ(refusedRowEmployee(QStringLiteral("99999999999")), 0);
}

TEST(MovementImportRow, AnEmptyOrZeroEmployeeCellEndsTheSheet)
{
    // Zero counts in any spelling, with sign, spaces, comma or point. Unreadable text such as
    // "abc" does not end the sheet, so rows after a typing error are still reached.
    for (const char *cell : {"", "  ", "0", "000", "0,0", "-0", " 0.00 "})
        EXPECT_TRUE(endsSheet(QString::fromUtf8(cell))) << cell;
    for (const char *cell : {"1", "01", "0,5", "abc", "0x"})
        EXPECT_FALSE(endsSheet(QString::fromUtf8(cell))) << cell;
}
