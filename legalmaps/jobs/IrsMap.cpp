/*
 * Sums a year's closed receipts into one in-memory row per employee, then replaces the user's
 * stored rows in a single step. buildIrsMap loads the transaction flags and employee names first,
 * because the pass over the receipts looks both up for each receipt. IrsMapRows does the adding
 * and reports missing transactions straight into the run's result. The replace comes last, so a
 * run stopped by an unknown employee leaves the stored rows alone.
 */
#include "legalmaps/jobs/IrsMap.h"

#include "data/ReadSnapshot.h"
#include "legalmaps/core/Cents.h"
#include "legalmaps/core/YearMapRules.h"
#include "legalmaps/store/IrsMapStore.h"
#include "legalmaps/store/YearReceiptsStore.h"

#include <QHash>
#include <QSet>

#include <vector>

namespace zz::legalmaps {

namespace {

using namespace yearmap;

// The map's rows, one per employee in the order first met, summed receipt by receipt.
class IrsMapRows
{
public:
    IrsMapRows(const QHash<int, TransactionFlags> &transactions, YearMapRun &run)
        : m_transactions(transactions)
        , m_run(run)
    {
    }

    // A receipt's IRS, surtax and their incidence added to its month and to the year; a line
    // whose transaction is missing leaves the rest of the receipt's lines out.
    void add(const YearReceipt &r, const std::vector<YearReceiptLine> &lines, qint64 employee, const QString &name)
    {
        // Slots 0 to 11 hold the months and slot 12 the year: a March receipt adds to [2] and
        // [12]. The caller must pass a month from 1 to 12, since 0 would wrap to a huge index.
        const size_t m = static_cast<size_t>(r.month - 1);
        Money::Amount incidence = 0;
        qint64 surtaxIncidence = 0;
        for (const YearReceiptLine &l : lines) {
            const auto t = m_transactions.constFind(l.trsnro);
            if (t == m_transactions.cend()) {
                if (!m_missing.contains(l.trsnro)) {
                    m_missing.insert(l.trsnro);
                    m_run.missingTransactions << QStringLiteral("Transacção foi Eliminada %1").arg(l.trsnro);
                }
                // Lines already summed stay in, and the receipt's own IRS and surtax are still
                // added in full below, so the result depends on the order of the lines.
                break;
            }
            if (t->irs && t->calculation != 23)
                incidence += irsIncidence(l.tipo, l.abono, l.desconto, l.exempt);
            // Any type other than "A" counts against the incidence: an "A" line of 100.00 and
            // another of 30.00 leave 70.00.
            if (t->surtax)
                surtaxIncidence += centsOf(l.tipo == QLatin1String("A") ? l.net : -l.net);
        }
        IrsMapRow &row = rowOf(employee, r, name);
        const qint64 irs = centsOf(r.irs);
        const qint64 surtax = centsOf(r.irsExtra);
        const qint64 incid = centsOf(incidence);
        row.irs[m] += irs;
        row.irs[12] += irs;
        row.surtax[m] += surtax;
        row.surtax[12] += surtax;
        row.incidence[m] += incid;
        row.incidence[12] += incid;
        row.surtaxIncidence[m] += surtaxIncidence;
        row.surtaxIncidence[12] += surtaxIncidence;
    }

    const std::vector<IrsMapRow> &rows() const { return m_rows; }

private:
    // The reference holds only until the next call, which may grow the vector and move its rows.
    IrsMapRow &rowOf(qint64 employee, const YearReceipt &r, const QString &name)
    {
        auto at = m_index.constFind(employee);
        if (at == m_index.cend()) {
            // The size before the push is the new row's position, so this insert must come before
            // push_back.
            at = m_index.insert(employee, m_rows.size());
            IrsMapRow row;
            row.estabel = r.estnro;
            row.funcnro = r.funcnro;
            row.name = name;
            m_rows.push_back(std::move(row));
        }
        return m_rows[*at];
    }

    const QHash<int, TransactionFlags> &m_transactions;
    YearMapRun &m_run;
    std::vector<IrsMapRow> m_rows;
    QHash<qint64, size_t> m_index;
    QSet<int> m_missing;
};

} // namespace

YearMapRun buildIrsMap(Database &company, const IrsMapRequest &rq, const YearMapProgress &progress)
{
    ensureYearMapTables(company);
    YearMapRun run;

    // The transactions, the employees and the receipts as they stood together, whatever a
    // colleague writes meanwhile; ended before the rows are written.
    ReadSnapshot snapshot(company);
    const QHash<int, TransactionFlags> transactions = readTransactionFlags(company);
    const QHash<qint64, QString> names = readEmployeeNames(company);

    IrsMapRows rows(transactions, run);
    forEachYearReceipt(
        company, rq.year,
        rq.liberal ? QStringLiteral("M.FECHADO = 'S' AND M.TIPOFUNC = 'L'")
                   : QStringLiteral("M.FECHADO = 'S' AND M.TIPOFUNC <> 'L'"),
        {},
        [&](const YearReceipt &r, const std::vector<YearReceiptLine> &lines) {
            const qint64 k = employeeKey(r.estnro, r.funcnro);
            const auto name = names.constFind(k);
            if (name == names.cend()) {
                run.stoppedOn = QStringLiteral("Funcionário Inexistente %1").arg(r.funcnro);
                return false;
            }
            // Counted before the month check, so a receipt with a month outside 1 to 12 is in this
            // count but in no row.
            ++run.receipts;
            if (r.month >= 1 && r.month <= 12)
                rows.add(r, lines, k, *name);
            return true;
        },
        progress);
    snapshot.end();
    if (!run.complete())
        return run;

    replaceIrsMapRows(company, rq.user, rq.year, rows.rows());
    run.rows = static_cast<int>(rows.rows().size());
    return run;
}

} // namespace zz::legalmaps
