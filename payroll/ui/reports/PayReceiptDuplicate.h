// TSALFPR043B "Emissão, Recibos Salários": the pay receipt on pre-printed continuous Folio
// paper. The paper carries the captions; the report prints the data at fixed places, the
// lines in eleven slots, and each receipt once whatever its copy captions. A receipt with
// more printable lines goes on to further slips, its deductions and totals on the last.
#pragma once

#include "data/Letterhead.h"
#include "payroll/core/ReceiptDocumentRules.h"
#include "platform/report/PageModel.h"

#include <QObject>

class QWidget;

namespace zz::payroll {

constexpr int kContinuousSlots = 11;

// The printable lines of a receipt on continuous paper, in slot order: those whose
// transaction exists and is not kept off the receipt (RECIBO "N").
std::vector<const ClosedReceiptLine *> continuousLines(const EmissionData &data, int recnro);

// The emission's print rows, one receipt per run of rows of one receipt; an empty
// emission gives an empty page.
report::PageModel layoutContinuousReceipts(const EmissionData &data, const std::vector<LetterheadParams> &letterhead);

} // namespace zz::payroll

namespace zz {

class PayReceiptDuplicate : public QObject
{
    Q_OBJECT
public:
    explicit PayReceiptDuplicate(QObject *parent = nullptr) : QObject(parent) {}

    report::PageModel layout(const payroll::EmissionData &data, const std::vector<LetterheadParams> &letterhead) const;
    void preview(const payroll::EmissionData &data, const std::vector<LetterheadParams> &letterhead,
                 QWidget *parent) const;
};

} // namespace zz
