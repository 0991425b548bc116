/*
 * Builds one establishment's monthly map by adding receipt lines to regime totals and worker rows.
 * All input is read under a snapshot that ends before the computing starts. Data problems are
 * gathered across the whole month rather than stopping at the first, and any of them prevents the
 * write. Regimes are updated in place by the loop, then by the worker count, and only then stored.
 */
#include "legalmaps/jobs/SocialSecurityMap.h"

#include "data/ReadSnapshot.h"
#include "legalmaps/store/SocialSecurityMapStore.h"

#include <optional>
#include <tuple>

namespace zz::legalmaps {

using namespace socialsecurity;

SocialSecurityRun runSocialSecurityMap(Database &company, const SocialSecurityRequest &rq, const MapProgress &progress)
{
    ensureSocialSecurityTables(company);
    SocialSecurityRun run;
    QStringList &problems = run.problems;
    auto problem = [&problems](const QString &text) {
        if (!problems.contains(text))
            problems << text;
    };

    // What the map reads, as it stood together whatever a colleague writes meanwhile; ended
    // before the rows are written.
    ReadSnapshot snapshot(company);
    const Establishment est = readEstablishment(company, rq.establishment);
    if (est.employer.size() > 11)
        problem(QStringLiteral("Nº Contrib. Seg.Social do estabelecimento %1 com mais de 11 caracteres : %2")
                    .arg(rq.establishment)
                    .arg(est.employer));
    if (est.nif.size() > 9)
        problem(QStringLiteral("N.I.F. do estabelecimento %1 com mais de 9 caracteres : %2")
                    .arg(rq.establishment)
                    .arg(est.nif));

    const int vencBase = readBaseSalaryTransaction(company, rq.year);
    // Not const, unlike the other reads: the loop adds to its totals and countWorkers takes its
    // list afterwards.
    Regimes regimes = readRegimes(company, rq.firstRegime, rq.lastRegime);
    const Transactions transactions = readTransactions(company);
    const QSet<int> situations = readSituations(company);
    const QHash<int, Employee> employees = readEmployees(company, rq.establishment);
    const Month month = readMonth(company, rq.year, rq.month, rq.establishment);
    snapshot.end();

    WorkerRows rows;
    rows.reserve(month.receipts.size());
    const int total = static_cast<int>(month.receipts.size());
    int lastPercent = -1;
    // With no regime in the requested range no receipt is looked at, so none can raise a problem.
    for (int i = 0; i < total && !regimes.list.empty(); ++i) {
        const auto [recnro, funcnro] = month.receipts[static_cast<size_t>(i)];
        if (progress) {
            // With 500 receipts, receipts 1 to 4 give 0 and receipt 5 gives 1; the callback gets
            // the employee of the receipt that changed the figure.
            const int percent = (i + 1) * 100 / total;
            if (percent != lastPercent)
                progress(0, lastPercent = percent, funcnro);
        }
        const auto emp = employees.constFind(funcnro);
        if (emp == employees.cend()) {
            problem(QStringLiteral("Funcionário Inexistente %1").arg(funcnro));
            continue;
        }
        const auto reg = regimes.indexOf.constFind(emp->regime);
        // Comes before the situation check, so an employee outside the map cannot block it with an
        // invalid situation.
        if (emp->type == QLatin1String("L") || reg == regimes.indexOf.cend())
            continue;
        if (!emp->situation || !situations.contains(*emp->situation)) {
            problem(QStringLiteral("Situação na Empresa Invalida, Func.Nº %1").arg(funcnro));
            continue;
        }
        // Reported without skipping the receipt, so problems in its lines are found in the same
        // run.
        if (emp->number.size() > 11)
            problem(QStringLiteral("Nº Beneficiário com mais de 11 caracteres, Func.Nº %1 : %2")
                        .arg(funcnro)
                        .arg(emp->number));
        // A reference, so that the additions below reach the list itself; the list must not grow
        // or shrink during the loop.
        Regime &regime = regimes.list[static_cast<size_t>(*reg)];
        const auto own = month.linesOf.constFind(recnro);
        const std::size_t from = own == month.linesOf.cend() ? 0 : own->first;
        const std::size_t to = own == month.linesOf.cend() ? 0 : own->second;
        for (std::size_t n = from; n < to; ++n) {
            const Line &l = month.lines[n];
            const auto t = transactions.byCode.constFind(l.trans);
            if (t == transactions.byCode.cend()) {
                problem(QStringLiteral("Transacção Inexistente %1").arg(l.trans));
                continue;
            }
            // An empty result means the line does not count for the map, which is not a problem.
            const std::optional<LineAmount> amount = lineAmount(*t, l, vencBase);
            if (!amount)
                continue;
            // The regime and the worker's row take the same amount, which keeps the two levels in
            // step.
            regime.total += amount->cents;
            rows.add(funcnro, *reg, t->nature, *amount);
        }
    }
    // The totals gathered so far are dropped, and the run carries only its problems.
    if (!problems.isEmpty())
        return run;

    countWorkers(regimes.list, rows.rows());
    const MapHeader header{rq.user, rq.year, rq.month, rq.establishment, rq.reversal, est};
    // Stays empty when nobody listens. Otherwise it reports the writing as phase 1, with 0 in
    // place of an employee.
    std::function<void(int)> signs;
    if (progress)
        signs = [&progress](int percent) { progress(1, percent, 0); };
    std::tie(run.regimes, run.workers) =
        replaceMapRows(company, header, regimes.list, rows.rows(), employees, transactions.natures, signs);
    return run;
}

} // namespace zz::legalmaps
