#pragma once

// TSALFPR062CHQ "Emissão de Cheques": one pre-printed A4 sheet per CHEQIMPR row, three
// cheque forms on it, each with the amount in figure boxes, the place and date of issue,
// the payee and the amount in words, at the forms' millimetres.

#include "payments/ChequeRun.h"
#include "platform/report/PageModel.h"

#include <QObject>

class QWidget;

namespace zz::payments {

report::PageModel chequePages(const ChequePrint &print, double leftMargin, double topMargin);

class TSALFPR062CHQ : public QObject
{
    Q_OBJECT
public:
    explicit TSALFPR062CHQ(QObject *parent = nullptr);
    void preview(const ChequePrint &print, double leftMargin, double topMargin, QWidget *parent) const;
};

} // namespace zz::payments
