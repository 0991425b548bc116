/*
 * Sums October's receipts into one set of personnel rows and stores them for the user. Reference
 * data is loaded into lookups first, then one pass over the receipts checks each against them and
 * feeds Sums. The first failed check returns at once with out.failure set and no rows. The stored
 * rows are replaced only after the whole pass succeeds, so that call must stay last.
 */
#include "legalmaps/jobs/PersonnelTablesRebuild.h"

#include "legalmaps/store/PersonnelTablesStore.h"

#include <algorithm>

namespace zz::legalmaps {

using namespace personnel;

PersonnelTables rebuildPersonnelTables(Database &company, const PersonnelRequest &rq, const PersonnelProgress &progress)
{
    ensurePersonnelTables(company);
    PersonnelTables out;
    // Only two layouts exist: a request for 5 columns is cut to 4, and one for 8 to 6.
    const int columns = rq.columns >= 6 ? 6 : 4;

    const double workingDays = readWorkingDays(company, rq.year);
    const QHash<int, TransCode> transactions = readTransactions(company);
    const QHash<int, QString> activities = readActivities(company);
    const QSet<int> categories = readCategories(company);
    const std::map<Key, Employee> employees = readEmployees(company);
    const October month = readOctober(company, rq.year);

    // Every selected receipt gives its establishment a row, whatever the employee's situation.
    QSet<int> establishments;
    for (const Receipt &r : month.receipts)
        establishments.insert(r.establishment);

    Sums sums;
    const int total = static_cast<int>(month.receipts.size());
    // Counts the receipts that are not "D", not the employees: a second receipt of the same
    // employee takes a new number.
    int order = 0;
    int lastPercent = -1;
    for (int i = 0; i < total; ++i) {
        const Receipt &r = month.receipts[static_cast<size_t>(i)];
        const Key key{r.establishment, r.employee};
        const auto emp = employees.find(key);
        if (emp == employees.end()) {
            out.failure = QStringLiteral("Funcionário Inexistente %1").arg(r.employee);
            return out;
        }
        const Employee &e = emp->second;
        // An employee with no situation takes the same path as one whose code is not in the table:
        // both end at cend() and fail below.
        const auto activity = e.situation ? activities.constFind(*e.situation) : activities.cend();
        if (activity == activities.cend()) {
            out.failure = QStringLiteral("Situação na Empresa Invalida, Func.Nº %1").arg(r.employee);
            return out;
        }
        // Activity "D" is not counted; "N" gives the employee a row without amounts.
        if (*activity != QLatin1String("D")) {
            ++order;
            if (*activity == QLatin1String("N")) {
                sums.addEmployee(key, order, e);
            } else {
                const auto own = month.linesOf.constFind(r.recnro);
                // The pair is a half-open range into month.lines. A receipt without lines gives 0
                // to 0, so the loop does not run and this receipt adds nothing to sums.
                const std::size_t from = own == month.linesOf.cend() ? 0 : own->first;
                const std::size_t to = own == month.linesOf.cend() ? 0 : own->second;
                for (std::size_t n = from; n < to; ++n) {
                    const Line &l = month.lines[n];
                    const auto t = transactions.constFind(l.trans);
                    if (t == transactions.cend()) {
                        out.failure = QStringLiteral("Transacção Inexistente %1").arg(l.trans);
                        return out;
                    }
                    // Tested per line, so a missing category stops the run only for a receipt that
                    // has lines and whose activity is neither "D" nor "N".
                    if (!e.category || !categories.contains(*e.category)) {
                        out.failure = QStringLiteral("Categoria Inexistente do Funcionário : %1").arg(r.employee);
                        return out;
                    }
                    sums.addLine(key, order, e, *t, l, workingDays, columns);
                }
            }
        }
        if (progress && total > 0) {
            // With 250 receipts the first two give 0 and the third gives 300 / 250 = 1, so the
            // callback hears 0 once and then 1.
            const int percent = (i + 1) * 100 / total;
            if (percent != lastPercent)
                progress(lastPercent = percent);
        }
    }

    out.establishments.assign(establishments.cbegin(), establishments.cend());
    // QSet has no fixed order; sorting gives the establishments ascending codes.
    std::sort(out.establishments.begin(), out.establishments.end());
    out.rows = sums.rows();
    replaceRows(company, rq.user, rq.year, out.establishments, out.rows, columns);
    return out;
}

} // namespace zz::legalmaps
