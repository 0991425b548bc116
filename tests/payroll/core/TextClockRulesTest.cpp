// The text clock's rules: the 27 positions of a line and what the lines of a key add up to.
#include "payroll/core/TextClockRules.h"

#include <gtest/gtest.h>

using namespace zz::payroll;

namespace {

// A line as the exporter writes it: employee, four unused fields, transaction, hours.
QByteArray line(int codigo, int trsnro, int whole, int tenths, char separator = ',')
{
    // Fills the 27 positions: employee in 0-7, nine fixed characters in 8-16, transaction in
    // 17-19, whole hours in 20-24, separator in 25, tenths in 26. line(15, 301, 12, 5) ends in
    // "30100012,5". The edits in the cases below rely on these offsets.
    return QString::asprintf("%08d0101000 X%03d%05d%c%d", codigo, trsnro, whole, separator, tenths).toLatin1();
}

} // namespace

TEST(ClockLineReader, ThePositionsOfALine)
{
    struct Case
    {
        QByteArray text;
        ClockLine::Kind kind;
        int codigo, trsnro;
        double horas;
    };
    // Fields accepts a comma or a point, text past position 26 and space padding. Eight spaces for
    // the employee make a line Blank even with zeros after them. The last cases each spoil one
    // part: the length, the whole hours (22), the tenths (26), the employee (3) and the
    // transaction (18).
    const Case cases[] = {
        {line(15, 301, 12, 5), ClockLine::Fields, 15, 301, 12.5},
        {line(15, 301, 12, 5, '.') + "anything after 27", ClockLine::Fields, 15, 301, 12.5},
        {line(15, 301, 0, 0) + "\r", ClockLine::Fields, 15, 301, 0},
        {QByteArray("      15") + QByteArray(9, ' ') + "301   08,0", ClockLine::Fields, 15, 301, 8},
        {"", ClockLine::Blank, 0, 0, 0},
        {"        00000000000000000000", ClockLine::Blank, 0, 0, 0},
        {line(15, 301, 12, 5).left(26), ClockLine::Unreadable, 0, 0, 0},
        {line(15, 301, 12, 5).replace(22, 1, "A"), ClockLine::Unreadable, 0, 0, 0},
        {line(15, 301, 12, 5).replace(26, 1, " "), ClockLine::Unreadable, 0, 0, 0},
        {line(15, 301, 12, 5).replace(3, 1, "x"), ClockLine::Unreadable, 0, 0, 0},
        {line(15, 301, 12, 5).replace(18, 1, "-"), ClockLine::Unreadable, 0, 0, 0},
    };
    for (const Case &c : cases) {
        const ClockLine l = readClockLine(c.text);
        EXPECT_EQ(l.kind, c.kind) << c.text.toStdString();
        if (c.kind == ClockLine::Unreadable) {
            EXPECT_FALSE(l.message.isEmpty());
        }
        // The zeros in the Blank and Unreadable rows are fillers, so the values are compared for
        // Fields alone.
        if (c.kind != ClockLine::Fields)
            continue;
        EXPECT_EQ(l.codigo, c.codigo) << c.text.toStdString();
        EXPECT_EQ(l.trsnro, c.trsnro);
        EXPECT_DOUBLE_EQ(l.horas, c.horas);
    }
}

TEST(ClockSum, MealDaysOnlyWithHoursAndSocialSecurityDaysByEightHours)
{
    // Only the first call has both hours and the meal flag, hence one meal day; the zero-hour call
    // adds none.
    ClockSum worked;
    worked.add(8, true, false);
    worked.add(0, true, false);
    worked.add(2.5, false, false);
    EXPECT_DOUBLE_EQ(worked.horas, 10.5);
    EXPECT_EQ(worked.subAlim, 1);
    EXPECT_EQ(worked.mapCxaDias, 0);

    ClockSum absent;
    for (double h : {0.0, 8.0, 8.5, 16.0, 23.9})
        absent.add(h, false, true);
    // One day up to 8 hours, then a day each whole 8.
    EXPECT_EQ(absent.mapCxaDias, 1 + 1 + 1 + 2 + 2);
    // Every absence adds its hours as they are, 8 + 8.5 + 16 + 23.9; only the days are rounded.
    EXPECT_DOUBLE_EQ(absent.horas, 56.4);
}

TEST(ClockSum, OnlyAbsencesCountedInHoursAreTaken)
{
    for (int calculo : {2, 3, 11, 12, 17, 21})
        EXPECT_TRUE(clockAbsenceInHours(calculo)) << calculo;
    for (int calculo : {0, 1, 4, 14, 16, 22})
        EXPECT_FALSE(clockAbsenceInHours(calculo)) << calculo;
}
