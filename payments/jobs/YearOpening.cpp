/*
 * Reads the working year's parameters and letterhead and puts the rewrite questions first, then
 * writes parameters, letterhead, cost centres and situations in one transaction. The first three
 * go through one RowWriter, which gets each write together with a lambda that builds a dataset
 * standing on the row, for the error handler to show. The situations bypass it, so their database
 * errors leave through the last catch. The lock is held until the return, so it covers the
 * questions as well as the writes.
 */
#include "payments/jobs/YearOpening.h"

#include "data/Database.h"
#include "data/OperationLock.h"
#include "payments/core/YearOpeningRules.h"
#include "payments/store/YearOpeningStore.h"

#include <memory>
#include <set>
#include <vector>

namespace zz::payments {

namespace {

void say(const YearOpeningSteps &steps, const QString &text)
{
    // The callback is optional, and calling an empty std::function would throw.
    if (steps.status)
        steps.status(text);
}

} // namespace

YearOpening openNextYear(Database &company, const QString &workingYear, const YearOpeningSteps &steps)
{
    // Before anything is read: a second workstation would write the same rows.
    const OperationLock lock(company, kYearOpeningOperation);
    YearOpening r;
    r.newYear = nextYear(workingYear);
    const QString &newYear = r.newYear;

    // Everything asked before anything is written.
    const QVariantMap parGer = newYear.isEmpty() ? QVariantMap() : readParameters(company, workingYear);
    // An empty newYear skips the read and ends here too, so NoParameters also covers a working
    // year that has no next one.
    if (parGer.isEmpty()) {
        r.outcome = YearOpening::Outcome::NoParameters;
        return r;
    }
    const QVariantMap newParGer = readParameters(company, newYear);
    // The question is put only when the new year already has its row. Without a confirm handler
    // the answer counts as No and that row stays as it is.
    const bool writeParGer = newParGer.isEmpty() || (steps.confirm && steps.confirm(kMsgRewriteParGer));
    const QVariantMap obs = readLetterhead(company, workingYear);
    r.letterheadMissing = obs.isEmpty();
    bool writeObs = false;
    bool obsExists = false;
    if (!r.letterheadMissing) {
        obsExists = letterheadExists(company, newYear);
        writeObs = !obsExists || (steps.confirm && steps.confirm(kMsgRewriteLetterhead));
    }

    RowWriter writer(company, steps.updateError);
    try {
        Transaction t(company);

        if (writeParGer) {
            say(steps, kStepParGer);
            const RowValues row = newYearParameters(parGer, newParGer, newYear);
            // Declared outside the lambda because the lambda returns a reference: a dataset owned
            // inside it would be gone before the caller could use it.
            std::unique_ptr<Dataset> shown;
            if (writer.write(
                    UpdateKind::Insert, [&] { writeParameters(company, newYear, !newParGer.isEmpty(), row); },
                    [&]() -> Dataset & {
                        shown = shownRow(company, QStringLiteral("NEWPARGER"), QStringLiteral("PARGER"),
                                         {QStringLiteral("ANO"), QStringLiteral("REGISTO")}, {newYear, 1}, row,
                                         UpdateKind::Insert);
                        return *shown;
                    }))
                r.parameters = 1;
        }

        if (writeObs) {
            say(steps, kStepLetterhead);
            const RowValues row = newYearLetterhead(obs, newYear);
            std::unique_ptr<Dataset> shown;
            if (writer.write(
                    UpdateKind::Insert, [&] { writeLetterhead(company, newYear, obsExists, row); },
                    [&]() -> Dataset & {
                        shown = shownRow(company, QStringLiteral("NEWPARGEROBS"), QStringLiteral("PARGEROBS"),
                                         {QStringLiteral("ANO")}, {newYear}, row, UpdateKind::Insert);
                        return *shown;
                    }))
                r.letterhead = 1;
        }

        // Cost centres: the six columns of the working year over the new year's; a new
        // year's INTERFACE and SECATSU are its own.
        say(steps, kStepCostCentres);
        {
            const std::set<QString> existing = costCentreCodes(company, newYear);
            CostCentreWriter one(company);
            const std::vector<RowValues> source = readCostCentres(company, workingYear, newYear);
            // The code is the last value of a source row, here and in the dataset key below, so
            // the column order of readCostCentres matters.
            auto found = [&](int i) {
                return existing.count(source[static_cast<size_t>(i)].values.last().toString()) > 0;
            };
            // With codes 10 and 20 already in the new year, a source row 10 is a Modify and a
            // source row 30 an Insert.
            auto kind = [&](int i) { return found(i) ? UpdateKind::Modify : UpdateKind::Insert; };
            std::unique_ptr<Dataset> shown;
            // The writer receives both a write of the whole set and a write of row i alone; the
            // kind and the dataset are likewise asked for by row index.
            r.costCentres = writer.writeAll(
                static_cast<int>(source.size()), kind, [&] { writeCostCentres(company, source, newYear); },
                [&](int i) { one.write(source[static_cast<size_t>(i)], found(i), newYear); },
                [&](int i) -> Dataset & {
                    const RowValues &row = source[static_cast<size_t>(i)];
                    shown = shownRow(company, QStringLiteral("NEWCCUSTO"), QStringLiteral("CCUSTO"),
                                     {QStringLiteral("ANO"), QStringLiteral("CODIGO")}, {newYear, row.values.last()},
                                     row, kind(i));
                    return *shown;
                });
        }

        // Situations: each December row gives the months the new year lacks; the months
        // already there are kept.
        say(steps, kStepSituations);
        r.situations = situationsComplete(company, workingYear, newYear)
                           ? 0
                           : copyDecemberSituations(company, workingYear, newYear);

        // An exception before this point destroys the transaction uncommitted, before either catch
        // body runs.
        t.commit();
    } catch (const UpdateAborted &) {
        say(steps, QString());
        // A fresh result, because r may already count rows that were undone; just the new year and
        // the letterhead flag carry over.
        YearOpening aborted;
        aborted.outcome = YearOpening::Outcome::Aborted;
        aborted.newYear = newYear;
        aborted.letterheadMissing = r.letterheadMissing;
        return aborted;
    } catch (...) {
        say(steps, QString());
        throw;
    }
    r.skipped = writer.skipped;
    say(steps, QString());
    return r;
}

} // namespace zz::payments
