#pragma once

// TSALFPR043A: the pay receipt in the A4 landscape layout, two receipts side by side,
// with the unit value of the lines of calculation code 4.

#include "payroll/SALPR043.h"

namespace zz {

class TSALFPR043A : public TSALFPR043
{
    Q_OBJECT
public:
    explicit TSALFPR043A(QObject *parent = nullptr) : TSALFPR043(parent) {}

    payroll::ReceiptPages layout(const payroll::EmissionData &data, const std::vector<LetterheadParams> &letterhead,
                                 bool photos) const override;
};

} // namespace zz
