/*
 * Checks the generation, deletion and reading of calendar years against a real database. Each test
 * that needs data opens its own installation and generates years there, then reads CALENDARIO
 * directly with SQL, so the results are judged by the stored rows and not only by return values.
 * Several tests first change a day's type by hand, and that mark later shows whether the day was
 * rewritten or left alone. The exact row counts rely on the calendar being empty when a test
 * starts.
 */
#include "data/Calendar.h"
#include "data/Database.h"
#include "platform/Format.h"
#include "tests/support/TestEnv.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

using zz::test::Installation;

namespace {
// The member order matters: yearRows fills this by position, from the columns of its SELECT in the
// same order.
struct Row
{
    QDate date;
    QString ano, diaSem, tipoDia;
    int semana;
};

// Selects by the year text, not by the date, so a day whose ANO was changed drops out. For a whole
// year the date order makes the index the day of the year less one: index 0 is 1 January.
std::vector<Row> yearRows(zz::Database &db, const QString &year)
{
    std::vector<Row> out;
    QSqlQuery q = db.query(
        QStringLiteral("SELECT DATA, ANO, DIASEM, TIPODIA, SEMANA FROM CALENDARIO WHERE ANO = ? ORDER BY DATA"),
        {year});
    while (q.next())
        out.push_back({zz::Format::toDateTime(q.value(0)).date(), q.value(1).toString(), q.value(2).toString(),
                       q.value(3).toString(), q.value(4).toInt()});
    return out;
}

// Counts the rows of every year together, including a row whose year text was altered, which
// yearRows would miss.
int countAll(zz::Database &db) { return db.scalar(QStringLiteral("SELECT count(*) FROM CALENDARIO")).toInt(); }
} // namespace

// Centuries are the edge: 1900 and 2100 divide by 100 but not by 400 and are ordinary years, while
// 2000 and 2400 divide by 400 and are leap years.
TEST(Calendar, LeapYearsFollowTheGregorianRule)
{
    const std::pair<int, bool> cases[] = {{2023, false}, {2024, true},  {1900, false},
                                          {2000, true},  {2100, false}, {2400, true}};
    for (const auto &[year, leap] : cases)
        EXPECT_EQ(zz::TesteMes2(year), leap) << year;
}

TEST(Calendar, GeneratedYearsHaveEveryDayWithWeekdayTypeAndWeek)
{
    Installation inst;
    auto db = inst.company();
    struct Case
    {
        QString year;
        QString firstDay; // the true weekday of 1 January
        int days;
    };
    // Leap and ordinary years opening on a Monday, Friday, Saturday and Sunday. The year 2000 is
    // the long one: it opens on a Saturday and its last day is a Sunday, which opens week 54.
    const Case cases[] = {{"2024", "SEG", 366}, {"2100", "SEX", 365}, {"2000", "SAB", 366}, {"2023", "DOM", 365}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.year.toStdString());
        QStringList status;
        // The return value is the number of days created, and the callback runs once for each of
        // them.
        EXPECT_EQ(zz::generateCalendarYear(*db, c.year, c.firstDay, [&](const QString &s) { status << s; }), c.days);
        const std::vector<Row> rows = yearRows(*db, c.year);
        // Fatal on purpose, since the reads of the last row further down need a row to be there.
        ASSERT_EQ(static_cast<int>(rows.size()), c.days);
        EXPECT_EQ(status.size(), c.days); // nothing to delete the first time

        // With the true weekday of 1 January, every row's name, type and week follow the real calendar.
        int week = 1;
        // Walked one day at a time beside the rows, so a gap, a repeated day or a wrong order
        // shows at the first row concerned.
        QDate expected(c.year.toInt(), 1, 1);
        for (const Row &r : rows) {
            ASSERT_EQ(r.date, expected);
            // Qt numbers Monday 1 to Sunday 7. The remainder turns Sunday into 0 and leaves
            // Saturday at 6, which fits the list of names that starts with Sunday.
            const int dow = r.date.dayOfWeek() % 7; // 0 = Sunday
            // Weeks run from Sunday to Saturday and do not follow ISO numbering. A year opening on
            // a Friday reaches week 2 on 3 January. A Sunday on 1 January must not count, or the
            // year would open in week 2.
            if (dow == 0 && r.date.dayOfYear() != 1)
                ++week;
            EXPECT_EQ(r.diaSem, zz::weekdayNames().at(dow)) << r.date.toString(Qt::ISODate).toStdString();
            EXPECT_EQ(r.tipoDia, (dow == 0 || dow == 6) ? QStringLiteral("FS") : QStringLiteral("TB"));
            EXPECT_EQ(r.semana, week);
            EXPECT_EQ(r.ano, c.year);
            expected = expected.addDays(1);
        }
        EXPECT_EQ(rows.back().date, QDate(c.year.toInt(), 12, 31));
        EXPECT_EQ(status.last(),
                  QStringLiteral("CRIAÇÃO DA DATA : 31/12/%1 SEMANA : %2").arg(c.year).arg(rows.back().semana));
    }

    // The cases the calendar's users know by heart.
    const std::vector<Row> y2024 = yearRows(*db, QStringLiteral("2024"));
    EXPECT_EQ(y2024[0].diaSem, QStringLiteral("SEG"));
    EXPECT_EQ(y2024[0].tipoDia, QStringLiteral("TB"));
    EXPECT_EQ(y2024[0].semana, 1);
    EXPECT_EQ(y2024[6].date, QDate(2024, 1, 7));
    EXPECT_EQ(y2024[6].diaSem, QStringLiteral("DOM"));
    EXPECT_EQ(y2024[6].tipoDia, QStringLiteral("FS"));
    EXPECT_EQ(y2024[6].semana, 2);
    // January's 31 days and the first 28 of February fill indexes 0 to 58, so 59 is the leap day.
    EXPECT_EQ(y2024[59].date, QDate(2024, 2, 29));
    // A year opening on a Sunday: week 1 is that Sunday to Saturday, the next Sunday opens week 2.
    const std::vector<Row> y2023 = yearRows(*db, QStringLiteral("2023"));
    EXPECT_EQ(y2023[0].diaSem, QStringLiteral("DOM"));
    EXPECT_EQ(y2023[0].semana, 1);
    EXPECT_EQ(y2023[6].semana, 1);
    EXPECT_EQ(y2023[7].semana, 2);
}

