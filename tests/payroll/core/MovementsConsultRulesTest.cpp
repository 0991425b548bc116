// The movements consult's day band: its caption and its cells.
#include "payroll/core/MovementsConsultRules.h"

#include <gtest/gtest.h>

using namespace zz::payroll;

TEST(MovementDayBand, CaptionFromTheFirstRowAndDaysWin)
{
    // Day 3 has 8 hours and 1 day: the hours set the caption, yet the cell shows the day. Cells
    // are indexed by day minus one.
    const DayBand hours = dayBand({DayRow{3, {}, 8, 1}, DayRow{4, {}, 7.5, 0}, DayRow{5, {}, 0, 0.5}});
    EXPECT_EQ(hours.caption, QStringLiteral("Horas"));
    EXPECT_EQ(hours.cells[2], QStringLiteral("1"));
    EXPECT_EQ(hours.cells[3], QStringLiteral("7,5"));
    EXPECT_EQ(hours.cells[4], QStringLiteral("0,5"));
    EXPECT_TRUE(hours.cells[0].isEmpty());
    // The first row has no hours, so the caption is Dias even though day 31 shows 4 hours.
    const DayBand days = dayBand({DayRow{1, {}, 0, 1}, DayRow{31, {}, 4, 0}});
    EXPECT_EQ(days.caption, QStringLiteral("Dias"));
    EXPECT_EQ(days.cells[30], QStringLiteral("4"));
    EXPECT_TRUE(dayBand({}).caption.isEmpty());
}
