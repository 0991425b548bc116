/*
 * Builds one establishment's insurance map from the month's receipts. The run checks the
 * establishment and takes its policy, reads references and receipts under one snapshot, then lets
 * takeReceipt add at most one row per receipt to the shared run, along with its total. The first
 * problem ends the run before the stored rows are replaced, though the returned run may already
 * hold some rows and part of the total.
 */
#include "legalmaps/jobs/InsuranceMap.h"

#include "data/ReadSnapshot.h"
#include "payroll/core/AbsenceRule.h"
#include "platform/Money.h"

namespace zz::legalmaps {

namespace {

namespace absence = payroll::absence;

// One receipt's row of the map, the `detail`th taken: an active employee's earnings by the
// map's two columns and the days worked after his absences, an inactive one's situation.
// Answers the first problem met; the run stops there.
QString takeReceipt(const InsuranceReferences &refs, const InsuranceReceipt &r, int detail, InsuranceMapRun &run)
{
    const auto emp = refs.employees.constFind(r.employee);
    if (emp == refs.employees.cend())
        return QStringLiteral("Funcionário Inexistente %1").arg(r.employee);
    const auto sit = InsuranceReferences::find(refs.situations, emp->situation);
    if (sit == refs.situations.cend())
        return QStringLiteral("Situação na Empresa Invalida, Func.Nº %1").arg(r.employee);
    const auto categoryMissing = [&r] {
        return QStringLiteral("Categoria Inexistente do Funcionário : %1").arg(r.employee);
    };
    // Not reported yet: an active employee's missing category stops the run only when his receipt
    // has a line.
    const auto cat = InsuranceReferences::find(refs.categories, emp->category);
    bool hasRow = false;
    // Makes the receipt's row on the first call and afterwards returns it, ignoring the arguments.
    // It reads the category, so callers must have ruled out a missing one.
    auto addRow = [&](const QString &observation, int days) -> InsuranceMapRow & {
        if (!hasRow) {
            hasRow = true;
            run.rows.push_back(
                {detail, r.employee, emp->name.left(40), emp->birth, cat->left(30), days, 0, 0, observation});
        }
        return run.rows.back();
    };
    // An inactive employee gets a row with no amounts and 0 days, the situation's designation as
    // observation; his lines aren't read.
    if (!sit->active) {
        if (cat == refs.categories.cend())
            return categoryMissing();
        addRow(sit->designation.left(30), 0);
        return {};
    }
    absence::DaysForm days(absence::HourRule::WeeklyDays);
    for (const InsuranceLine &l : r.lines) {
        const auto t = refs.transactions.constFind(l.trans);
        if (t == refs.transactions.cend())
            return QStringLiteral("Transacção Inexistente %1").arg(l.trans);
        if (cat == refs.categories.cend())
            return categoryMissing();
        // Lines skipped here make no row, so a receipt with nothing else stays off the map.
        if (t->calculo == 23 || t->tipo == QLatin1String("E") || t->mapSeguro == QLatin1String("N"))
            continue;
        const bool earning = t->tipo == QLatin1String("A");
        const qint64 amount = Money::toUnits(earning ? l.abono : t->tipo == QLatin1String("D") ? l.desconto : 0.0);
        const qint64 signedAmount = earning ? amount : -amount;
        // A column other than 1 or 2 adds no money, but the line still gives the receipt its row.
        const qint64 col1 = t->column == 1 ? signedAmount : 0;
        const qint64 col2 = t->column == 2 ? signedAmount : 0;
        if (t->tipo == QLatin1String("D")) {
            // Deductions also feed the absence days, with the employee's weekly hours and days for
            // turning hours into days.
            days.add({l.tipo, l.family, t->calculo, l.qtd, l.unit, 0, emp->weeklyHours, emp->weeklyDays});
            if (days.noHoursPerDay())
                return emp->weeklyHours <= 0
                           ? QStringLiteral("O Funcionário %1 não tem horas semanais definidas ...").arg(r.employee)
                           : QStringLiteral("O Funcionário %1 não tem dias de trabalho semanais definidos ...")
                                 .arg(r.employee);
        }
        run.totalCents += col1 + col2;
        // The 30 days only hold the place until the absences of all lines are known.
        InsuranceMapRow &row = addRow(QString(), 30);
        row.column1Cents += col1;
        row.column2Cents += col2;
    }
    // Without this check, a receipt that made no row would overwrite the days of the previous one,
    // or touch an empty list.
    if (hasRow)
        run.rows.back().days = days.daysWorked();
    return {};
}

} // namespace

InsuranceMapRun runInsuranceMap(Database &company, const InsuranceRequest &rq, const std::function<void(int)> &progress)
{
    ensureInsuranceTables(company);
    InsuranceMapRun run;
    InsuranceEstablishment est;
    run.problem = checkInsuranceEstablishment(company, QString::number(rq.establishment), &est);
    // Stops before the snapshot and the reads, with the check's own message.
    if (!run.complete())
        return run;
    run.policy = est.policy;

    // The employees, the receipts and their lines as they stood together, whatever a colleague
    // writes meanwhile.
    ReadSnapshot snapshot(company);
    const InsuranceReferences refs = InsuranceReferences::read(company, rq.establishment);
    const std::vector<InsuranceReceipt> receipts = readInsuranceReceipts(company, rq);
    snapshot.end();

    const int total = static_cast<int>(receipts.size());
    int lastPercent = -1;
    for (int i = 0; i < total; ++i) {
        // The detail number follows the receipt, not the row, so a receipt without a row leaves a
        // gap: 1, 3 when the second adds none.
        run.problem = takeReceipt(refs, receipts[static_cast<size_t>(i)], i + 1, run);
        if (!run.complete())
            return run;
        if (progress) {
            const int percent = (i + 1) * 100 / total;
            // Called only when the whole percentage changes: three receipts report 33, 66 and 100,
            // and a thousand make at most 101 calls.
            if (percent != lastPercent)
                progress(lastPercent = percent);
        }
    }

    run.copies = readInsuranceCopies(company, rq.year);
    // Reached only when every receipt was taken without a problem, so the user's last map is
    // replaced by a finished one.
    replaceInsuranceMapRows(company, rq.user, rq, run.policy, run.totalCents, run.rows, run.copies);
    return run;
}

} // namespace zz::legalmaps
