#include "payments/core/SapPostingFields.h"

#include "platform/Money.h"

namespace zz::payments {

namespace {
__extension__ typedef __int128 Wide;
} // namespace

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
    // The product is exact in 10^-8 euro (ten-thousandths times the rate in hundredths of a
    // percent) and goes to cents in one step: no rounding to ten-thousandths first.
    constexpr qint64 kRateHundredths = static_cast<qint64>(kSapEmployerChargeRate * 100);
    constexpr qint64 kPerCent = 1000000; // 10^-8 euro in a cent
    const Wide product = static_cast<Wide>(subjectEarnings) * kRateHundredths;
    Wide cents = product / kPerCent;
    const Wide rest = product % kPerCent;
    if (2 * (rest < 0 ? -rest : rest) >= kPerCent)
        cents += product < 0 ? -1 : 1;
    return static_cast<Money::Amount>(cents) * Money::kCent;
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