// 2024 really opens on a Monday, but the test answers Sunday. The names, types and weeks must
// follow that answer: 1 January becomes a weekend day, and week 2 opens on 8 January, the next
// Sunday by this count, instead of 7 January.
TEST(Calendar, TheWeekdayIsTheUsersAnswerNotComputed)
{
    Installation inst;
    auto db = inst.company();
    zz::generateCalendarYear(*db, QStringLiteral("2024"), QStringLiteral("DOM"));
    const std::vector<Row> rows = yearRows(*db, QStringLiteral("2024"));
    EXPECT_EQ(rows[0].diaSem, QStringLiteral("DOM"));
    EXPECT_EQ(rows[0].tipoDia, QStringLiteral("FS"));
    EXPECT_EQ(rows[1].diaSem, QStringLiteral("SEG"));
    EXPECT_EQ(rows[1].semana, 1);
    EXPECT_EQ(rows[7].semana, 2);
}

TEST(Calendar, GeneratingAgainReplacesTheYearAndLeavesOtherYears)
{
    Installation inst;
    auto db = inst.company();
    zz::generateCalendarYear(*db, QStringLiteral("2024"), QStringLiteral("SEG"));
    zz::generateCalendarYear(*db, QStringLiteral("2025"), QStringLiteral("QUA"));
    // 25 December 2024 is a Wednesday, so generation gives it "TB". Finding "TB" again at the end
    // proves that the row was created anew.
    db->exec(QStringLiteral("UPDATE CALENDARIO SET TIPODIA = 'FR' WHERE DATA = ?"), {QDate(2024, 12, 25)});

    QStringList status;
    zz::generateCalendarYear(*db, QStringLiteral("2024"), QStringLiteral("SEG"),
                             [&](const QString &s) { status << s; });
    // Deleted day by day, then created: the holiday set by maintenance is lost, as the users are told.
    ASSERT_EQ(status.size(), 366 * 2);
    EXPECT_EQ(status.first(), QStringLiteral("ELIMINAÇÃO DA DATA : 01/01/2024"));
    // Messages 0 to 365 report the deletions, so index 366 is the first creation.
    EXPECT_EQ(status.at(366), QStringLiteral("CRIAÇÃO DA DATA : 01/01/2024 SEMANA : 1"));
    EXPECT_EQ(
        db->scalar(QStringLiteral("SELECT TIPODIA FROM CALENDARIO WHERE DATA = ?"), {QDate(2024, 12, 25)}).toString(),
        QStringLiteral("TB"));
    EXPECT_EQ(countAll(*db), 366 + 365);
}

