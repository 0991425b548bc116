/*
 * Reads the company's single row of time-clock settings in one query and hands it over as a plain
 * structure.
 */
#include "payroll/store/ClockParametersStore.h"

#include "data/Database.h"

#include <QSqlQuery>

namespace zz::payroll {

std::optional<ClockParameters> readClockParameters(Database &company)
{
    QSqlQuery q = company.query(QStringLiteral("SELECT EXTRA1, EXTRA2, EXTRA3, EXTRA4, EXTRA5, EXTRA6, EXTRA7, "
                                               "LOCRELPONTO, FORNRELPONTO FROM PARRELPONTO WHERE REGISTO = 1"));
    if (!q.next())
        return std::nullopt;
    ClockParameters p;
    // The seven EXTRA columns come first in the select, so column and array positions agree; the
    // two texts follow at 7 and 8.
    for (int i = 0; i < 7; ++i)
        p.extra[static_cast<std::size_t>(i)] = q.value(i).toInt();
    p.locRelPonto = q.value(7).toString().trimmed();
    p.fornRelPonto = q.value(8).toString().trimmed();
    return p;
}

} // namespace zz::payroll
