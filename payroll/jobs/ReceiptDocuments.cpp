/*
 * Writes a user's print rows for a set of closed receipts, loads what they print and hands it to
 * the show callback, then deletes the rows. The outcome tells the caller how far it got:
 * parameters missing, no layout, no rows written, or shown.
 */
#include "payroll/jobs/ReceiptDocuments.h"

#include "payroll/store/ReceiptDocumentsStore.h"

#include <optional>

namespace zz::payroll {

EmissionOutcome emitReceipts(Database &company, const QString &util, const QString &workingYear, int empNro,
                             const std::vector<ClosedReceipt> &receipts, bool liberals, const EmissionShow &show)
{
    EmissionOutcome out;
    const std::optional<EmissionParameters> p = readEmissionParameters(company, workingYear);
    if (!p) {
        out.parametersMissing = true;
        return out;
    }
    out.modRecibo = p->modRecibo;
    out.noCaptions = p->captions.isEmpty();
    out.layout = receiptLayoutFor(p->modRecibo);
    if (out.layout == ReceiptLayout::None)
        return out;
    // The print rows live only while the emission runs, whatever ends it.
    struct Cleanup
    {
        Database &db;
        const QString &util;
        // Runs on every exit from here on, also when writePrintRows throws part way. Destructors
        // are noexcept by default, so an exception leaving this one would terminate the program.
        ~Cleanup()
        {
            try {
                deletePrintRows(db, util);
            } catch (...) {
            }
        }
    } cleanup{company, util};
    out.printRows = writePrintRows(company, util, receipts, p->captions, liberals);
    // An empty preview would tell the clerk nothing: the window says why instead.
    if (out.printRows == 0)
        return out;
    const EmissionData data = loadEmission(company, *p, util, empNro);
    const std::vector<LetterheadParams> letterhead = readLetterheadParams(company, workingYear);
    // An empty std::function would throw if called; without one the outcome still carries the row
    // count.
    if (show)
        show(out.layout, data, letterhead);
    return out;
}

} // namespace zz::payroll
