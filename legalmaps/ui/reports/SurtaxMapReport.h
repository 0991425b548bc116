#pragma once

#include "legalmaps/store/SurtaxMapStore.h"
#include "platform/report/PageModel.h"

#include <QString>

class QWidget;

namespace zz {
class Database;
} // namespace zz

// The surtax map (TSALFPR057), A4 portrait: per payment deadline its receipts and the total
// to pay on that date, then the total to pay in the month of the last processing date.
namespace zz::legalmaps {

struct SurtaxReportContext
{
    DateRange range;
    QString companyName; // PARAMTMP.EMPNOM of the user's session row
    QString footerText;  // the session's report footer text
};

class SurtaxMapReport
{
public:
    static report::PageModel layout(const SurtaxMap &map, const SurtaxReportContext &context);
    // Reads the range's map and previews it, with the session's company name and footer.
    static void preview(Database &company, const DateRange &range, QWidget *parent);
};

} // namespace zz::legalmaps
