// TSALFPR044 "Listagem de Recibos": one line per closed receipt of the consult's
// selection, with the totals of the employees and of the liberal professionals.
// A4 paper, landscape.
#pragma once

#include "payroll/store/ReceiptsConsultStore.h"
#include "platform/report/PageModel.h"

#include <QObject>

class QWidget;

namespace zz {

class Database;

namespace payroll {
report::PageModel layoutReceiptListing(const QList<ReceiptListLine> &lines, const ReceiptSelection &selection,
                                       const QString &companyName, const QString &footerText);
} // namespace payroll

class ReceiptsListingReport : public QObject
{
    Q_OBJECT
public:
    explicit ReceiptsListingReport(QObject *parent = nullptr);

    // Reads the selection's receipts and the names (one query each) and lays them out.
    report::PageModel layout(Database &company, const payroll::ReceiptSelection &selection) const;
    void preview(Database &company, const payroll::ReceiptSelection &selection, QWidget *parent) const;
};

} // namespace zz
