/*
 * Builds a row of twelve months and a total per employee for one year, from monthly figures
 * supplied by the store. Both runs walk those figures in order, opening a row when the
 * establishment or employee changes and flushing the one before, so an employee's months must
 * arrive together. The absence run adds up ready hours, while the hours-worked run derives them
 * from working days, absence and overtime. r.totals sums the same months over the employees, with
 * the year in its last slot.
 */
#include "reports/jobs/AnnualAbsence.h"

#include "data/Database.h"
#include "payroll/core/AbsenceRule.h"
#include "reports/store/AnnualAbsenceStore.h"

#include <algorithm>
#include <optional>
#include <tuple>
#include <utility>

namespace zz::reports {

namespace {

namespace absence = zz::payroll::absence;

// Columns 0 and 1 identify the employee, 2 to 13 hold the months and 14 the total, so month m sits
// at 1 + m: March at 4. The zeros must be there, since the runs write by position.
QVariantList employeeRow(int estabel, int employee)
{
    QVariantList row{estabel, employee};
    for (int m = 0; m < 13; ++m)
        row << 0.0;
    return row;
}

// The employee's row with the total of its months, into the rows to write.
void addEmployeeRow(WorkRows &rows, QVariantList row)
{
    double total = 0;
    for (int m = 1; m <= 12; ++m)
        total += row[1 + m].toDouble();
    row[14] = total;
    rows.rows.push_back(std::move(row));
}

} // namespace

AnnualResult runAnnualAbsence(Database &db, const QString &user, const QString &year, AbsenceKind kind)
{
    const std::vector<AbsenceMonth> months = readAnnualAbsence(db, year, kind);

    AnnualResult r;
    WorkRows rows = emptyAnnualRows();
    // Employees whose day or month lines counted 0 for want of weekly figures: (number,
    // establishment) and whether he has weekly hours.
    std::vector<std::tuple<int, int, bool>> missing;
    std::optional<std::pair<int, int>> current;
    QVariantList row;
    bool noted = false;
    // Moves row away, so a new one must be assigned before the next use. Before the first employee
    // it does nothing.
    auto flush = [&] {
        if (current)
            addEmployeeRow(rows, std::move(row));
    };
    for (const AbsenceMonth &m : months) {
        const int est = m.estabel, emp = m.employee, month = m.month;
        const bool gone = m.gone;
        // Skipped before a row is opened: someone gone without hour lines does not appear at all.
        if (gone && m.hourLines == 0)
            continue;
        if (!current || current->first != est || current->second != emp) {
            flush();
            current = {est, emp};
            row = employeeRow(est, emp);
            noted = false;
        }
        // As SQL's NOT (HORASSEMANA > 0 AND DIASSEMANA > 0): a figure that is there and not above 0.
        const bool hoursKnown = m.hoursKnown, daysKnown = m.daysKnown;
        const double hs = m.weeklyHours, ds = m.weeklyDays;
        // Weekly hours of 40 with 0 days is noted as lacking days; unknown hours with 5 days is
        // not noted. One note per employee, however many months qualify.
        if (!gone && !noted && m.dayLines > 0 && ((hoursKnown && !(hs > 0)) || (daysKnown && !(ds > 0)))) {
            missing.emplace_back(emp, est, hoursKnown && hs > 0);
            noted = true;
        }
        // A month of 0 would otherwise overwrite the employee number in column 1.
        if (month < 1 || month > 12)
            continue;
        const double hours = m.hours;
        row[1 + month] = row[1 + month].toDouble() + hours;
        r.totals[month - 1] += hours;
        r.totals[12] += hours;
    }
    // The loop flushes on a change of employee only, so the last row is still pending.
    flush();

    Transaction tx(db);
    writeAnnualRows(db, user, rows);
    tx.commit();
    // Tuples compare by employee number first, then establishment, which sets the order of the
    // messages.
    std::sort(missing.begin(), missing.end());
    for (const auto &[emp, est, hasHours] : missing)
        r.messages << (hasHours
                           ? QStringLiteral("O Funcionário %1 não tem dias de trabalho semanais definidos ...").arg(emp)
                           : QStringLiteral("O Funcionário %1 não tem horas semanais definidas ...").arg(emp));
    return r;
}

AnnualResult runHoursWorked(Database &db, const QString &user, const QString &year)
{
    const absence::Variant &v = absence::kHoursWorked;
    const std::array<int, 13> workingDays = readWorkingDays(db, year);

    Transaction tx(db);
    AnnualResult r;
    WorkRows rows = emptyAnnualRows();
    const std::vector<WorkedMonth> months = readWorkedMonths(db, year);
    std::optional<std::pair<int, int>> current;
    QVariantList row;
    auto flush = [&] {
        if (current)
            addEmployeeRow(rows, std::move(row));
    };
    for (const WorkedMonth &m : months) {
        const int est = m.estabel, emp = m.employee, month = m.month;
        const double absentHours = m.absentHours;
        const int hourLines = m.hourLines;
        const double overtimeHours = m.overtimeHours;
        const double overtimeDays = m.overtimeDays;
        const bool gone = m.gone;
        if (gone && hourLines == 0)
            continue;
        if (!current || current->first != est || current->second != emp) {
            flush();
            current = {est, emp};
            row = employeeRow(est, emp);
            // Raised only when a row is opened, so once per employee; one lacking both weekly
            // figures is told of the hours alone.
            if (gone)
                r.messages << QStringLiteral("Funcionário Inexistente ...%1").arg(emp);
            else if (!(m.weeklyHours > 0))
                r.messages << QStringLiteral("O Funcionário %1 não tem horas semanais definidas ...").arg(emp);
            else if (!(m.weeklyDays > 0))
                r.messages
                    << QStringLiteral("O Funcionário %1 não tem dias de trabalho semanais definidos ...").arg(emp);
        }
        const std::optional<double> h =
            gone ? std::nullopt : absence::hoursPerDay(v.hourRule, m.weeklyHours, m.weeklyDays);
        // Without hours per day the month keeps its 0 and adds nothing to the totals.
        if (!h || month < 1 || month > 12)
            continue;
        // With 22 working days of 8 hours, 16 hours absent, 5 overtime hours and 1 overtime day:
        // 176 - 16 + 5 + 8 = 173.
        const double value = workingDays[month] * *h - absentHours + overtimeHours + overtimeDays * *h;
        row[1 + month] = value;
        r.totals[month - 1] += value;
        r.totals[12] += value;
    }
    flush();
    writeAnnualRows(db, user, rows);
    tx.commit();
    return r;
}

} // namespace zz::reports
