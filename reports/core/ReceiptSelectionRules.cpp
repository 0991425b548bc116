#include "reports/core/ReceiptSelectionRules.h"

namespace zz::reports {

QString checkStartDate(const QDate &first, const QString &workingYear)
{
    if (!first.isValid() || QString::number(first.year()) != workingYear.trimmed())
        return kMsgAnoInvalido;
    return QString();
}

QString checkDatePair(const QDate &first, const QDate &last)
{
    // Month and year both: a pair across years would otherwise map two months as one.
    if (!first.isValid() || !last.isValid() || last < first || last.year() != first.year()
        || last.month() != first.month())
        return kMsgMesInvalido;
    return QString();
}

} // namespace zz::reports
