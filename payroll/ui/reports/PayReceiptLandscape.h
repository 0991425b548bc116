// TSALFPR043A: the pay receipt in the A4 landscape layout, two receipts side by side,
// with the unit value of the lines of calculation code 4.
#pragma once

#include "payroll/ui/reports/PayReceiptPortrait.h"

namespace zz {

class PayReceiptLandscape : public PayReceiptPortrait
{
    Q_OBJECT
public:
    explicit PayReceiptLandscape(QObject *parent = nullptr) : PayReceiptPortrait(parent) {}

    payroll::ReceiptPages layout(const payroll::EmissionData &data, const std::vector<LetterheadParams> &letterhead,
                                 bool photos) const override;
};

} // namespace zz
