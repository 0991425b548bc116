// SALFPR063/SALFPR064: the pay-list report of the cash list and the transfer list.
#pragma once

// One copy per caption, pages counted from 1 in each,
// "Transporte ..." at the top of a page, "A Transportar ..." or "Totais ..." at its foot.
// The transfer list adds the paying bank's box, the account column and the count.

#include "payments/jobs/PayListPrint.h"
#include "platform/report/PageModel.h"

#include <QObject>

class QWidget;

namespace zz::payments {

report::PageModel payListPages(const PayListPrint &print, const QString &footerText, const QDateTime &printedAt = {});

// TSALFPR064 "Relação de Tranferências Bancárias" and TSALFPR063 "Relação de Pagamentos em
// Dinheiro": the report forms the list commands create before their windows.
class PayListReport : public QObject
{
    Q_OBJECT
public:
    PayListReport(PayType type, QObject *parent = nullptr);
    PayType type() const { return m_type; }
    report::PageModel layout(const PayListPrint &print) const;
    void preview(const PayListPrint &print, QWidget *parent) const;

private:
    PayType m_type;
};

} // namespace zz::payments
