/*
 * Turns one month's receipts into declaration totals and worker lines, working from memory after a
 * single read. The run takes the lock, loads a MonthRead under a snapshot, and passes it unchanged
 * through three passes over the same receipts. The passes share one problem callback and one
 * PhaseProgress, so messages and percentages end up in one place. Rows are replaced last, and only
 * when no pass reported a problem.
 */
#include "legalmaps/jobs/MonthlyDeclaration.h"

#include "data/Database.h"
#include "data/OperationLock.h"
#include "data/ReadSnapshot.h"
#include "legalmaps/core/MonthlyDeclarationRules.h"
#include "legalmaps/store/MonthlyDeclarationStore.h"
#include "platform/Error.h"
#include "platform/Settings.h"

namespace zz::legalmaps {

namespace {

using namespace declaration;

// The run's progress by phase, told only when the percentage changes.
class PhaseProgress
{
public:
    PhaseProgress(const DeclarationProgress &progress, int total) : m_progress(progress), m_total(total) {}
    void start() { m_last = -1; }
    void done(int phase, int done)
    {
        // An empty callback makes progress a no-op, and a zero total would otherwise divide by
        // zero below.
        if (!m_progress || m_total == 0)
            return;
        // Whole-number division: of 300 receipts, the first gives 0 and is told because m_last is
        // -1, the second gives 0 again and is silent, the third gives 1.
        const int percent = done * 100 / m_total;
        if (percent != m_last)
            m_progress(phase, m_last = percent);
    }

private:
    // Held by reference, so the callback must outlive this object; the run's own parameter does.
    const DeclarationProgress &m_progress;
    const int m_total;
    int m_last = -1;
};

// The month's references and receipts, read once each.
struct MonthRead
{
    int traineeTransaction = 0;
    QHash<int, Transaction> transactions;
    QHash<std::pair<int, int>, Worker> workers;
    Month month;

    // The reference points into this object or at the shared empty list, so it stays valid only
    // while month.lines is unchanged. A receipt without lines needs no special case in the
    // callers.
    const std::vector<Line> &linesOf(int recnro) const
    {
        static const std::vector<Line> kNoLines;
        const auto it = month.lines.constFind(recnro);
        return it == month.lines.cend() ? kNoLines : *it;
    }
};

MonthRead readDeclarationMonth(Database &company, const DeclarationRequest &rq)
{
    MonthRead read;
    // What the declaration reads, as it stood together whatever a colleague writes meanwhile.
    ReadSnapshot snapshot(company);
    const std::optional<int> trainee = traineeTransaction(company, rq.year);
    if (!trainee)
        throw Error(QStringLiteral("Parâmetros Gerais Inexistentes"));
    read.traineeTransaction = *trainee;
    // Text that is not a number becomes year 0, which QDate holds invalid. The caller has already
    // checked the month, so a failure here means the year.
    const QDate first(rq.year.toInt(), rq.month, 1);
    if (!first.isValid())
        throw Error(QStringLiteral("Ano de trabalho inválido: %1").arg(rq.year));
    read.transactions = readTransactions(company);
    read.workers = readWorkers(company);
    read.month = readMonth(company, first);
    return read;
}

// Phases 1 and 2: the subject totals of every receipt but the trainees' (listing the open
// receipts on the way), then the income not subject of every receipt.
Totals companyTotals(const MonthRead &read, PhaseProgress &progress, std::vector<OpenReceipt> &openReceipts)
{
    Totals totals;
    const std::vector<Receipt> &receipts = read.month.receipts;
    progress.start();
    for (size_t i = 0; i < receipts.size(); ++i) {
        const Receipt &r = receipts[i];
        // An open receipt is listed and still counted below. If its worker is unknown, value()
        // gives a default Worker and the receipt is listed all the same; the missing worker is
        // reported in phase 3.
        if (r.open)
            openReceipts.push_back(
                {r.establishment, r.employee, read.workers.value({r.establishment, r.employee}).name, r.date});
        addSubjectTotals(totals, r, read.linesOf(r.recnro));
        progress.done(1, static_cast<int>(i) + 1);
    }
    progress.start();
    for (size_t i = 0; i < receipts.size(); ++i) {
        addNotSubjectTotal(totals, read.linesOf(receipts[i].recnro));
        progress.done(2, static_cast<int>(i) + 1);
    }
    return totals;
}

// Phase 3: the worker lines, receipt by receipt; a receipt whose employee or a transaction
// is missing adds none.
WorkerLines workerLines(const MonthRead &read, const QString &year, PhaseProgress &progress, const Problem &problem)
{
    WorkerLines lines(year, read.traineeTransaction);
    const std::vector<Receipt> &receipts = read.month.receipts;
    progress.start();
    for (size_t i = 0; i < receipts.size(); ++i) {
        const Receipt &r = receipts[i];
        // Told before the checks, so that a receipt skipped by continue still moves the
        // percentage.
        progress.done(3, static_cast<int>(i) + 1);
        const auto w = read.workers.constFind({r.establishment, r.employee});
        if (w == read.workers.cend()) {
            problem(QStringLiteral("Funcionário -> %1 %2 Inexistente !!!").arg(r.establishment).arg(r.employee));
            continue;
        }
        const auto considered = consideredLines(r, read.linesOf(r.recnro), read.transactions, problem);
        if (considered)
            lines.add(r, *w, *considered, problem);
    }
    // Run once, after the last receipt has been added; a problem found here also prevents the
    // write.
    lines.checkColumns(problem);
    return lines;
}

} // namespace

DeclarationRun runMonthlyDeclaration(Database &company, const DeclarationRequest &rq,
                                     const DeclarationProgress &progress)
{
    // Checked before the lock and the tables, so a wrong month touches neither.
    if (rq.month < 1 || rq.month > 12)
        throw Error(QStringLiteral("Mês Inválido"));
    // Held until the function returns, covering both the read and the replacement of the rows.
    const OperationLock lock(company, kMonthlyDeclarationOperation);
    ensureMonthlyDeclarationTables(company);
    DeclarationRun run;
    auto problem = [&run](const QString &text) {
        if (!run.problems.contains(text))
            run.problems << text;
    };

    const MonthRead read = readDeclarationMonth(company, rq);
    run.receipts = static_cast<int>(read.month.receipts.size());
    PhaseProgress phases(progress, run.receipts);
    const Totals totals = companyTotals(read, phases, run.openReceipts);
    const WorkerLines lines = workerLines(read, rq.year, phases, problem);
    // The receipt count and the open receipts are already filled in, while run.lines stays 0.
    if (!run.problems.isEmpty())
        return run;

    const QString entity = setting(QStringLiteral("NifSegurancaSocial"), QStringLiteral("500715505")).trimmed();
    replaceRows(company, rq.user, totals, lines.lines(), entity);
    run.lines = static_cast<int>(lines.lines().size());
    return run;
}

} // namespace zz::legalmaps
