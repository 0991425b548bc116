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

// December of a year whose 1, 8 and 25 December fall on weekdays: three days fewer. The
// holidays that follow Easter move with it; Carnival and Easter Monday are worked.
TEST(DemoYear, TheDemoCalendarKeepsTheHolidaysOffTheWorkingDays)
{
    zz::test::Installation inst(true);
    auto company = inst.company();
    struct Case
    {
        int year, month, working;
    };
    for (const Case &c : {Case{2026, 12, 20}, Case{2026, 6, 20}, Case{2026, 4, 21}, Case{2026, 2, 20},
                          Case{2027, 12, 21}, Case{2027, 3, 22}}) {
        zz::demo::writeDemoCalendar(*company, c.year);
        EXPECT_EQ(zz::calendarWorkingDays(*company, QString::number(c.year), c.month).size(), c.working)
            << c.year << "-" << c.month;
    }
    struct Day
    {
        QDate date;
        const char *type;
    };
    const Day days[] = {
        {QDate(2026, 4, 3), "FR"},  // Good Friday
        {QDate(2026, 6, 4), "FR"},  // Corpus Christi
        {QDate(2026, 4, 6), "TB"},  // Easter Monday
        {QDate(2026, 2, 17), "TB"}, // Carnival
        {QDate(2025, 4, 18), "FR"}, {QDate(2025, 6, 19), "FR"}, {QDate(2025, 3, 4), "TB"},
        {QDate(2027, 3, 26), "FR"}, {QDate(2027, 5, 27), "FR"}, {QDate(2027, 4, 2), "TB"},
        {QDate(2038, 4, 23), "FR"}, {QDate(2038, 6, 24), "FR"}, // Easter at its latest, 25 April
    };
    int year = 0;
    for (const Day &d : days) {
        if (d.date.year() != year)
            zz::demo::writeDemoCalendar(*company, year = d.date.year());
        EXPECT_EQ(company
                      ->scalar(QStringLiteral("SELECT TIPODIA FROM CALENDARIO WHERE DATA = ?"),
                               {QDateTime(d.date, QTime(0, 0))})
                      .toString()
                      .trimmed()
                      .toStdString(),
                  d.type)
            << d.date.toString(Qt::ISODate).toStdString();
    }
}

// The meal allowance is paid for the days worked: a month's absences are taken off it, and
// the head office's days of it leave out the days of absence.
TEST(DemoYear, TheMealAllowanceIsPaidOnlyOnDaysWorked)
{
    zz::test::Installation inst(true, QStringLiteral("PC-TESTE"), true);
    auto company = inst.company();
    const QDate today = QDate::currentDate();
    const QString year = QString::number(today.year());
    const auto workingDays = [&](int month) {
        return company
            ->scalar(QStringLiteral("SELECT DIASUTEIS%1 FROM PARGER WHERE ANO = ? AND REGISTO = 1").arg(month), {year})
            .toInt();
    };
    struct Case
    {
        int estabel, codigo;
        int absent; // in a month of even number; one more in an odd one for employee 4
        bool dayByDay;
    };
    const Case cases[] = {{1, 4, 1, true}, {1, 13, 1, true}, {2, 103, 2, false}, {1, 1, 0, true}, {2, 101, 0, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.estabel << "/" << c.codigo);
        const auto absentIn = [&](int month) { return c.absent + (c.codigo == 4 ? month % 2 : 0); };
        // The open month: its movement, and its days.
        const int worked = workingDays(today.month()) - absentIn(today.month());
        const QVariantList key{QDateTime(today, QTime(0, 0)), c.estabel, c.codigo};
        EXPECT_EQ(company
                      ->scalar(QStringLiteral("SELECT DIAS FROM RECMOVIM WHERE DATAPROC = ? AND ESTABEL = ? AND "
                                              "CODIGO = ? AND TRSNRO = 2"),
                               key)
                      .toInt(),
                  worked);
        QSqlQuery q = company->query(QStringLiteral("SELECT DIA FROM RECMOVIMDET WHERE DATAPROC = ? AND ESTABEL = ? "
                                                    "AND CODIGO = ? AND TRSNRO = 2 ORDER BY DIA"),
                                     key);
        QList<int> days;
        while (q.next())
            days << q.value(0).toInt();
        QList<int> expected;
        if (c.dayByDay) {
            const QList<QDate> working = zz::calendarWorkingDays(*company, year, today.month());
            for (qsizetype i = absentIn(today.month()); i < working.size(); ++i)
                expected << working.at(i).day();
        }
        EXPECT_EQ(days, expected);
        // January's receipt, when January is closed: the days paid and their value.
        if (today.month() > 1) {
            QSqlQuery r = company->query(
                QStringLiteral("SELECT D.QTD, D.ABONO FROM RECIBOMAS M JOIN RECIBODET D ON D.RECNRO = M.RECNRO "
                               "WHERE M.ANO = ? AND M.MES = 1 AND M.ESTNRO = ? AND M.FUNCNRO = ? AND D.TRSNRO = 2"),
                {year, c.estabel, c.codigo});
            ASSERT_TRUE(r.next());
            const int paid = workingDays(1) - absentIn(1);
            EXPECT_EQ(r.value(0).toInt(), paid);
            EXPECT_DOUBLE_EQ(r.value(1).toDouble(), 6.0 * paid);
        }
    }
}
