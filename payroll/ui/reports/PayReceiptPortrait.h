// TSALFPR043 "Emissão de Recibos Salários": the pay receipt, one per print row, in the
// A4 portrait layout (one receipt in the upper half of a sheet) or, in PayReceiptLandscape, the
// A4 landscape layout of two receipts side by side.
#pragma once

#include "data/Letterhead.h"
#include "payroll/core/ReceiptDocumentRules.h"
#include "platform/report/PageModel.h"

#include <QObject>
#include <QStringList>

class QWidget;

namespace zz::payroll {

// An emission laid out: its pages and the hourly-wage messages, one line per employee.
struct ReceiptPages
{
    report::PageModel pages;
    QStringList messages;
};

// The receipts of the emission's print rows; `photos` is the program's photo switch.
// No print rows: no pages.
ReceiptPages layoutPayrollReceipts(const EmissionData &data, const std::vector<LetterheadParams> &letterhead,
                                   bool photos, bool landscape);

} // namespace zz::payroll

namespace zz {

class PayReceiptPortrait : public QObject
{
    Q_OBJECT
public:
    explicit PayReceiptPortrait(QObject *parent = nullptr) : QObject(parent) {}

    virtual payroll::ReceiptPages layout(const payroll::EmissionData &data,
                                         const std::vector<LetterheadParams> &letterhead, bool photos) const;
    // Lays the emission out and shows the preview when there are pages; returns the
    // hourly-wage messages for the caller to show once.
    QStringList preview(const payroll::EmissionData &data, const std::vector<LetterheadParams> &letterhead, bool photos,
                        QWidget *parent) const;
};

} // namespace zz
