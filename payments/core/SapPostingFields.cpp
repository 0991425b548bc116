#include "payments/core/SapPostingFields.h"

#include "platform/Money.h"

namespace zz::payments {

QString sapEntity(int establishment) { return establishment == 1 ? QStringLiteral("KTAV") : QStringLiteral("KDUN"); }

QString sapFileName(int establishment, const QDate &endDate, const QDateTime &written)
{
    return QStringLiteral("FIPY%1_%2_%3.out")
        .arg(sapEntity(establishment))
        .arg(endDate.day())
        .arg(written.toString(QStringLiteral("yyyyMMddHHmmss")));
}

QString sapFileKey(int establishment, const QString &year, const QDate &endDate)
{
    return QStringLiteral("%1-%2-%3-%4 ")
        .arg(sapEntity(establishment), year.trimmed())
        .arg(endDate.month(), 2, 10, QLatin1Char('0'))
        .arg(endDate.day(), 2, 10, QLatin1Char('0'));
}

Money::Amount sapEmployerCharge(Money::Amount subjectEarnings)
{
    return Money::fromUnits(Money::units(subjectEarnings) * static_cast<long double>(kSapEmployerChargeRate) / 100);
}

QString sapAmountField(double amount, bool credit, QChar separator)
{
    qint64 cents = Money::toUnits(amount, 2);
    // A negative amount is posted on the other side: the receiving side reads no minus
    // inside the field.
    if (cents < 0) {
        cents = -cents;
        credit = !credit;
    }
    const QString text =
        QStringLiteral("%1%2%3").arg(cents / 100).arg(separator).arg(cents % 100, 2, 10, QLatin1Char('0'));
    if (text.size() > 14)
        return QString();
    return (credit ? QStringLiteral("-") : QStringLiteral(" ")) + text.rightJustified(14, QLatin1Char('0'));
}

} // namespace zz::payments
