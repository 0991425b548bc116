#pragma once

#include "platform/report/PageModel.h"

#include <QString>

class QWidget;

namespace zz {
class Database;
} // namespace zz

// The union map (TSALFPR070), A4 portrait, from the user's rows of the last run.
namespace zz::legalmaps {

struct UnionReportContext
{
    QString user;
    int month = 0;
    QString year;
    QString unionName;   // SINDICATOS.DESIGNACAO of the chosen union
    QString companyName; // PARAMTMP.EMPNOM of the user's session row
    QString footerText;  // the session's report footer text
};

class UnionMapReport
{
public:
    // One line per row with the member's union number, then the two totals. A row whose
    // employee is gone beeps and says so; its line prints with the number blank.
    static report::PageModel layout(Database &company, const UnionReportContext &context);
    static void preview(Database &company, const UnionReportContext &context, QWidget *parent);
};

} // namespace zz::legalmaps
