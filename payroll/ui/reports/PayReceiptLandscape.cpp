/*
 * Runs the shared receipt layout with its landscape flag on; the inherited preview reaches it
 * through the virtual layout().
 */
#include "payroll/ui/reports/PayReceiptLandscape.h"

namespace zz {

payroll::ReceiptPages PayReceiptLandscape::layout(const payroll::EmissionData &data,
                                                  const std::vector<LetterheadParams> &letterhead, bool photos) const
{
    return payroll::layoutPayrollReceipts(data, letterhead, photos, true);
}

} // namespace zz
