#pragma once

#include "platform/report/PageModel.h"

#include <QString>

class QWidget;

namespace zz {
class Database;
} // namespace zz

// The insurance map (TSALFPR053), A4 portrait, from the user's rows of the last run: one
// copy per print row, in the order of their captions, each numbered from page 1 with its
// own carried totals.
namespace zz::legalmaps {

struct InsuranceReportContext
{
    QString user;
    QString year;
    int month = 0;
    int establishment = 0;
    QString policy;
    QString companyName; // PARAMTMP.EMPNOM of the user's session row
    QString footerText;  // the session's report footer text
};

class InsuranceMapReport
{
public:
    static report::PageModel layout(Database &company, const InsuranceReportContext &context);
    static void preview(Database &company, const InsuranceReportContext &context, QWidget *parent);
};

} // namespace zz::legalmaps
