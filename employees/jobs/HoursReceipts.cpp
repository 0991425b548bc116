/*
 * Generates and annuls the monthly receipts of the bank of hours. Generation reads the movements
 * as a stream, writes a line for each, and writes the receipt with its sums when the employee
 * changes, so the movements must arrive grouped by employee. Both runs check the month first, take
 * the receipts lock before they touch the receipts, and report 100 only after the commit.
 */
#include "employees/jobs/HoursReceipts.h"

#include "data/BulkSql.h"
#include "data/Database.h"
#include "employees/store/HoursReceiptsStore.h"
#include "platform/Error.h"

#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace zz::employees {

namespace {

void checkMonth(const HoursReceiptRange &r)
{
    if (const QString refused = hoursMonthMessage(r); !refused.isEmpty())
        throw Error(refused);
}

} // namespace

HoursGeneration GeraRecibos(Database &company, const HoursReceiptRange &range, const HoursProgress &progress)
{
    checkMonth(range);
    ensureHoursReceiptKeys(company);
    const QDate monthEnd = hoursMonthEnd(range.year, range.month);
    HoursGeneration out;
    if (progress)
        progress(0);

    Transaction tc(company);
    // Every other generation or annulment waits here: the numbers taken below are
    // ours.
    lockHoursReceipts(company);
    int number = nextHoursReceiptNumber(company);
    // Employees of the ranges who already hold a receipt; they are passed over below, so a
    // repeated run makes no second one.
    const std::set<std::pair<int, int>> existing = hoursReceiptHolders(company, range);

    // The movements go straight from the engine to the writer, never held: on
    // SQLite a row at a time beside the inserts (other tables), on PostgreSQL
    // from one whole result read before the copy starts. Their number, for the
    // progress, is asked first.
    const int total = progress ? countHoursMovements(company, range) : 0;
    const std::unique_ptr<NativeQuery> movements = openHoursMovements(company, range);
    NativeQuery &q = *movements;
    const auto writer = std::make_unique<HoursReceiptWriter>(company);
    std::pair<int, int> current{0, 0};
    bool have = false;
    bool skip = false;
    HoursReceiptSums sums;
    std::vector<std::pair<int, int>> skippedKeys;
    // Closes the employee just read. The number advances only for a receipt really written, so
    // skipped employees leave no gap: with 120 next and the second of three employees skipped, the
    // first gets 120 and the third 121.
    const auto writeReceipt = [&] {
        if (!have || skip)
            return;
        writer->receipt(number, monthEnd, current.first, current.second, sums.credit, sums.debit);
        if (out.firstNumber == 0)
            out.firstNumber = number;
        ++out.receipts;
        ++number;
    };
    int read = 0;
    int shown = 0;
    while (q.next()) {
        ++read;
        const std::pair<int, int> who{q.intValue(0), q.intValue(1)};
        if (!have || who != current) {
            writeReceipt();
            current = who;
            have = true;
            sums = HoursReceiptSums();
            skip = existing.count(who) > 0;
            // Only the key is noted; the name is asked after finish(), when the writer no longer
            // has rows under way.
            if (skip)
                skippedKeys.push_back(who);
        }
        if (!skip) {
            const QString tipo = q.text(3);
            const double nhoras = q.doubleValue(5);
            // The line carries the number its receipt will get later: it stays the same until
            // writeReceipt has used it.
            writer->line(number, q.value(2), tipo, q.value(4), nhoras, q.value(6));
            sums.add(tipo, nhoras);
        }
        if (progress && total > 0) {
            const int pct = hoursProgressPercent(read, total);
            // Reported only when the percentage changes, so a long month does not call back for
            // every movement.
            if (pct != shown)
                progress(shown = pct);
        }
    }
    // The loop closes a receipt only when another employee follows, so the last one is closed
    // here. Without movements this does nothing.
    writeReceipt();
    writer->finish();
    for (const auto &[estabel, codigo] : skippedKeys)
        out.skipped << skippedHoursEmployee(estabel, codigo, hoursEmployeeName(company, estabel, codigo));
    tc.commit();
    if (progress)
        progress(100);
    return out;
}

int AnulaRecibos(Database &company, const HoursReceiptRange &range, const HoursProgress &progress)
{
    checkMonth(range);
    if (progress)
        progress(0);
    Transaction tc(company);
    // The same lock as the generation takes, so receipts are not deleted while another run is
    // numbering them.
    lockHoursReceipts(company);
    const int n = deleteHoursReceipts(company, range);
    tc.commit();
    if (progress)
        progress(100);
    return n;
}

} // namespace zz::employees
