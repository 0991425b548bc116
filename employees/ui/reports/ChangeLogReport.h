// TSALFPRLOG "Alterações Críticas em Salários": the change-log entries of a period, A4
// landscape, one line per entry with its employee's name.
#pragma once

#include "employees/store/ChangeLogReviewStore.h"
#include "platform/report/PageModel.h"

#include <QString>

class QWidget;

namespace zz {
class Database;
} // namespace zz

namespace zz::employees {

struct LogReportContext
{
    int empNro = 0;
    LogPeriod period;
    bool historico = false; // the entries already seen too
    QString companyName;    // PARAMTMP.EMPNOM of the session
    QString footerText;     // the session's report footer
};

class ChangeLogReport
{
public:
    static report::PageModel layout(Database &company, const LogReportContext &context);
    static void preview(Database &company, const LogReportContext &context, QWidget *parent);
};

} // namespace zz::employees
