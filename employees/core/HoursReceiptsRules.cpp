/*
 * Checks the month and year of a receipt run, finds the month's last day and expresses progress
 * and skipped employees for display.
 */
#include "employees/core/HoursReceiptsRules.h"

#include <QRegularExpression>

#include <algorithm>

namespace zz::employees {

QDate hoursMonthEnd(int year, int month)
{
    const QDate first(year, month, 1);
    return first.isValid() ? QDate(year, month, first.daysInMonth()) : QDate();
}

std::optional<int> hoursReceiptYear(const QString &text)
{
    static const QRegularExpression fourDigits(QStringLiteral("^[0-9]{4}$"));
    const QString t = text.trimmed();
    if (!fourDigits.match(t).hasMatch())
        return std::nullopt;
    return t.toInt();
}

QString hoursMonthMessage(const HoursReceiptRange &r)
{
    if (r.month < 1 || r.month > 12)
        return kMsgMesInvalido;
    // A year typed as "0500" passes hoursReceiptYear as 500 and is refused here.
    if (r.year < 1000 || r.year > 9999)
        return kMsgInsiraAno;
    return QString();
}

int hoursProgressPercent(qint64 read, qint64 total)
{
    // Multiplying before dividing keeps the whole percent: 1 of 3 rows gives 33. The total must
    // not be 0.
    return static_cast<int>(std::min<qint64>(100, read * 100 / total));
}

QString skippedHoursEmployee(int estabel, int codigo, const QString &nome)
{
    // The name goes in last, so a "%1" inside it is left as it is.
    return QStringLiteral("%1 / %2  %3").arg(estabel).arg(codigo).arg(nome).trimmed();
}

} // namespace zz::employees
