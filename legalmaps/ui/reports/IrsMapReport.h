#pragma once

#include "platform/report/PageModel.h"

#include <QString>

class QWidget;

namespace zz {
class Database;
} // namespace zz

namespace zz::legalmaps {

// What the yearly maps print besides their rows.
struct YearReportContext
{
    QString user;
    QString year;
    bool liberal = false; // the IRS map was built for liberal professionals
    QString companyName;  // PARAMTMP.EMPNOM of the user's session row
    QString footerText;   // the session's report footer text
};

// TSALFPR052: the user's IRS map of the year, A4 landscape: five lines per employee
// (two when his IRS and surtax of the year add up to nothing) and the company's
// monthly analysis of IRS, surtax and both.
class IrsMapReport
{
public:
    static report::PageModel layout(Database &company, const YearReportContext &context);
    static void preview(Database &company, const YearReportContext &context, QWidget *parent);
};

} // namespace zz::legalmaps
