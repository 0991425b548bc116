#pragma once

// TSALFPR090 "Análise anual de Absentismo por Funcionário" and TSALFPR091 (hours worked):
// A4 landscape, the user's rows of WORKFALTAS with name and category, and the window's
// thirteen company totals as they stand.

#include "platform/report/PageModel.h"

#include <QString>
#include <QStringList>

namespace zz {
class Database;
}

namespace zz::reports {

struct AnnualReportContext
{
    QString user;
    QString kindText;      // "Total de Faltas", "Faltas Injustificadas", "Faltas Justificadas"
    QStringList totals;    // the thirteen total labels' texts
    QString companyName;
    QString footerText;
};

class TSALFPR090
{
public:
    static report::PageModel layout(Database &company, const AnnualReportContext &context);
};

class TSALFPR091
{
public:
    static report::PageModel layout(Database &company, const AnnualReportContext &context);
};

} // namespace zz::reports
