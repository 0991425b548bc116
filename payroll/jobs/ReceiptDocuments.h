#pragma once

// The emission of closed receipts: the user's print rows written for the receipts, what
// they print read once, shown in the layout the year's parameters name, and the print rows
// deleted again.

#include "data/Letterhead.h"
#include "payroll/core/ReceiptDocumentRules.h"

#include <functional>
#include <vector>

namespace zz {
class Database;
} // namespace zz

namespace zz::payroll {

// Shows an emission laid out in its layout (the preview); the user's print rows exist
// while it runs.
using EmissionShow = std::function<void(ReceiptLayout, const EmissionData &, const std::vector<LetterheadParams> &)>;

struct EmissionOutcome
{
    ReceiptLayout layout = ReceiptLayout::None;
    bool parametersMissing = false;
    QString modRecibo;       // the layout the parameters name
    bool noCaptions = false; // no copy caption is set
    int printRows = 0;
};

// One emission: the user's print rows for the receipts (a liberal professional's only with
// `liberals`), one per receipt and copy caption, everything read for them, `show`, and the
// print rows deleted again whatever happens. Without the year's parameters, or with a
// layout the parameters do not name, nothing is written or shown; with no print row
// written (no receipt to emit, no copy caption) nothing is shown either.
EmissionOutcome emitReceipts(Database &company, const QString &util, const QString &workingYear, int empNro,
                             const std::vector<ClosedReceipt> &receipts, bool liberals, const EmissionShow &show);

} // namespace zz::payroll
