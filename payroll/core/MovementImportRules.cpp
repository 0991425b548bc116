/*
 * Checks the text cells of one sheet row and turns them into typed numbers, or into a message
 * naming the column at fault. readImportRow goes from left to right and stops at the first bad
 * cell, so a row yields at most one refusal. The other functions tell where the sheet ends, word
 * the progress status and salvage an employee number for the refusal list. Columns are counted
 * from 1 throughout, while the arrays start at 0.
 */
#include "payroll/core/MovementImportRules.h"

#include "payroll/core/MovementRules.h"
#include "platform/NumberText.h"

#include <limits>
#include <optional>

namespace zz::payroll {

namespace {

const char *const kColumnNames[7] = {"Estabelecimento", "Funcionário", "Transacção", "Dias Mapa da Caixa",
                                     "Horas",           "Dias",        "Valor"};

QString columnName(int column)
{
    return QStringLiteral("coluna %1 (%2)").arg(column).arg(QString::fromUtf8(kColumnNames[column - 1]));
}

// The three texts go in with a single arg call, so a cell that itself contains %1 or %3 is shown
// as typed and not substituted.
QString refusal(int column, const QString &cell, const char *what)
{
    return QStringLiteral("%1: «%2» %3").arg(columnName(column), cell, QString::fromUtf8(what));
}

const char *const kDetection[7] = {"Estabelecimento Nº", "Funcionário Nº", "Transacção Nº", "Nº Dias Mapa da Caixa",
                                   "Nº de Horas",        "Nº de Dias",     "Valor"};

} // namespace

bool readImportRow(const ImportCells &cells, int row, ImportRow &out, QString &message)
{
    const auto text = [&](int column) { return cells[static_cast<std::size_t>(column - 1)].trimmed(); };
    // Clears what an earlier row left. After a refusal `out` holds just the columns read before
    // the bad one, so it is usable only when the result is true.
    out = ImportRow{};
    out.row = row;
    // The key columns: positive whole numbers the tables can hold.
    int *keys[3] = {&out.estabel, &out.codigo, &out.trsnro};
    for (int column = 1; column <= 3; ++column) {
        const QString cell = text(column);
        const std::optional<qint64> n = NumberText::toWhole(cell);
        // The upper bound is 32767, checked before the narrowing cast; 40000 is refused with the
        // same message as text or 0.
        if (!n || *n <= 0 || *n > std::numeric_limits<qint16>::max()) {
            message = refusal(column, cell, "não é um número inteiro positivo");
            return false;
        }
        *keys[column - 1] = static_cast<int>(*n);
    }
    {
        const QString cell = text(4);
        if (!cell.isEmpty()) {
            const std::optional<qint64> n = NumberText::toWhole(cell);
            if (!n || *n < 0) {
                message = refusal(4, cell, "não é um número inteiro de 0 ou mais");
                return false;
            }
            if (*n > kMaxQuantity) {
                message = outOfLimits(columnName(4), cell);
                return false;
            }
            out.mapCxaDias = static_cast<int>(*n);
        }
    }
    double *numbers[3] = {&out.horas, &out.dias, &out.valor};
    for (int column = 5; column <= 7; ++column) {
        const QString cell = text(column);
        if (cell.isEmpty())
            continue;
        const std::optional<double> v = NumberText::toNumber(cell);
        if (!v) {
            message = refusal(column, cell, "não é um número");
            return false;
        }
        // Either sign passes, so -50 is a valid value; the last column has the wider limit.
        if (!withinLimit(*v, column == 7 ? kMaxValue : kMaxQuantity)) {
            message = outOfLimits(columnName(column), cell);
            return false;
        }
        *numbers[column - 5] = *v;
    }
    return true;
}

bool endsSheet(const QString &employeeCell)
{
    const QString cell = employeeCell.trimmed();
    // Text that is no number compares unequal to 0.0, so "abc" does not end the sheet: its row
    // goes on to be refused and the rows after it are still read.
    return cell.isEmpty() || NumberText::toNumber(cell) == 0.0;
}

QString cellDetectionText(int column)
{
    return QStringLiteral("Detecção de Células, ") + QString::fromUtf8(kDetection[column - 1]);
}

int refusedRowEmployee(const QString &cell)
{
    const std::optional<qint64> codigo = NumberText::toWhole(cell.trimmed());
    // The bound is wider than in readImportRow, so an employee refused there as 40000 is still
    // listed under that number.
    return codigo && *codigo > 0 && *codigo <= std::numeric_limits<qint32>::max() ? static_cast<int>(*codigo) : 0;
}

} // namespace zz::payroll
