#pragma once

// The fields of the accounting system's posting file: its entity, name and key, and the
// amount field; the employer's charge it posts per cost centre.

#include "platform/Amount.h"

#include <QChar>
#include <QDate>
#include <QDateTime>
#include <QString>

namespace zz::payments {

// The employer's social security charge on an earning subject to it, in percent.
inline constexpr double kSapEmployerChargeRate = 23.75;

// The charge on earnings subject to it, worked out on their sum and brought to cents (half
// away from zero): the amount a line of the file posts.
Money::Amount sapEmployerCharge(Money::Amount subjectEarnings);

// The account of the charge's posting line per cost centre.
inline const QString kSapChargeAccount = QStringLiteral("64410000");

// "KTAV" for establishment 1, "KDUN" for the others.
QString sapEntity(int establishment);
QString sapFileName(int establishment, const QDate &endDate, const QDateTime &written);
// entity-year-MM-DD and a blank: 16 characters.
QString sapFileKey(int establishment, const QString &year, const QDate &endDate);
// The 15-character amount field: blank (debit) or "-" (credit), then the amount with two
// decimals zero-filled to 14. A negative amount goes on the other side with its
// magnitude. Empty when the amount does not fit.
QString sapAmountField(double amount, bool credit, QChar separator = QLatin1Char('.'));

} // namespace zz::payments
