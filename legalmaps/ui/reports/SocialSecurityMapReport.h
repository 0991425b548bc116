#pragma once

#include "legalmaps/store/MapReportsStore.h"
#include "platform/report/PageModel.h"

#include <QString>

class QWidget;

namespace zz {
class Database;
} // namespace zz

// The social security map (TSALFPR051) and its payment sheet (TSALFPR051A), A4 portrait,
// from the user's rows of the last complete run.
namespace zz::legalmaps {

struct MapReportContext
{
    QString user;
    int establishment = 0;
    int month = 0;
    QString year;
    QString companyName; // PARAMTMP.EMPNOM of the user's session row
    QString footerText;  // the session's report footer text
};

class SocialSecurityMapReport
{
public:
    // Every worker row (the employee's data once, then ditto marks) and every regime
    // total, continued on the next pages when they do not fit.
    static report::PageModel layout(Database &company, const MapReportContext &context);
    static void preview(Database &company, const MapReportContext &context, QWidget *parent);
};

class SocialSecurityMapSummary
{
public:
    // The totals of every regime and the total to pay of all of them. An establishment's
    // postal code missing from CODPOSTAL beeps and shows a message; the sheet still prints.
    static report::PageModel layout(Database &company, const MapReportContext &context);
    static void preview(Database &company, const MapReportContext &context, QWidget *parent);
};

} // namespace zz::legalmaps
