#include "payroll/jobs/ReceiptRun.h"

#include "data/BulkSql.h"
#include "data/Database.h"
#include "payroll/core/ReceiptEngine.h"
#include "platform/Error.h"

#include <algorithm>

namespace zz::payroll {

namespace {

const QString kParametersMissing = QStringLiteral("Parâmetros Gerais Inexistentes");
const QString kAnotherRun = QStringLiteral(
    "O processamento deste mês já está a ser feito noutro posto, ou acabou de ser feito. Este posto não gravou "
    "mais nada; quando o outro terminar, processe de novo para ver o que ficou por fazer.");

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
    const int batch = rq.batchSize < 1 ? 1 : rq.batchSize;
    std::size_t i = 0;
    while (i < open.size()) {
        const std::size_t end = std::min(open.size(), i + static_cast<std::size_t>(batch));
        const auto abandon = [&] {
            try {
                writer->rollback();
            } catch (const Error &) {
                // the connection is gone: nothing of the batch was written either way
            }
            // The receipts of the batch were not written: new ones have no number yet.
            for (std::size_t k = i; k < end; ++k)
                if (open[k]->isNew)
                    open[k]->recnro = 0;
        };
        try {
            writer->begin();
            for (std::size_t k = i; k < end; ++k)
                writer->write(*open[k]);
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
        for (std::size_t k = i; k < end; ++k) {
            Receipt &r = *open[k];
            ++report.receiptsComputed;
            if (r.close)
                ++report.receiptsClosed;
            else
                report.unfinished.push_back(
                    Unfinished{r.estnro, r.funcnro, r.recnro, r.problems.join(QStringLiteral("; "))});
            for (const Movement *m : r.movements)
                if (m->processedNow && !m->isProcessed())
                    ++report.movementsProcessed;
            if (observer.progress)
                observer.progress(static_cast<int>(k + 1));
        }
        i = end;
    }
    if (observer.phaseEnded)
        observer.phaseEnded();
    return report;
}

} // namespace zz::payroll
