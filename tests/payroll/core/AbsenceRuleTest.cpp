/*
 * Checks how one payroll line becomes a class of hours and a number of hours, and how absence
 * lines become days worked. The helper line() builds the input, and classify() reads it under a
 * Variant, which settles the families taken, the hours in a day and the length of a month. The
 * same line is therefore run under several variants to show where they part. DaysForm works the
 * other way round: it gathers lines, turns hours into days and takes the absence from a month of
 * 30. The last test ties the calculation codes to the groups that decide whether a quantity is
 * hours, days or a whole month.
 */
#include "payroll/core/AbsenceRule.h"

#include <gtest/gtest.h>

#include <vector>

using namespace zz::payroll::absence;

namespace {

// The defaults give round figures: 40 hours over 5 days is 8 hours a day, and 22 working days make
// a month of 176 hours. Expected values below rest on them, so changing a default moves many
// results.
Line line(const char *tipo, const char *family, int calculo, double qtd, const char *unit, int diasUteis = 22,
          double horasSemana = 40, int diasSemana = 5)
{
    // The initialiser goes by position. diasUteis and diasSemana are both ints, so swapping them
    // would still compile and only show up as wrong hours.
    return Line{QString::fromLatin1(tipo),
                QString::fromLatin1(family),
                calculo,
                qtd,
                QString::fromLatin1(unit),
                diasUteis,
                horasSemana,
                diasSemana};
}

struct ClassCase
{
    const char *what;
    const Variant *variant;
    Line l;
    HourClass cls;
    // Compared with the total over the whole line, so a line that adds both a month and a day
    // expects their sum.
    double hours;
};

} // namespace

TEST(AbsenceRule, ClassesAndHoursOfALine)
{
    // Days are multiplied by the hours of a day: under the five-day rule 2 days give 2 * 40 / 5 =
    // 16 even when the line says 6 weekly days, while the weekly-days rule gives 2 * 40 / 6 =
    // 13.33. A whole month is 22 * 8 = 176, and a quantity of 1 day beside it adds 8 to make 184.
    // The consult variant counts 30 days instead, 30 * 8 = 240. A class can be set with 0 hours,
    // as for overtime paid as an amount, so class and hours are checked apart.
    const std::vector<ClassCase> cases = {
        {"2 unpaid justified days, five-day", &kAbsenteeism, line("D", "FJ", 4, 2, "Dias", 22, 40, 6),
         HourClass::JustifiedUnpaid, 16},
        {"2 unpaid justified days, weekly days of 6", &kEarningsMapDays, line("D", "FJ", 4, 2, "Dias", 22, 40, 6),
         HourClass::JustifiedUnpaid, 40.0 / 6 * 2},
        {"whole month, no unit", &kAbsenteeism, line("D", "FI", 14, 0, ""), HourClass::UnjustifiedUnpaid, 176},
        {"whole month with 1 day too", &kAbsenteeism, line("D", "FI", 14, 1, "Dias"), HourClass::UnjustifiedUnpaid,
         184},
        {"paid justified in hours", &kAbsenteeism, line("E", "FJ", 2, 7.5, "Hrs"), HourClass::JustifiedPaid, 7.5},
        {"paid justified in days", &kAbsenteeism, line("E", "FJ", 4, 1, "Dias", 22, 37.5), HourClass::JustifiedPaid,
         7.5},
        {"paid whole month adds no month", &kAbsenteeism, line("E", "FJ", 14, 0, ""), HourClass::JustifiedPaid, 0},
        {"overtime paid as an amount", &kAbsenteeism, line("A", "EX", 1, 0, ""), HourClass::Overtime, 0},
        {"absence of type A", &kAbsenteeism, line("A", "FI", 2, 8, "Hrs"), HourClass::None, 0},
        {"overtime of type D", &kAbsenteeism, line("D", "EX", 2, 8, "Hrs"), HourClass::None, 0},
        {"overtime of type E", &kAbsenteeism, line("E", "EX", 2, 8, "Hrs"), HourClass::None, 0},
        {"night hours are overtime", &kAbsenteeism, line("A", "HN", 2, 10, "Hrs"), HourClass::Overtime, 10},
        {"night hours not in the family report", &kTransactionFamily, line("A", "HN", 2, 10, "Hrs"), HourClass::None,
         0},
        {"family report: EX of type D", &kTransactionFamily, line("D", "EX", 2, 3, "Hrs"), HourClass::Overtime, 3},
        {"family report: paid whole month", &kTransactionFamily, line("E", "FJ", 14, 0, ""), HourClass::JustifiedPaid,
         176},
        {"family report skips code 24", &kTransactionFamily, line("D", "FI", 24, 3, "Hrs"), HourClass::None, 0},
        {"consult: month of 30 days", &kEmployeeConsult, line("D", "FJ", 14, 0, ""), HourClass::JustifiedUnpaid, 240},
        {"consult: no night hours", &kEmployeeConsult, line("A", "HN", 2, 10, "Hrs"), HourClass::None, 0},
        {"other family", &kAbsenteeism, line("D", "VB", 2, 8, "Hrs"), HourClass::None, 0},
        {"SQL form reads by code, not unit", &kAnnualAbsence, line("D", "FI", 4, 2, "Hrs"),
         HourClass::UnjustifiedUnpaid, 16},
        {"SQL form: hour code", &kAnnualAbsence, line("D", "FI", 2, 3, "Dias"), HourClass::UnjustifiedUnpaid, 3},
        {"SQL form: code 1 reads nothing", &kAnnualAbsence, line("D", "FI", 1, 3, "Hrs"), HourClass::UnjustifiedUnpaid,
         0},
        {"SQL form: whole month", &kAnnualAbsence, line("D", "FJ", 14, 0, ""), HourClass::JustifiedUnpaid, 176},
        {"hours worked: whole month", &kHoursWorked, line("D", "FJ", 14, 0, ""), HourClass::JustifiedUnpaid, 176},
        {"hours worked: overtime has no whole month", &kHoursWorked, line("A", "EX", 14, 0, ""), HourClass::Overtime,
         0},
        {"hours worked: overtime day", &kHoursWorked, line("A", "EX", 5, 1, ""), HourClass::Overtime, 8},
        {"annual absence: no overtime", &kAnnualAbsence, line("A", "EX", 2, 3, "Hrs"), HourClass::None, 0},
    };
    for (const ClassCase &c : cases) {
        SCOPED_TRACE(c.what);
        const Hours h = classify(*c.variant, c.l);
        EXPECT_EQ(h.hourClass, c.cls);
        // A tolerance is needed because figures such as 40.0 / 6 * 2 have no exact binary form,
        // and the order of the operations may change the last digit.
        EXPECT_NEAR(h.total(), c.hours, 1e-9);
        // The weekly hours and days are above zero in all these cases, so a raised flag here would
        // mean a false alarm, also for lines that classify as None.
        EXPECT_FALSE(h.noHoursPerDay);
    }
}

