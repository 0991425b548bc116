// A payslip line's absence and overtime hours by the shared absence rule; the month rows'
// money added in whole ten-thousandths for the charts and totals.
#include "employees/core/AnnualConsultRules.h"

#include <gtest/gtest.h>

using namespace zz::employees;
using zz::Money::toAmount;

// Runs payslip lines through lineFigures and compares the resulting figures, then checks how month
// rows are added up by MonthField, chartPoints and saldosPoints. The first test is a table: each
// row gives a line, a flag and the expected figures, and one loop checks them all. The second
// builds three month rows and sums a money field and an hours field over them, so money must come
// out exact while hours may carry double rounding.
TEST(AnnualConsultRule, LineHoursFollowTheThirteenRules)
{
    struct Case
    {
        const char *what;
        ConsultLine line;
        bool withSkipped;
        AbsenceFigures expected;
    };
    // The total is derived from the four absence parts, so a row cannot state a total that
    // disagrees with them.
    auto F = [](double jRem, double jNRem, double ijRem, double ijNRem, double hrs, double val) {
        return AbsenceFigures{jRem, jNRem, ijRem, ijNRem, jRem + jNRem + ijRem + ijNRem, hrs, toAmount(val)};
    };
    // A day counts as a fifth of the weekly hours: 3 days at 40 hours give 3 x 8 = 24. The two D
    // rows with calculation 14 agree with 30 days plus any quantity given in days: (30 + 2) x 8 =
    // 256, and 30 x 8 = 240 for the other unit.
    const Case cases[] = {
        {"D FJ month in days", {"D", "FJ", 14, 2, "Dias", 0, 40}, false, F(0, 256, 0, 0, 0, 0)},
        {"D FI month, other unit", {"D", "FI", 14, 7, "Sem", 0, 40}, false, F(0, 0, 0, 240, 0, 0)},
        {"D FJ hours", {"D", "FJ", 2, 3.5, "Hrs", 0, 40}, false, F(0, 3.5, 0, 0, 0, 0)},
        {"D FI days", {"D", "FI", 4, 1, "Dias", 0, 35}, false, F(0, 0, 0, 7, 0, 0)},
        {"E FJ days", {"E", "FJ", 4, 3, "Dias", 0, 40}, false, F(24, 0, 0, 0, 0, 0)},
        {"E FI hours", {"E", "FI", 2, 2, "Hrs", 0, 40}, false, F(0, 0, 2, 0, 0, 0)},
        {"E FJ month: no whole month for statistics", {"E", "FJ", 14, 2, "Hrs", 0, 40}, false, F(2, 0, 0, 0, 0, 0)},
        {"A EX hours", {"A", "EX", 16, 5, "Hrs", toAmount(60), 40}, false, F(0, 0, 0, 0, 5, 60)},
        {"A EX days", {"A", "EX", 16, 2, "Dias", toAmount(80), 40}, false, F(0, 0, 0, 0, 16, 80)},
        {"A EX other unit: value only", {"A", "EX", 16, 2, "", toAmount(50), 40}, false, F(0, 0, 0, 0, 0, 50)},
        {"day line without weekly hours", {"D", "FJ", 4, 2, "Dias", 0, 0}, false, F(0, 0, 0, 0, 0, 0)},
        {"other family", {"D", "OU", 4, 2, "Dias", 0, 40}, false, F(0, 0, 0, 0, 0, 0)},
        {"calculation 23 left out of the run", {"D", "FJ", 23, 4, "Hrs", 0, 40}, false, F(0, 0, 0, 0, 0, 0)},
        {"calculation 23 in the report", {"D", "FJ", 23, 4, "Hrs", 0, 40}, true, F(0, 4, 0, 0, 0, 0)},
    };
    for (const Case &c : cases) {
        const AbsenceFigures f = lineFigures(c.line, c.withSkipped);
        const AbsenceFigures &e = c.expected;
        EXPECT_DOUBLE_EQ(f.faltaJRem, e.faltaJRem) << c.what;
        EXPECT_DOUBLE_EQ(f.faltaJNRem, e.faltaJNRem) << c.what;
        EXPECT_DOUBLE_EQ(f.faltaIJRem, e.faltaIJRem) << c.what;
        EXPECT_DOUBLE_EQ(f.faltaIJNRem, e.faltaIJNRem) << c.what;
        EXPECT_DOUBLE_EQ(f.faltaTot, e.faltaTot) << c.what;
        EXPECT_DOUBLE_EQ(f.hrsExtras, e.hrsExtras) << c.what;
        EXPECT_EQ(f.valExtras, e.valExtras) << c.what;
    }
}

TEST(AnnualConsultRule, MonthMoneyAddsToTheExactCentsHoursAsDoubles)
{
    // A month given twice adds into its one point, exactly: 700.10 + 0.20 in doubles is
    // 700.3000000000001.
    MonthFigures may1, may2, june;
    may1.mes = may2.mes = 5;
    june.mes = 6;
    may1.valLiquido = toAmount(700.10);
    may2.valLiquido = toAmount(0.20);
    june.valLiquido = toAmount(12.345);
    may1.hours.faltaTot = 0.1;
    may2.hours.faltaTot = 0.2;
    const QList<MonthFigures> months{may1, may2, june};
    const MonthField net = MonthField::money([](const MonthFigures &m) { return m.valLiquido; });
    const MonthField absence = MonthField::hours([](const MonthFigures &m) { return m.hours.faltaTot; });

    const auto points = chartPoints(months, net);
    // EXPECT_DOUBLE_EQ tolerates four units in the last place and would let 700.3000000000001
    // pass, so money is compared with EXPECT_EQ. Month 5 sits at index 4.
    EXPECT_EQ(points[4], 700.3);
    EXPECT_EQ(points[5], 12.345);
    EXPECT_EQ(points[0], 0.0);
    // Rounding each month to cents before adding would give 700.30 + 12.35 = 712.65 instead.
    EXPECT_EQ(net.total(months), 712.645);
    EXPECT_EQ(net.shown(june), 12.345);
    const QMap<int, double> saldos = saldosPoints(months, net);
    EXPECT_EQ(saldos.value(5), 700.3);
    EXPECT_EQ(saldos.value(6), 12.35); // each month's point at cents
    // The map is keyed by month number and has no entry for a month without a row.
    EXPECT_EQ(saldos.size(), 2);

    // Hours stay doubles, summed as before.
    EXPECT_DOUBLE_EQ(chartPoints(months, absence)[4], 0.3);
    EXPECT_DOUBLE_EQ(absence.total(months), 0.3);
    EXPECT_FALSE(absence.isMoney());
    EXPECT_FALSE(MonthField().isSet());
    // An unset field charts as zero even for a month that has rows.
    EXPECT_EQ(chartPoints(months, MonthField())[4], 0.0);
}
