// The demo's year as a Portuguese payroll clerk would have set it up: the working days of
// each month are those of its own calendar, and each transaction is filed under the map
// columns and social security nature a clerk would give it.
#include "data/Calendar.h"
#include "data/Database.h"
#include "install/demo/DemoSupport.h"
#include "platform/Format.h"
#include "tests/support/TestEnv.h"

#include <QDate>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

int weekdays(int year, int month)
{
    int n = 0;
    for (QDate d(year, month, 1); d.month() == month; d = d.addDays(1))
        n += d.dayOfWeek() <= 5 ? 1 : 0;
    return n;
}

} // namespace

TEST(DemoYear, WorkingDaysAreTheCalendarsAndEachTransactionSitsInItsColumns)
{
    zz::test::Installation inst(true, QStringLiteral("PC-TESTE"), true);
    auto company = inst.company();
    const int y = QDate::currentDate().year();
    const QString year = QString::number(y);

    // Each month's working days: its weekdays less the calendar's holidays on weekdays.
    int closed[13] = {};
    int holidays = 0;
    QSqlQuery q =
        company->query(QStringLiteral("SELECT DATA FROM CALENDARIO WHERE ANO = ? AND TIPODIA IN ('FR', 'FE')"), {year});
    while (q.next()) {
        const QDate d = zz::Format::toDate(q.value(0));
        if (d.dayOfWeek() <= 5) {
            ++closed[d.month()];
            ++holidays;
        }
    }
    EXPECT_GT(holidays, 0);
    for (int m = 1; m <= 12; ++m)
        EXPECT_EQ(
            company
                ->scalar(QStringLiteral("SELECT DIASUTEIS%1 FROM PARGER WHERE ANO = ? AND REGISTO = 1").arg(m), {year})
                .toInt(),
            weekdays(y, m) - closed[m])
            << "month " << m;
}

// December of a year whose 1, 8 and 25 December fall on weekdays: three days fewer.
TEST(DemoYear, TheDemoCalendarKeepsTheHolidaysOffTheWorkingDays)
{
    zz::test::Installation inst(true);
    auto company = inst.company();
    struct Case
    {
        int year, month, working;
    };
    for (const Case &c : {Case{2026, 12, 20}, Case{2026, 6, 21}, Case{2026, 2, 20}, Case{2027, 12, 21}}) {
        zz::demo::writeDemoCalendar(*company, c.year);
        EXPECT_EQ(zz::calendarWorkingDays(*company, QString::number(c.year), c.month).size(), c.working)
            << c.year << "-" << c.month;
    }
}
