#include "payroll/jobs/ReceiptRun.h"

#include "data/BulkSql.h"
#include "data/Database.h"
#include "payroll/core/ReceiptEngine.h"
#include "platform/Error.h"

#include <algorithm>
#include <memory>
#include <tuple>
#include <utility>

namespace zz::payroll {

namespace {

const QString kParametersMissing = QStringLiteral("Parâmetros Gerais Inexistentes");
const QString kAnotherRun = QStringLiteral(
    "O processamento deste mês já está a ser feito noutro posto, ou acabou de ser feito. Este posto não gravou "
    "mais nada; quando o outro terminar, processe de novo para ver o que ficou por fazer.");
const QString kComputedAgain = QStringLiteral("Movimentos alterados noutro posto durante o processamento: o recibo foi "
                                              "calculado com os movimentos como ficaram gravados");
const QString kNothingLeft = QStringLiteral("Movimentos alterados ou apagados noutro posto durante o processamento: "
                                            "não ficou nada para processar");

// A receipt computed again inside its batch from its employee's rows as stored now; the
// engine holds the rows the writer stamps and the report the engine fills.
struct ComputedAgain
{
    RunReport report;
    RunObserver quiet; // the clerk heard the first computation's messages already
    std::unique_ptr<ReceiptEngine> engine;
};

auto movementKey(const Movement &m) { return std::tie(m.estabel, m.codigo, m.trsnro); }

// The movement of `rows` (in key order) with that key, or their end.
std::vector<Movement>::const_iterator findMovement(const std::vector<Movement> &rows, int estabel, int codigo,
                                                   int trsnro)
{
    const auto key = std::make_tuple(estabel, codigo, trsnro);
    const auto n = std::lower_bound(rows.begin(), rows.end(), key,
                                    [](const Movement &a, const auto &k) { return movementKey(a) < k; });
    return n != rows.end() && movementKey(*n) == key ? n : rows.end();
}

// Each receipt of a batch, under the batch's lock, against its employee's movements as stored
// now (`asRead`: the run's movements as it read them, in key order). A movement another run
// processed since means the month is being processed elsewhere: the batch is not written. A
// movement changed, deleted or added since (a clock import, a colleague's entry) gets its
// receipt computed again from what is stored now, inside this transaction, so what the batch
// marks processed is what it pays, and a receipt that closes leaves none of his movements
// out. Returns, for each receipt, what to write in its place (nullptr: nothing). The new
// computations' messages the clerk has not heard go to `toTell`, to be told once the batch's
// transaction is over: a message box would hold the batch's locks for as long as it is open.
std::vector<Receipt *> confirmBatch(Database &company, const RunRequest &rq, const ReferenceData &ref,
                                    const RunSettings &settings, const std::vector<Movement> &asRead,
                                    const std::vector<Receipt *> &batch, bool firstBatch,
                                    std::vector<std::unique_ptr<ComputedAgain>> &again, RunReport &report,
                                    QStringList &toTell)
{
    const std::vector<Movement> now = lockBatchMovements(company, rq, {batch.front()->estnro, batch.front()->funcnro},
                                                         {batch.back()->estnro, batch.back()->funcnro}, firstBatch);
    std::vector<Receipt *> written = batch;
    for (Receipt *&r : written) {
        bool changed = false;
        for (const Movement *m : r->movements) {
            const auto n = findMovement(now, m->estabel, m->codigo, m->trsnro);
            if (n == now.end()) {
                changed = true;
                continue;
            }
            if (m->takenSince(*n))
                throw Error(r->isNew ? kAnotherRun : receiptGoneMessage(r->recnro));
            changed = changed || !m->figuresAsRead(*n);
        }
        // A movement of his the run never read.
        for (auto n = std::lower_bound(now.begin(), now.end(), EmployeeKey{r->estnro, r->funcnro},
                                       [](const Movement &a, const EmployeeKey &k) {
                                           return EmployeeKey{a.estabel, a.codigo} < k;
                                       });
             !changed && n != now.end() && n->estabel == r->estnro && n->codigo == r->funcnro; ++n)
            changed = findMovement(asRead, n->estabel, n->codigo, n->trsnro) == asRead.end();
        if (!changed)
            continue;

        const Receipt &was = *r;
        auto a = std::make_unique<ComputedAgain>();
        EmployeeRun rows = reloadEmployee(company, rq, {was.estnro, was.funcnro});
        for (const Receipt &stored : rows.receipts)
            if (stored.wasClosed || was.isNew)
                throw Error(kAnotherRun); // another run wrote or closed it since
        a->engine = std::make_unique<ReceiptEngine>(ref, settings, a->quiet, a->report);
        a->engine->receipts() = std::move(rows.receipts);
        a->engine->movements() = std::move(rows.movements);
        a->engine->runPhasesInMemory();
        const std::vector<Receipt *> open = a->engine->openReceipts();
        Receipt *fresh = open.empty() ? nullptr : open.front();
        if (fresh)
            a->engine->computeTotals(*fresh);

        // The report tells what was written: the first computation's notes on this employee
        // give way to the new one's.
        const auto other = [&](const Unfinished &u) { return u.estabel == was.estnro && u.codigo == was.funcnro; };
        std::erase_if(report.warnings, other);
        report.warnings.insert(report.warnings.end(), a->report.warnings.begin(), a->report.warnings.end());
        report.unfinished.insert(report.unfinished.end(), a->report.unfinished.begin(), a->report.unfinished.end());
        report.receiptsCreated += a->report.receiptsCreated - (was.isNew ? 1 : 0);
        for (const QString &m : std::as_const(a->report.messages)) {
            if (report.messages.contains(m))
                continue;
            report.messages << m;
            toTell << m;
        }
        r = fresh;
        again.push_back(std::move(a));
    }
    return written;
}

} // namespace

RunReport runReceipts(Database &company, const RunRequest &rq, const RunObserver &observer)
{
    const std::optional<YearParameters> p = readYearParameters(company, rq.workingYear);
    if (!p)
        throw Error(kParametersMissing);
    for (const QString &refused :
         {checkProcessingDate(rq.date, rq.workingYear, p->ultMes), checkWorkingDays(rq.workingDays),
          checkEstablishmentRange(rq.estabelFrom, rq.estabelTo), checkEmployeeRange(rq.codigoFrom, rq.codigoTo)}) {
        if (!refused.isEmpty())
            throw Error(refused);
    }

    RunReport report;
    if (rq.workingDate.isValid()
        && (rq.date.year() != rq.workingDate.year() || rq.date.month() != rq.workingDate.month())) {
        const QString warning = QStringLiteral("Data de Processamento Diferente da data de Menu");
        report.messages << warning;
        if (observer.message)
            observer.message(warning);
    }

    ensureReceiptKey(company);
    LoadedRun loaded = loadRun(company, rq, *p);
    RunSettings settings{rq.date, rq.workingDays, rq.workingYear};
    ReceiptEngine engine(loaded.ref, settings, observer, report);
    engine.receipts() = std::move(loaded.receipts);
    engine.movements() = std::move(loaded.movements);
    engine.runPhasesInMemory();

    // Totals, and each receipt written whole with its lines and movements. Every receipt's
    // figures are summed and checked first: one past the money's range stops the run before
    // the first batch, not after the batches before it were committed.
    const std::vector<Receipt *> open = engine.openReceipts();
    if (observer.phaseStarted)
        observer.phaseStarted(RunPhase::Totals, static_cast<int>(open.size()));
    for (Receipt *r : open)
        engine.computeTotals(*r);
    const std::unique_ptr<RunWriter> writer = receiptWriterFor(company);
    // Unchanged under a batch's lock, no other workstation has written since the read: the
    // movements are as read and the batch is written without reading them again.
    const std::optional<qint64> readMark = loaded.othersMark;
    const int batch = rq.batchSize < 1 ? 1 : rq.batchSize;
    std::size_t i = 0;
    while (i < open.size()) {
        const std::size_t end = std::min(open.size(), i + static_cast<std::size_t>(batch));
        const std::vector<Receipt *> read(open.begin() + static_cast<std::ptrdiff_t>(i),
                                          open.begin() + static_cast<std::ptrdiff_t>(end));
        std::vector<Receipt *> written;
        std::vector<std::unique_ptr<ComputedAgain>> again;
        QStringList toTell;
        const auto abandon = [&] {
            try {
                writer->rollback();
            } catch (const Error &) {
                // the connection is gone: nothing of the batch was written either way
            }
            // The receipts of the batch were not written: new ones have no number yet.
            for (Receipt *r : read)
                if (r->isNew)
                    r->recnro = 0;
        };
        try {
            writer->begin();
            if (readMark && othersCommitMark(company) == readMark)
                written = read;
            else
                written = confirmBatch(company, rq, loaded.ref, settings, engine.movements(), read, i == 0, again,
                                       report, toTell);
            if (observer.batchHeld)
                observer.batchHeld(static_cast<int>(i));
            for (Receipt *r : written)
                if (r)
                    writer->write(*r);
            writer->commit();
        } catch (const DbError &e) {
            abandon();
            // Another workstation wrote these receipts first: the receipt key refused ours.
            if (isDuplicateKey(e))
                throw Error(kAnotherRun);
            throw;
        } catch (...) {
            abandon();
            throw;
        }
        if (observer.message)
            for (const QString &m : std::as_const(toTell))
                observer.message(m);
        for (std::size_t k = 0; k < written.size(); ++k) {
            if (written[k] != read[k]) {
                const Receipt &was = *read[k];
                report.warnings.push_back(Unfinished{was.estnro, was.funcnro, written[k] ? written[k]->recnro : 0,
                                                     written[k] ? kComputedAgain : kNothingLeft});
            }
            if (observer.progress)
                observer.progress(static_cast<int>(i + k + 1));
            if (!written[k])
                continue;
            Receipt &r = *written[k];
            ++report.receiptsComputed;
            if (r.close)
                ++report.receiptsClosed;
            else
                report.unfinished.push_back(
                    Unfinished{r.estnro, r.funcnro, r.recnro, r.problems.join(QStringLiteral("; "))});
            for (const Movement *m : r.movements)
                if (m->processedNow && !m->isProcessed())
                    ++report.movementsProcessed;
        }
        i = end;
    }
    if (observer.phaseEnded)
        observer.phaseEnded();
    return report;
}

} // namespace zz::payroll