TEST(AbsenceRule, HoursLandInTheirColumn)
{
    EXPECT_DOUBLE_EQ(classify(kAbsenteeism, line("D", "FJ", 4, 2, "Dias")).justifiedUnpaid, 16);
    // 37.5 weekly hours over 5 days make a day of 7.5 hours, so one day lands as 7.5 in the paid
    // column.
    EXPECT_DOUBLE_EQ(classify(kAbsenteeism, line("E", "FI", 4, 1, "Dias", 22, 37.5)).unjustifiedPaid, 7.5);
    EXPECT_DOUBLE_EQ(classify(kAbsenteeism, line("D", "FI", 2, 3, "Hrs")).unjustifiedUnpaid, 3);
    EXPECT_DOUBLE_EQ(classify(kAbsenteeism, line("E", "FJ", 2, 3, "Hrs")).justifiedPaid, 3);
    EXPECT_DOUBLE_EQ(classify(kAbsenteeism, line("A", "HN", 2, 10, "Hrs")).overtime, 10);
    // Each contribution counts once: the 7.107 money reads DESCONTO per contribution.
    EXPECT_EQ(classify(kAbsenteeism, line("D", "FI", 14, 1, "Dias")).contributions, 2);
    // The month alone is one contribution; the line before has the month and a day, hence 2.
    // Overtime with no hours makes none, although its class is still set.
    EXPECT_EQ(classify(kAbsenteeism, line("D", "FI", 14, 0, "")).contributions, 1);
    EXPECT_EQ(classify(kAbsenteeism, line("A", "EX", 1, 0, "")).contributions, 0);
}

