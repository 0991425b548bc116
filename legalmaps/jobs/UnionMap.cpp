/*
 * Reads the reference tables and the month's receipts under one snapshot, then works through the
 * receipts in memory and writes at the very end. Each early return comes before replaceRows, so a
 * stopped run leaves the user's earlier rows as they were. MemberRows gathers the amounts per
 * receipt, and withDues gives the rows that are both written and returned.
 */
#include "legalmaps/jobs/UnionMap.h"

#include "data/ReadSnapshot.h"
#include "legalmaps/store/UnionMapStore.h"

namespace zz::legalmaps {

using namespace unionmap;

UnionMapRun runUnionMap(Database &company, const UnionMapRequest &rq, const std::function<void(int)> &progress)
{
    ensureUnionMapTable(company);
    UnionMapRun run;

    // What the map reads, as it stood together whatever a colleague writes meanwhile.
    ReadSnapshot snapshot(company);
    const QHash<int, Employee> employees = readEmployees(company, rq.establishment);
    const QHash<int, QString> categories = readCategories(company);
    const QHash<int, Transaction> transactions = readTransactions(company);
    const Month month = readMonth(company, rq.year, rq.month, rq.establishment, rq.unionCode);
    snapshot.end();

    MemberRows rows(rq.establishment, rq.unionCode, month.receipts.size());
    const int total = static_cast<int>(month.receipts.size());
    int lastPercent = -1;
    for (int i = 0; i < total; ++i) {
        const Receipt &r = month.receipts[static_cast<size_t>(i)];
        if (progress) {
            // With 300 receipts the third gives 3 * 100 / 300 = 1; repeated percentages are not
            // reported again, and starting from -1 lets 0 through.
            const int percent = (i + 1) * 100 / total;
            if (percent != lastPercent)
                progress(lastPercent = percent);
        }
        // The first missing employee, category or transaction stops the run.
        const auto emp = employees.constFind(r.employee);
        if (emp == employees.cend()) {
            run.problem = QStringLiteral("Funcionário Inexistente %1").arg(r.employee);
            return run;
        }
        // Skipped before the category lookup, so a missing category stops the run just for members
        // of the requested union.
        if (emp->unionCode != rq.unionCode)
            continue;
        // A null category takes the same path as an unknown code.
        const auto cat = emp->category.isNull() ? categories.cend() : categories.constFind(emp->category.toInt());
        if (cat == categories.cend()) {
            run.problem = QStringLiteral("Categoria Inexistente do Funcionário : %1").arg(r.employee);
            return run;
        }
        const std::optional<qint64> subject = subjectCents(r, month.lines, transactions, run.problem);
        if (!subject)
            return run;
        rows.add(r, *emp, *cat, *subject);
    }

    run.rows = rows.withDues();
    replaceRows(company, rq.user, run.rows);
    return run;
}

} // namespace zz::legalmaps
