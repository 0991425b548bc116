/*
 * Lays out receipts through layoutPayrollReceipts with its last argument fixed to true; the rest
 * passes through unchanged.
 */
#include "payroll/SALPR043A.h"

namespace zz {

payroll::ReceiptPages TSALFPR043A::layout(const payroll::EmissionData &data,
                                          const std::vector<LetterheadParams> &letterhead, bool photos) const
{
    return payroll::layoutPayrollReceipts(data, letterhead, photos, true);
}

} // namespace zz
