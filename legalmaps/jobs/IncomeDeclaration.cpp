/*
 * Builds the income declaration by reading the year's receipts and summing them into one row per
 * employee in memory. Transaction calculations and employee keys are loaded first, under the same
 * snapshot as the receipts; each receipt is then checked for its employee and passed with its
 * lines to IncomeDeclarationRows. The user's stored rows are replaced only after the whole year
 * was read without a stop, so a stopped run leaves the earlier declaration in place.
 */
#include "legalmaps/jobs/IncomeDeclaration.h"

#include "data/ReadSnapshot.h"
#include "legalmaps/core/Cents.h"
#include "legalmaps/core/YearMapRules.h"
#include "legalmaps/store/IncomeDeclarationStore.h"
#include "legalmaps/store/IrsMapStore.h"
#include "legalmaps/store/YearReceiptsStore.h"
#include "platform/Format.h"

#include <QHash>
#include <QSet>

#include <vector>

namespace zz::legalmaps {

namespace {

using namespace yearmap;

// The declaration's rows, one per employee in the order first met, summed receipt by receipt.
class IncomeDeclarationRows
{
public:
    IncomeDeclarationRows(const QHash<int, int> &calculation, YearMapRun &run) : m_calculation(calculation), m_run(run)
    {
    }

    void add(const YearReceipt &r, const std::vector<YearReceiptLine> &lines, qint64 employee)
    {
        // The run already took a code-24 earning off the IRS withheld; a code-24
        // deduction it does not apply, so that one still adds.
        Money::Amount irs = Money::roundCents(r.irs);
        Money::Amount incidence = 0;
        for (const YearReceiptLine &l : lines) {
            const auto t = m_calculation.constFind(l.trsnro);
            if (t == m_calculation.cend()) {
                // A number is reported once per run, however many receipts carry it.
                if (!m_missing.contains(l.trsnro)) {
                    m_missing.insert(l.trsnro);
                    m_run.missingTransactions << QStringLiteral("Transacção foi Eliminada %1").arg(l.trsnro);
                }
                // Ends the lines, not the receipt: the incidence summed so far and the receipt's
                // own IRS, social security, union dues and surtax still go into the row.
                break;
            }
            if (*t == 24) {
                if (l.tipo != QLatin1String("A"))
                    irs += l.desconto;
                // Code-24 lines touch only the IRS and never reach the incidence, whatever their
                // flag.
                continue;
            }
            if (l.irsFlag == QLatin1String("S") && *t != 23)
                incidence += irsIncidence(l.tipo, l.abono, l.desconto, l.exempt);
        }
        auto at = m_index.constFind(employee);
        if (at == m_index.cend()) {
            // The size before the append is the new row's index; an index stays valid when the
            // vector grows, where a pointer would not.
            at = m_index.insert(employee, m_rows.size());
            m_rows.push_back({r.estnro, r.funcnro});
        }
        IncomeDeclarationRow &row = m_rows[*at];
        // Converted to cents receipt by receipt, so the year's figure is a sum of whole cents.
        row.incidence += centsOf(incidence);
        row.irs += centsOf(irs);
        row.caixa += centsOf(r.caixa);
        row.sindicato += centsOf(r.sindicato);
        row.surtax += centsOf(r.irsExtra);
    }

    const std::vector<IncomeDeclarationRow> &rows() const { return m_rows; }

private:
    // Both references belong to the caller and must outlive this object.
    const QHash<int, int> &m_calculation;
    YearMapRun &m_run;
    std::vector<IncomeDeclarationRow> m_rows;
    QHash<qint64, size_t> m_index;
    QSet<int> m_missing;
};

} // namespace

YearMapRun buildIncomeDeclaration(Database &company, const QString &user, const QString &year,
                                  const YearMapProgress &progress)
{
    ensureYearMapTables(company);
    YearMapRun run;

    // The transactions, the employees and the receipts as they stood together, whatever a
    // colleague writes meanwhile; ended before the rows are written.
    ReadSnapshot snapshot(company);
    const QHash<int, int> calculation = readTransactionCalculations(company);
    const QSet<qint64> employees = readEmployeeKeys(company);

    IncomeDeclarationRows rows(calculation, run);
    forEachYearReceipt(
        company, year, QString(), {},
        [&](const YearReceipt &r, const std::vector<YearReceiptLine> &lines) {
            // The key must be packed as in readEmployeeKeys, or the employee would count as
            // missing.
            const qint64 k = employeeKey(r.estnro, r.funcnro);
            if (!employees.contains(k)) {
                run.stoppedOn = QStringLiteral("Funcionário Inexistente %1").arg(r.funcnro);
                // False ends the reading; the message set above then keeps the rows from being
                // written.
                return false;
            }
            ++run.receipts;
            // An open receipt is listed for the user but still summed.
            if (!r.closed)
                run.openReceipts << QStringLiteral("Func.Nº %1 de %2").arg(r.funcnro).arg(Format::date(r.date));
            rows.add(r, lines, k);
            return true;
        },
        progress);
    snapshot.end();
    if (!run.complete())
        return run;

    replaceIncomeDeclarationRows(company, user, year, rows.rows());
    run.rows = static_cast<int>(rows.rows().size());
    return run;
}

} // namespace zz::legalmaps
