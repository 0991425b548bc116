/*
 * Turns each receipt of the wanted employee class into at most one detail row, adding its amounts
 * in whole cents and converting them only when the row is built. After the employee and month
 * situation are found, an active employee's lines feed both the map columns and the count of days,
 * while an inactive one gets a row of zeros with the situation's name as its remark. The rows
 * gather in memory and go to the store in a single call after the last receipt. The saved
 * selection is cleared before anything is read, so that step is not undone by a stop.
 */
#include "reports/jobs/EarningsMap.h"

#include "data/UserWorkRows.h"
#include "payroll/core/AbsenceRule.h"
#include "platform/Money.h"
#include "reports/store/EarningsMapStore.h"
#include "reports/store/ReportWindowsStore.h"

#include <QSet>

#include <vector>

namespace zz::reports {

namespace {

namespace absence = zz::payroll::absence;

const QString kMas = QStringLiteral("MAPAMAS");
const QString kDet = QStringLiteral("MAPADET");
const QString kImpr = QStringLiteral("MAPAIMPR");

} // namespace

EarningsMapResult runEarningsMap(Database &db, const EarningsMapRequest &rq, const std::function<void(int)> &progress)
{
    EarningsMapResult r;
    const ReceiptSelection &s = rq.selection;
    clearSavedSelection(db, rq.user, kEarningsMapProgram);
    if (progress)
        progress(0);

    const EarningsMapInput in = readEarningsMap(db, s);
    const auto &employees = in.employees;
    const auto &situations = in.situations;
    const auto &categories = in.categories;
    const auto &transactions = in.transactions;
    const auto &receipts = in.receipts;
    r.receipts = static_cast<int>(receipts.size());

    const QStringList key{QStringLiteral("ANO"), QStringLiteral("MES"), QStringLiteral("ESTABEL")};
    // The row built at the end of the loop follows this order: the selection key, the five
    // descriptive fields, the amounts by column index with the four withheld ones last, then the
    // remark. A change here needs the same change there.
    WorkRows det{
        kDet,
        key
            + QStringList{QStringLiteral("DETAIL"), QStringLiteral("FUNCNRO"), QStringLiteral("FUNCNOME"),
                          QStringLiteral("CATEGORIA"), QStringLiteral("TOTALDIAS"), QStringLiteral("VALORCOL1"),
                          QStringLiteral("VALORCOL2"), QStringLiteral("VALORCOL3"), QStringLiteral("VALORCOL4"),
                          QStringLiteral("VALORCOL5"), QStringLiteral("VALORCOL5A"), QStringLiteral("VALORCAIXA"),
                          QStringLiteral("VALORIRS"), QStringLiteral("IRS_EXTRA"), QStringLiteral("VALORSINDICATO"),
                          QStringLiteral("OBSERV")},
        {}};
    const QVariantList selectionKey{s.year, s.month(), s.establishment};
    // Kept in whole cents across all receipts, so adding many amounts brings in no floating-point
    // drift; the division by 100 happens once, after the loop.
    std::array<qint64, kEarningsColumns> chartCents{};
    // Employees already noted for missing weekly hours or days, so several receipts of one
    // employee give a single note.
    QSet<int> noted;
    const bool employeesOnly = s.kind == EmployeeClass::Employees;
    static const QSet<QString> employeeTypes{QStringLiteral("E"), QStringLiteral("N"), QStringLiteral("T")};

    int detail = 0, handled = 0, shown = -1;
    for (const EarningsMapInput::Receipt &rc : receipts) {
        // A receipt whose type is in neither group is passed over whichever class was asked for,
        // but still counts towards the progress.
        const bool taken = employeesOnly ? employeeTypes.contains(rc.tipoFunc) : rc.tipoFunc == QLatin1String("L");
        if (taken) {
            const auto emp = employees.constFind(rc.employee);
            if (emp == employees.cend()) {
                r.stop = QStringLiteral("Funcionário Inexistente ") + QString::number(rc.employee);
                return r;
            }
            // The situation is looked up by the year and month of the receipt's own date, not by
            // those of the selection.
            const auto sit =
                situations.constFind(situationKey(s.establishment, rc.employee, rc.date.year(), rc.date.month()));
            if (sit == situations.cend()) {
                r.stop = QStringLiteral("Situação na Empresa Invalida, Func.Nº ") + QString::number(rc.employee);
                return r;
            }
            // Numbered before it is known whether the receipt gives a row, so the numbers can have
            // gaps: if the second of three receipts has no counted line, the rows carry 1 and 3.
            ++detail;
            // An employee without a category and one whose category is not found both end at
            // cend(). The stop is left to the places that need the category, so an active
            // employee's receipt without lines passes.
            const auto cat = emp->category.isNull() ? categories.cend() : categories.constFind(emp->category.toInt());
            auto categoryMissing = [&rc] {
                return QStringLiteral("Categoria Inexistente do Funcionário : ") + QString::number(rc.employee);
            };
            std::array<qint64, kEarningsColumns> cents{};
            bool hasRow = false;
            int days = 30;
            QString observation;
            if (!sit->inactive) {
                absence::DaysForm daysForm(absence::kEarningsMapDays.hourRule);
                for (const EarningsMapInput::Line &ln : rc.lines) {
                    const auto t = transactions.constFind(ln.trsnro);
                    if (t == transactions.cend()) {
                        r.stop = QStringLiteral("Transacção Inexistente ") + QString::number(ln.trsnro);
                        return r;
                    }
                    // Comes before the skip below, so even an uncounted line requires the
                    // category. It also guarantees that cat can be dereferenced once hasRow is
                    // set.
                    if (cat == categories.cend()) {
                        r.stop = categoryMissing();
                        return r;
                    }
                    if (t->tipo == QLatin1String("E") || t->mapas == QLatin1String("N"))
                        continue;
                    // One counted line is enough for a row, even if it falls in no column or its
                    // amount is zero.
                    hasRow = true;
                    const int col = earningsColumnOf(t->column, t->tipo, t->calculo);
                    const double amount = t->tipo == QLatin1String("A")   ? ln.abono
                                          : t->tipo == QLatin1String("D") ? ln.desconto
                                                                          : 0.0;
                    // A negative column means the line belongs to none. Its amount is left out,
                    // but a deduction still reaches the count of days below.
                    if (col >= 0)
                        cents[col] += Money::toUnits(amount);
                    if (t->tipo == QLatin1String("D"))
                        daysForm.add(
                            {ln.tipo, ln.family, t->calculo, ln.qtd, ln.unit, 0, emp->weeklyHours, emp->weeklyDays});
                }
                if (hasRow) {
                    // Filled only when a line was counted: a receipt whose lines are all skipped
                    // gives no row, whatever it withheld.
                    for (int i = 0; i < 4; ++i)
                        cents[ColCaixa + i] = Money::toUnits(rc.withheld[i]);
                    days = daysForm.daysWorked();
                    if (daysForm.noHoursPerDay() && !noted.contains(rc.employee)) {
                        noted.insert(rc.employee);
                        // Weekly hours are tested first, so an employee lacking both hours and
                        // days is noted for the hours.
                        r.notes << (emp->weeklyHours <= 0
                                        ? QStringLiteral("O Funcionário %1 não tem horas semanais definidas ...")
                                        : QStringLiteral(
                                            "O Funcionário %1 não tem dias de trabalho semanais definidos ..."))
                                       .arg(rc.employee);
                    }
                    if (rq.chart)
                        for (int i = 0; i < kEarningsColumns; ++i)
                            chartCents[i] += cents[i];
                }
            } else {
                // The lines of an inactive employee are not looked at, so an unknown transaction
                // among them does not stop the run; a missing category does, since the row prints
                // it.
                if (cat == categories.cend()) {
                    r.stop = categoryMissing();
                    return r;
                }
                hasRow = true;
                days = 0;
                observation = sit->designation.left(30);
            }
            if (hasRow) {
                QVariantList row;
                row.reserve(det.columns.size());
                row << selectionKey << detail << rc.employee << emp->name.left(40) << cat->left(30) << days;
                for (qint64 c : cents)
                    row << static_cast<double>(c) / 100.0;
                row << observation;
                det.rows.push_back(std::move(row));
            }
        }
        ++handled;
        const int percent = handled * 100 / r.receipts;
        if (progress && percent != shown)
            progress(shown = percent);
    }

    // Without a chart request the sums were never added to, so the result holds zeros and the
    // store receives nullopt instead of them.
    for (int i = 0; i < kEarningsColumns; ++i)
        r.chart[i] = static_cast<double>(chartCents[i]) / 100.0;
    r.rows = static_cast<int>(det.rows.size());

    // The master and copy rows depend on the selection alone and are written even when no receipt
    // gave a detail row.
    WorkRows mas{kMas, key, {selectionKey}};
    WorkRows impr{kImpr, key + QStringList{QStringLiteral("VIA")}, {selectionKey + QVariantList{kEarningsMapCopy}}};
    writeEarningsMap(db, rq.user, {mas, det, impr},
                     rq.chart ? std::optional<std::array<double, kEarningsColumns>>(r.chart) : std::nullopt);
    r.done = true;
    return r;
}

} // namespace zz::reports
