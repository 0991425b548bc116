#pragma once

// The annual analyses' figures as shown: the absence kinds, a run's totals and messages,
// the hours' text and the months' short names.
#include <QString>
#include <QStringList>

#include <array>

namespace zz::reports {

enum class AbsenceKind { All, Unjustified, Justified }; // the three absence tabs

struct AnnualResult
{
    std::array<double, 13> totals{}; // the company's months and the year
    QStringList messages;            // a line per employee left out or counted in part
};

// "#.##": up to two decimals, nothing for 0, no leading zero (",5").
QString hoursText(double hours);

// "Jan" .. "Dez".
const QStringList &shortMonths();

} // namespace zz::reports