TEST(AbsenceRule, ZeroWeeklyFiguresCountNoDaysAndSaySo)
{
    // Weekly days of 0: days and month give 0 and the flag; hours still count.
    Hours h = classify(kAnnualAbsence, line("D", "FJ", 4, 2, "Dias", 22, 40, 0));
    EXPECT_EQ(h.total(), 0);
    EXPECT_TRUE(h.noHoursPerDay);
    h = classify(kAnnualAbsence, line("D", "FJ", 14, 0, "", 22, 40, 0));
    EXPECT_EQ(h.total(), 0);
    EXPECT_TRUE(h.noHoursPerDay);
    // A quantity already in hours needs no hours per day, so zero weekly days neither lose it nor
    // raise the flag.
    h = classify(kAnnualAbsence, line("D", "FJ", 2, 5, "Hrs", 22, 40, 0));
    EXPECT_EQ(h.total(), 5);
    EXPECT_FALSE(h.noHoursPerDay);
    // Weekly hours of 0 under the five-day rule.
    h = classify(kAbsenteeism, line("D", "FI", 14, 0, "", 22, 0, 5));
    EXPECT_EQ(h.total(), 0);
    EXPECT_TRUE(h.noHoursPerDay);
    // An empty result means the divisor or the weekly hours are zero. The five-day rule divides by
    // a fixed 5, so it still gives 40 / 5 = 8 when the weekly days are 0.
    EXPECT_FALSE(hoursPerDay(HourRule::WeeklyDays, 40, 0));
    EXPECT_FALSE(hoursPerDay(HourRule::FiveDay, 0, 5));
    EXPECT_DOUBLE_EQ(*hoursPerDay(HourRule::FiveDay, 40, 0), 8);
}

TEST(AbsenceRule, DaysForm)
{
    struct Case
    {
        const char *what;
        std::vector<Line> lines;
        int days;
    };
    // The result is 30 less the absence, with a part of a day counted as worked: 2.75 days absent
    // leave 27.25, which gives 28, and half a day leaves 30. Lines are added up before that step:
    // 4 hours at 8 a day plus 1 day are 1.5, giving 29. With 42 hours over 5 days a day is 8.4
    // hours, so 58.8 hours must come out as 7 full days despite binary fractions. The result isn't
    // held at zero: 31.5 days give -1.
    const std::vector<Case> cases = {
        {"2.75 days", {line("D", "FI", 4, 2, "Dias"), line("D", "FJ", 4, 0.75, "Dias")}, 28},
        {"half a day", {line("D", "FJ", 4, 0.5, "Dias")}, 30},
        {"no absence lines", {line("A", "VB", 7, 22, "Dias")}, 30},
        {"4 hours at 8 a day is half a day", {line("D", "FI", 2, 4, "Hrs"), line("D", "FI", 4, 1, "Dias")}, 29},
        {"58.8 hours at 42 h over 5 days: 7 days", {line("D", "FI", 2, 58.8, "Hrs", 22, 42, 5)}, 23},
        {"statistic and earnings lines count nothing",
         {line("E", "FI", 4, 3, "Dias"), line("A", "FJ", 4, 3, "Dias"), line("D", "EX", 4, 3, "Dias")},
         30},
        {"no unit counts nothing", {line("D", "FI", 14, 0, "")}, 30},
        {"beyond the month", {line("D", "FI", 4, 31.5, "Dias")}, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The form accumulates what it is given, so each case starts with a new one.
        DaysForm f;
        for (const Line &l : c.lines)
            f.add(l);
        EXPECT_EQ(f.daysWorked(), c.days);
        EXPECT_FALSE(f.noHoursPerDay());
    }
    // absentDays() keeps the fraction that daysWorked() drops, 4 / 8 = 0.5.
    DaysForm half;
    half.add(line("D", "FI", 2, 4, "Hrs"));
    EXPECT_DOUBLE_EQ(half.absentDays(), 0.5);

    // With zero weekly days the 16 hours can't be turned into days: they add nothing and raise the
    // flag. The line in days still counts, so 30 - 1 = 29.
    DaysForm zero;
    zero.add(line("D", "FI", 2, 16, "Hrs", 22, 40, 0));
    zero.add(line("D", "FI", 4, 1, "Dias", 22, 40, 0));
    EXPECT_TRUE(zero.noHoursPerDay());
    EXPECT_EQ(zero.daysWorked(), 29);
}

TEST(AbsenceRule, CodeGroupsCoverEveryCodeOnce)
{
    // The text is compared exactly, so ascending order and the comma with a space are part of what
    // is expected.
    EXPECT_EQ(sqlCodeList(CodeGroup::Hours), QStringLiteral("2, 3, 11, 12, 16, 17, 21"));
    EXPECT_EQ(sqlCodeList(CodeGroup::Days), QStringLiteral("4, 5, 6, 7, 9, 10, 15, 18, 19, 22"));
    EXPECT_EQ(sqlCodeList(CodeGroup::WholeMonth), QStringLiteral("14"));
    // These six with the three lists above make up codes 1 to 24, each once. Moving a code to
    // another group means changing both places.
    for (int code : {1, 8, 13, 20, 23, 24})
        EXPECT_EQ(codeGroup(code), CodeGroup::Nothing) << code;
}
