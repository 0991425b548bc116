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
    auto standard = inst.standard();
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

    // Each transaction's columns: earnings map, insurance map, personnel tables, and its
    // nature of remuneration for social security. Empty columns read as 0.
    struct Columns
    {
        int codigo, earnings, insurance, personnel;
        const char *nature;
    };
    const Columns expected[] = {
        {1, 1, 1, 1, "P"},                      // base salary
        {2, 2, 2, 5, "R"},                      // meal allowance
        {3, 4, 2, 0, "F"},                      // holiday subsidy
        {4, 4, 2, 0, "N"},                      // Christmas subsidy
        {7, 1, 0, 0, "P"},                      // the liberal professional's fees
        {30, 4, 2, 3, "S"},                     // overtime
        {31, 4, 2, 3, "S"}, {40, 5, 1, 1, "P"}, // absences lower the permanent pay
        {41, 5, 1, 1, "P"}, {50, 4, 2, 2, "B"}, // attendance bonus, paid monthly
        {70, 0, 0, 0, ""},                      // the bank of hours: on no map
        {71, 0, 0, 0, ""},
    };
    QList<int> codes;
    for (const Columns &c : expected) {
        codes << c.codigo;
        QSqlQuery t = standard->query(
            QStringLiteral("SELECT COLMAPAABONDESC, COLMAPSEGURO, COLQUAPES, NATREM FROM TRANS WHERE CODIGO = ?"),
            {c.codigo});
        ASSERT_TRUE(t.next()) << c.codigo;
        EXPECT_EQ(t.value(0).toInt(), c.earnings) << c.codigo;
        EXPECT_EQ(t.value(1).toInt(), c.insurance) << c.codigo;
        EXPECT_EQ(t.value(2).toInt(), c.personnel) << c.codigo;
        EXPECT_EQ(t.value(3).toString().trimmed().toStdString(), c.nature) << c.codigo;
    }
    // No transaction of the demo is left out of the table.
    QSqlQuery all = standard->query(QStringLiteral("SELECT CODIGO FROM TRANS ORDER BY CODIGO"));
    QList<int> stored;
    while (all.next())
        stored << all.value(0).toInt();
    EXPECT_EQ(stored, codes);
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
