// SALFPR062CHQ "Emissão de Cheques": the cheque sheets.
#pragma once

// One pre-printed A4 sheet per CHEQIMPR row, three
// cheque forms on it, each with the amount in figure boxes, the place and date of issue,
// the payee and the amount in words, at the forms' millimetres.

#include "payments/store/ChequeRunStore.h"
#include "platform/report/PageModel.h"

#include <QObject>

class QWidget;

namespace zz::payments {

report::PageModel chequePages(const ChequePrint &print, double leftMargin, double topMargin);

class ChequePrintReport : public QObject
{
    Q_OBJECT
public:
    explicit ChequePrintReport(QObject *parent = nullptr);
    void preview(const ChequePrint &print, double leftMargin, double topMargin, QWidget *parent) const;
};

} // namespace zz::payments
