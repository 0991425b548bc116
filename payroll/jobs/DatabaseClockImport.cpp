/*
 * Sums the clock's rows per employee and transaction in memory, then stores the sums as work rows
 * and turns the missing ones into automatic movements of establishment 1. The source is read to
 * its end before the transaction opens, so the movements are not held locked during that read. The
 * map of sums is what passes from the first phase to the second. Refusals gather in the result
 * along the way and are logged only once the commit has succeeded.
 */
#include "payroll/jobs/DatabaseClockImport.h"

#include "data/Database.h"
#include "payroll/core/ReceiptRunRules.h"
#include "payroll/store/ClockParametersStore.h"
#include "payroll/store/MovementsStore.h"
#include "payroll/store/TextClockImportStore.h"
#include "platform/Error.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <set>

namespace zz::payroll {

DatabaseClockResult importDatabaseClock(Database &company, ClockSource &source, const DatabaseClockRequest &request)
{
    const QString refusedDate = checkProcessingDate(request.date, request.workingYear, request.openMonth);
    if (!refusedDate.isEmpty())
        throw Error(refusedDate);
    const std::optional<ClockParameters> params = readClockParameters(company);
    if (!params)
        throw Error(kMsgErroParRelPonto);

    const QHash<int, QString> employees = headOfficeEmployees(company); // number -> remuneration type
    const QHash<int, TransInfo> trans = readTransactions(company);
    QHash<int, ClockTransaction> clockTrans;
    for (auto it = trans.cbegin(); it != trans.cend(); ++it)
        clockTrans.insert(it.key(), ClockTransaction{it->tipo, it->calculo, it->perc, it->agrupaTrans});

    DatabaseClockResult result;
    ClockWork work;
    // The notice takes the running row count as its row number, which is right because the count
    // goes up before the row is examined: a refusal in the third row carries 3.
    const std::function<void(int, const QString &)> refuse = [&result](int codigo, const QString &message) {
        result.refused << ClockNotice{result.sourceRows, codigo, message};
    };

    // Phase 1: every row checked and added up in memory.
    ClockSourceQuery query;
    query.company = request.company;
    query.codigoFrom = request.codigoFrom;
    query.codigoTo = request.codigoTo;
    std::tie(query.from, query.to) = collectionWindow(company, request.workingYear, request.date);
    query.limits = request.limits;
    // At least 1, so a range of a single employee does not divide by zero.
    const double span = std::max(1, request.codigoTo - request.codigoFrom);
    int lastPercent = -1;
    readClockSource(source, query, [&](const ClockSourceRow &r) {
        ++result.sourceRows;
        if (request.progress) {
            // Progress follows the employee's place in the range, as the number of rows is not
            // known while reading: for 100 to 300, employee 150 gives 50 * 100 / 200 = 25.
            // Starting lastPercent at -1 lets even a first 0 be reported.
            const int percent = std::clamp(static_cast<int>((r.codigo - request.codigoFrom) * 100 / span), 0, 100);
            if (percent != lastPercent)
                request.progress(1, lastPercent = percent);
        }
        addClockSourceRow(r, employees, params->extra, clockTrans, work, refuse);
    });

    // Both phases in one transaction: the company's work rows of the range rebuilt, then
    // the movements that are missing.
    QSet<QPair<int, int>> existing;
    for (const MovementRow &m : dateMovements(company, request.date, 1))
        existing.insert({m.key.codigo, m.key.trsnro});
    std::set<EmployeeKey> workEmployees;
    for (const auto &[key, w] : work)
        workEmployees.insert({1, key.first});
    zz::Transaction tx(company);
    lockMovementRows(company);
    // The employees held until the commit: one a colleague deleted since he was read gets no
    // movement, and the clerk is told.
    const std::set<EmployeeKey> gone = employeesGone(company, workEmployees);
    // The whole map goes in, employees found gone included; for them only the movements are
    // skipped below.
    result.workRows = rewriteClockWorkRows(company, request.company, request.codigoFrom, request.codigoTo, work);
    std::vector<MovementRow> movements;
    int done = 0;
    // Matches the 0 reported just below, so the loop does not send it a second time.
    lastPercent = 0;
    // Phase 2 is told as it begins, also when it has nothing to write.
    if (request.progress)
        request.progress(2, 0);
    for (const auto &[key, w] : work) {
        // Counted before the skips, so the last key brings the figure to 100 even when it gets no
        // movement; with 8 keys the third gives 37. An empty map never enters the loop, so the
        // division by its size holds.
        ++done;
        if (request.progress) {
            const int percent = static_cast<int>(done * 100LL / static_cast<long long>(work.size()));
            if (percent != lastPercent)
                request.progress(2, lastPercent = percent);
        }
        if (gone.count({1, key.first}))
            continue;
        // An existing movement keeps its figures even if the clock's sum has changed since; only
        // the work row shows the new sum.
        if (existing.contains({key.first, key.second})) {
            ++result.leftExisting;
            continue;
        }
        // Neither lookup is tested, so each transaction in the sums must be a key of trans;
        // clockTrans was built with the same keys.
        const TransInfo &t = *trans.constFind(key.second);
        const ClockMovementFigures figures = clockMovementFigures(*clockTrans.constFind(key.second), w);
        MovementRow m = newMovement(MovementKey{request.date, 1, key.first, key.second}, t, employees.value(key.first),
                                    request.workingYear, QStringLiteral("A"));
        m.horas = figures.horas;
        m.perc = figures.perc;
        movements.push_back(std::move(m));
        ++result.created;
    }
    // The movements written by the engine's bulk path, not a round trip a row.
    insertMovements(company, movements);
    tx.commit();
    // One notice per employee, however many sums he had, with row 0 because it belongs to no
    // single source row.
    for (const EmployeeKey &k : gone)
        result.refused << ClockNotice{0, k.second, kMsgFuncionarioEliminado};
    logRefusedRows(QStringLiteral("Importação do Relógio de Ponto (base de dados)"), result.refused);
    return result;
}

} // namespace zz::payroll
