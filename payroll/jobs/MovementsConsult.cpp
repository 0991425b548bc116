/*
 * Builds the rows of the movements listing for a list of employees and a date range. One read puts
 * the movement lines into out.movements and gives each employee's run of them. The employee loop
 * then attaches each run to its employee, in list order. With selection.detail a second read folds
 * the day rows into one printed row per movement.
 */
#include "payroll/jobs/MovementsConsult.h"

#include <optional>

namespace zz::payroll {

MovementListing buildMovementListing(Database &company, const MovementSelection &selection,
                                     const QList<ConsultEmployee> &employees)
{
    QStringList dayFields{QStringLiteral("MOVKEY"), QStringLiteral("CAPTION")};
    for (int d = 1; d <= 31; ++d)
        dayFields << QStringLiteral("D%1").arg(d, 2, 10, QLatin1Char('0'));
    MovementListing out{MovementLines(), report::VectorRowSource(dayFields)};
    // An empty list or a reversed range gives a listing without rows, though the day source
    // already has its 33 fields.
    if (employees.isEmpty() || selection.date2 < selection.date1)
        return out;

    // The lines as the engine gives them, in employee order: each employee's run of lines
    // found by his key.
    const EmployeeBounds bounds = employeeBounds(employees);
    const EmployeeRuns runs = readMovementLines(company, selection.date1, selection.date2, bounds, out.movements);

    for (const ConsultEmployee &e : employees) {
        const auto it = runs.constFind(employeeRunKey(e.estabel, e.codigo));
        if (it == runs.cend())
            continue;
        const int index = out.movements.addEmployee(
            {e.estabel, e.codigo, e.nome, e.tipoFunc, e.profiss, e.catProf, employeeKeyText(e.estabel, e.codigo)});
        for (int line = it->first; line < it->second; ++line)
            out.movements.addRow(line, index);
    }

    if (selection.detail) {
        std::optional<MovementKey> current;
        QList<DayRow> rows;
        auto flush = [&] {
            if (rows.isEmpty())
                return;
            const DayBand band = dayBand(rows);
            QVariantList values{movementKeyText(*current), band.caption};
            for (const QString &c : band.cells)
                values << c;
            out.days.addRow(values);
            rows.clear();
        };
        for (const auto &[key, row] : dayRowsOfRanges(company, selection.date1, selection.date2, bounds.estabel1,
                                                      bounds.estabel2, bounds.codigo1, bounds.codigo2)) {
            // A change in any part of the key closes the movement in hand. The flush comes before
            // current is replaced, because it prints the old key.
            if (!current || key.date != current->date || key.estabel != current->estabel
                || key.codigo != current->codigo || key.trsnro != current->trsnro) {
                flush();
                current = key;
            }
            rows << row;
        }
        // No key change follows the last movement, so its rows are written here.
        flush();
    }
    return out;
}

} // namespace zz::payroll
