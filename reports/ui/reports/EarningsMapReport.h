// TSALFPR061 "Emissão Mapa de Abonos e Descontos": A4 landscape, from the user's rows of the
// last map; each copy numbered from page 1 with its running totals carried from page to page.
#pragma once

#include "platform/report/PageModel.h"
#include "reports/store/ReceiptSelectionStore.h"

#include <QString>

class QWidget;

namespace zz {
class Database;
} // namespace zz

namespace zz::reports {

struct EarningsMapContext
{
    QString user;
    ReceiptSelection selection;
    QString companyName; // PARAMTMP.EMPNOM of the session
    QString footerText;  // the session's report footer
};

class EarningsMapReport
{
public:
    static report::PageModel layout(Database &company, const EarningsMapContext &context);
    static void preview(Database &company, const EarningsMapContext &context, QWidget *parent);
};

} // namespace zz::reports