// Each case has one wrong input, and the error must name that field with its message. A weekday
// must match in upper case, and a year must be four digits, not 0000, with no blank around it.
TEST(Calendar, BadInputChangesNothing)
{
    Installation inst;
    auto db = inst.company();
    zz::generateCalendarYear(*db, QStringLiteral("2024"), QStringLiteral("SEG"));
    // 1 August 2024 is a Thursday and would return to "TB" if a refused call had rebuilt the year.
    // The row count alone would not show that, since a rebuilt year also has 366 days.
    db->exec(QStringLiteral("UPDATE CALENDARIO SET TIPODIA = 'FE' WHERE DATA = ?"), {QDate(2024, 8, 1)});

    struct Case
    {
        QString year, weekday;
        zz::CalendarInputError::Field field;
        QString message;
    };
    const Case cases[] = {
        {"2024", "XYZ", zz::CalendarInputError::Weekday, zz::kMsgDiaSemanaInvalido},
        {"2024", "seg", zz::CalendarInputError::Weekday, zz::kMsgDiaSemanaInvalido},
        {"2024", "", zz::CalendarInputError::Weekday, zz::kMsgDiaSemanaInvalido},
        {"20a4", "SEG", zz::CalendarInputError::Year, zz::kMsgAnoCalendarioInvalido},
        {"0000", "SEG", zz::CalendarInputError::Year, zz::kMsgAnoCalendarioInvalido},
        {"202", "SEG", zz::CalendarInputError::Year, zz::kMsgAnoCalendarioInvalido},
        {" 2024", "SEG", zz::CalendarInputError::Year, zz::kMsgAnoCalendarioInvalido},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.year + QLatin1Char('/') + c.weekday).toStdString());
        // Caught by hand, since EXPECT_THROW would check only the type and not the field and
        // message. An accepted input is recorded as a failure and the loop goes on to the next
        // case.
        try {
            zz::generateCalendarYear(*db, c.year, c.weekday);
            ADD_FAILURE() << "accepted";
        } catch (const zz::CalendarInputError &e) {
            EXPECT_EQ(e.field(), c.field);
            EXPECT_EQ(e.message(), c.message);
        }
    }
    EXPECT_EQ(countAll(*db), 366);
    EXPECT_EQ(
        db->scalar(QStringLiteral("SELECT TIPODIA FROM CALENDARIO WHERE DATA = ?"), {QDate(2024, 8, 1)}).toString(),
        QStringLiteral("FE"));
}

TEST(Calendar, AFailedGenerationKeepsTheEarlierYearWhole)
{
    Installation inst;
    auto db = inst.company();
    zz::generateCalendarYear(*db, QStringLiteral("2024"), QStringLiteral("SEG"));
    db->exec(QStringLiteral("UPDATE CALENDARIO SET TIPODIA = 'FR' WHERE DATA = ?"), {QDate(2024, 6, 13)});
    // A day of 2024 kept under another year text: inserting that date again is refused.
    db->exec(QStringLiteral("UPDATE CALENDARIO SET ANO = 'XXXX' WHERE DATA = ?"), {QDate(2024, 12, 31)});

    // The row moved to year XXXX escapes the deletion of 2024 and still holds 31 December, the
    // last date to be inserted. The failure therefore comes after the deletion and 365 insertions,
    // and all of that must be undone.
    EXPECT_THROW(zz::generateCalendarYear(*db, QStringLiteral("2024"), QStringLiteral("SEG")), zz::DbError);
    // 365 and not 366, because the day moved to another year text is no longer counted under 2024.
    EXPECT_EQ(yearRows(*db, QStringLiteral("2024")).size(), 365u);
    EXPECT_EQ(
        db->scalar(QStringLiteral("SELECT TIPODIA FROM CALENDARIO WHERE DATA = ?"), {QDate(2024, 6, 13)}).toString(),
        QStringLiteral("FR"));
}

