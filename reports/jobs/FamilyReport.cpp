/*
 * Sums the receipt lines of a range of months by employee and transaction family, and replaces the
 * user's rows in the three work tables with the result. The lookups are read first, then one
 * callback takes each line through its receipt's employee, its transaction, its value and its
 * hours into three in-memory tables and the family totals. State is carried from line to line, so
 * the lines of one receipt are expected together. Nothing is written until the reading has ended;
 * a stopped run clears the user's rows instead.
 */
#include "reports/jobs/FamilyReport.h"

#include "payroll/core/AbsenceRule.h"
#include "platform/Amount.h"
#include "reports/core/ReceiptSelectionRules.h"
#include "reports/jobs/AccumulatedRows.h"
#include "reports/store/FamilyReportStore.h"

#include <QHash>
#include <QPair>
#include <QSet>

#include <algorithm>
#include <array>

namespace zz::reports {

namespace {

namespace absence = zz::payroll::absence;

const QString kCalc = QStringLiteral("FUNCCALC");
const QString kCalcDet = QStringLiteral("FUNCCALCDET");
const QString kMovim = QStringLiteral("WORKRECMOVIM");

// FUNCCALC's families with a column, in the column order of the table.
constexpr std::array<Family, 9> kColumnFamilies{Family::VB, Family::FI, Family::FJ, Family::SA, Family::SF,
                                                Family::SN, Family::EX, Family::CP, Family::OU};

// FUNCCALC: ESTABEL, CODIGO, NOME, then VALOR_* and HORAS_* of the nine column families.
constexpr int kCalcValues = 3;
// The hours block follows the nine values, so a family's hours stand nine places after its value.
// FI has index 1 in kColumnFamilies: its value goes to position 3 + 1 = 4 and its hours to 12 + 1
// = 13.
constexpr int kCalcHours = kCalcValues + 9;

// Gives the family's place within each block of nine, or -1 for a family without a column. Such a
// family still counts in FUNCCALCDET and in the totals; callers must test for -1 before adding it
// to a base position.
int columnOf(Family f)
{
    for (int i = 0; i < 9; ++i)
        if (kColumnFamilies[i] == f)
            return i;
    return -1;
}

} // namespace

FamilyResult runFamilyReport(Database &db, const QString &user, const FamilyRun &run,
                             const std::function<void(int)> &progress)
{
    using Employee = FamilyInput::Employee;
    FamilyResult r;
    // Refused months end the run before the database is touched, so the rows of the user's last
    // run stay as they were. The text in stop tells the caller why, and done is not set.
    const QString refused = checkMonths(run.firstMonth, run.lastMonth);
    if (!refused.isEmpty()) {
        r.stop = refused;
        return r;
    }
    if (progress)
        progress(0);

    const FamilyInput in = readFamilyLookups(db, run);
    const auto &employees = in.employees;
    const auto &transactions = in.transactions;
    r.receipts = in.receipts;

    // The order here fixes the positions used below: three identifying columns, nine values, nine
    // hours. A change to it must be matched in kCalcValues, kCalcHours and the fresh row.
    QStringList calcColumns{QStringLiteral("ESTABEL"), QStringLiteral("CODIGO"), QStringLiteral("NOME")};
    for (const char *prefix : {"VALOR_", "HORAS_"})
        for (Family f : kColumnFamilies)
            calcColumns << QLatin1String(prefix) + QLatin1String(familyInfo(f).column);
    AccumulatedRows<quint64> calc(kCalc, calcColumns);
    AccumulatedRows<QPair<quint64, int>> det(kCalcDet, {QStringLiteral("ESTABEL"), QStringLiteral("CODIGO"),
                                                        QStringLiteral("FAMILIA"), QStringLiteral("NOME"),
                                                        QStringLiteral("QTD_HORAS"), QStringLiteral("VALOR")});
    AccumulatedRows<QPair<quint64, int>> movim(kMovim, {QStringLiteral("ESTABEL"), QStringLiteral("FUNCNRO"),
                                                        QStringLiteral("TRSNRO"), QStringLiteral("HORAS")});
    FamilyTotals totals;
    // Indexed by familyIndex, as totals.values is. The sums stay in Money::Amount until the end,
    // when each is rounded to cents once more.
    std::array<Money::Amount, kFamilies> values{}; // totals.values, summed here
    QSet<quint64> flagged;

    bool stopped = false;
    {
        // A recnro of -1 means that no receipt has begun. The other variables describe the current
        // receipt and are set again each time the number changes.
        int recnro = -1, done = 0, shown = 0;
        const Employee *emp = nullptr;
        quint64 ek = 0;
        int estabel = 0, codigo = 0;
        QVariantList *calcRow = nullptr;
        readFamilyLines(db, run, [&](const FamilyLine &ln) {
            if (ln.recnro != recnro) {
                if (recnro != -1) {
                    // A receipt counts as done when the next one begins, so the last is not
                    // counted here and the closing call reports 100. With 200 receipts, the third
                    // one done gives 300 / 200 = 1, and progress is called only when that whole
                    // number changes.
                    ++done;
                    const int percent = r.receipts > 0 ? std::min(100, done * 100 / r.receipts) : 100;
                    if (progress && percent != shown)
                        progress(shown = percent);
                }
                recnro = ln.recnro;
                estabel = ln.estabel;
                codigo = ln.codigo;
                ek = employeeKey(estabel, codigo);
                const auto it = employees.constFind(ek);
                // Points into the lookups, which are const and outlive the reading, so the pointer
                // stays good for the whole receipt.
                emp = it == employees.constEnd() ? nullptr : &*it;
                // The row kept belongs to the previous receipt's employee. It is dropped here and
                // looked up again at the first line that counts, which saves a lookup on each
                // later line of the receipt.
                calcRow = nullptr;
            }
            if (!emp)
                return true; // the employee is gone: the receipt is not read
            const int trsnro = ln.trsnro;
            const auto t = transactions.constFind(trsnro);
            // Tested after the employee, so a missing transaction on the receipt of an employee
            // who is gone does not stop the run.
            if (t == transactions.constEnd()) {
                r.stop = QStringLiteral("Transacção Inexistente ") + QString::number(trsnro);
                stopped = true;
                return false;
            }
            // Counted before the family is tested: lines of a family outside the fifteen are in
            // this number though they add to no sum.
            ++r.lines;
            if (t->familyIndex < 0)
                return true; // a family outside the fifteen belongs to no total and no row
            const Family fam = static_cast<Family>(t->familyIndex);

            // An earning counts by its abono and a deduction by its desconto, both added with the
            // sign they are stored with. With any other tipo the value stays 0, but the line still
            // makes its rows and may add hours.
            Money::Amount value = 0;
            if (t->tipo == QLatin1String("A"))
                value = Money::roundCents(Money::amountOf(ln.abono));
            else if (t->tipo == QLatin1String("D"))
                value = Money::roundCents(Money::amountOf(ln.desconto));
            values[t->familyIndex] += value;

            double hours = 0;
            const bool hourFamily = fam == Family::FI || fam == Family::FJ || fam == Family::EX;
            if (hourFamily) {
                const absence::Hours h =
                    absence::classify(absence::kTransactionFamily, {t->tipo, t->family, t->calculo, ln.qtd, *ln.unit,
                                                                    ln.diasUteis, emp->horasSemana, emp->diasSemana});
                hours = h.total();
                // The set holds employee keys, so an employee with many such lines is listed once.
                if (h.noHoursPerDay && !flagged.contains(ek)) {
                    flagged.insert(ek);
                    r.noWeeklyHours.push_back(codigo);
                }
                (fam == Family::FI ? totals.hoursFI : fam == Family::FJ ? totals.hoursFJ : totals.hoursEX) += hours;
            }

            if (!calcRow)
                calcRow = calc.find(ek);
            // The row is made at the employee's first line with a known family, so one whose lines
            // all fall outside the fifteen gets none. It holds 3 + 18 = 21 entries, as many as
            // calcColumns.
            if (!calcRow) {
                QVariantList fresh{estabel, codigo, emp->nome.left(40)};
                for (int i = 0; i < 18; ++i)
                    fresh << 0.0;
                calcRow = &calc.add(ek, std::move(fresh));
            }
            const int column = columnOf(fam);
            if (column >= 0) {
                AccumulatedRows<quint64>::addAmount(*calcRow, kCalcValues + column, value);
                AccumulatedRows<quint64>::add(*calcRow, kCalcHours + column, hours);
            }

            const QPair<quint64, int> dk(ek, t->familyIndex);
            QVariantList *detRow = det.find(dk);
            if (!detRow)
                detRow = &det.add(
                    dk, {estabel, codigo, QString::fromUtf8(familyInfo(fam).name), emp->nome.left(40), 0.0, 0.0});
            AccumulatedRows<QPair<quint64, int>>::addAmount(*detRow, 5, value);

            if (hourFamily) {
                // Keyed by transaction and not by family: two FI transactions of one employee give
                // two rows here but share one row in the detail table.
                const QPair<quint64, int> mk(ek, trsnro);
                QVariantList *movRow = movim.find(mk);
                if (!movRow)
                    movRow = &movim.add(mk, {estabel, codigo, trsnro, 0.0});
                AccumulatedRows<QPair<quint64, int>>::add(*movRow, 3, hours);
            }
            return true;
        });
    }

    if (stopped) {
        // Part of the months is no result: nothing is left to be read as one.
        clearFamilyRows(db, user);
        r.noWeeklyHours.clear();
        return r;
    }

    // Positions 3 to 11, the columns filled through addAmount. The hours from 12 on are filled
    // through add and are left out; the movement table has no amounts, so its rows are passed as
    // they are.
    std::initializer_list<int> calcValues{kCalcValues,     kCalcValues + 1, kCalcValues + 2,
                                          kCalcValues + 3, kCalcValues + 4, kCalcValues + 5,
                                          kCalcValues + 6, kCalcValues + 7, kCalcValues + 8};
    writeFamilyRows(db, user, {calc.toStored(calcValues, true), det.toStored({5}, true), movim.rows()});
    for (int i = 0; i < kFamilies; ++i)
        totals.values[static_cast<std::size_t>(i)] = Money::roundCents(values[static_cast<std::size_t>(i)]);
    // Handed over only after the rows are written, so a stopped run returns with its totals
    // untouched.
    r.totals = totals;
    if (progress)
        progress(100);
    r.done = true;
    return r;
}

} // namespace zz::reports