TEST(Calendar, DeletingAYearRemovesOnlyItsDays)
{
    Installation inst;
    auto db = inst.company();
    zz::generateCalendarYear(*db, QStringLiteral("2024"), QStringLiteral("SEG"));
    zz::generateCalendarYear(*db, QStringLiteral("2025"), QStringLiteral("QUA"));
    QStringList status;
    EXPECT_EQ(zz::deleteCalendarYear(*db, QStringLiteral("2024"), [&](const QString &s) { status << s; }), 366);
    EXPECT_EQ(status.first(), QStringLiteral("DATA : 01/01/2024 1"));
    // 1 January 2024 is a Monday and 7 January opens week 2. The year's 52 Sundays bring its last
    // day to week 53.
    EXPECT_EQ(status.last(), QStringLiteral("DATA : 31/12/2024 53"));
    EXPECT_EQ(countAll(*db), 365);
    // Deleting a year that is no longer there is not an error. It returns 0, and the callback may
    // be left out.
    EXPECT_EQ(zz::deleteCalendarYear(*db, QStringLiteral("2024")), 0);
}

TEST(Calendar, DayTypesAndWeekdayNames)
{
    for (const char *ok : {"TB", "FS", "FR", "FE"})
        EXPECT_TRUE(zz::isValidDayType(QString::fromLatin1(ok))) << ok;
    // Case, length and blanks all count: the code must match as a whole, without trimming.
    for (const char *bad : {"", "tb", "T", "XX", "TBX", " TB"})
        EXPECT_FALSE(zz::isValidDayType(QString::fromLatin1(bad))) << bad;
    // Counts from 1 for Sunday to 7 for Saturday, keeping 0 for a name it does not know. That is
    // one more than the position in weekdayNames, and a longer word such as DOMINGO is not cut
    // down to fit.
    EXPECT_EQ(zz::weekdayIndex(QStringLiteral("DOM")), 1);
    EXPECT_EQ(zz::weekdayIndex(QStringLiteral("SAB")), 7);
    EXPECT_EQ(zz::weekdayIndex(QStringLiteral("DOMINGO")), 0);
}

// A month as the calendar holds it: a year or a month it lacks is told apart from a month
// without working days, and the working days are the "TB" ones in date order.
TEST(Calendar, AMonthTellsWhetherItIsHeldAndItsWorkingDays)
{
    Installation inst;
    auto db = inst.company();
    zz::generateCalendarYear(*db, QStringLiteral("2024"), QStringLiteral("SEG")); // 1 January a Monday
    db->exec(QStringLiteral("UPDATE CALENDARIO SET TIPODIA = 'FR' WHERE DATA = ?"), {QDate(2024, 3, 29)});
    // The end date is excluded, so the whole of August is marked, weekends included, and September
    // is left as generated.
    db->exec(QStringLiteral("UPDATE CALENDARIO SET TIPODIA = 'FE' WHERE DATA >= ? AND DATA < ?"),
             {QDate(2024, 8, 1), QDate(2024, 9, 1)});
    // Only December goes. The other eleven months still hold 2024, which is what separates a
    // missing month from a missing year below.
    db->exec(QStringLiteral("DELETE FROM CALENDARIO WHERE DATA >= ? AND DATA < ?"),
             {QDate(2024, 12, 1), QDate(2025, 1, 1)});
    // Worked out from the real dates: March 2024 has 21 days from Monday to Friday, and the
    // holiday on Friday 29 leaves 20.
    QList<QDate> march;
    for (int d = 1; d <= 31; ++d)
        if (QDate(2024, 3, d).dayOfWeek() <= 5 && d != 29)
            march << QDate(2024, 3, d);
    struct Case
    {
        const char *name;
        QString year;
        int month;
        bool yearHeld, monthHeld;
        QList<QDate> working;
    } cases[] = {
        {"a month with a holiday", QStringLiteral("2024"), 3, true, true, march},
        {"a month of vacation", QStringLiteral("2024"), 8, true, true, {}},
        {"a month the calendar lacks", QStringLiteral("2024"), 12, true, false, {}},
        {"a year the calendar lacks", QStringLiteral("2023"), 3, false, false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const zz::CalendarMonth m = zz::calendarMonth(*db, c.year, c.month);
        EXPECT_EQ(m.yearHeld, c.yearHeld);
        EXPECT_EQ(m.monthHeld, c.monthHeld);
        EXPECT_EQ(m.workingDays, c.working);
        // The plain list has to agree with the month's own. It is empty for the vacation month,
        // the missing month and the missing year alike, so only the two flags tell these apart.
        EXPECT_EQ(zz::calendarWorkingDays(*db, c.year, c.month), c.working);
    }
}
