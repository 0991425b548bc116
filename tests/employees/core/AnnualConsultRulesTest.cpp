// A payslip line's absence and overtime hours by the shared absence rule.
#include "employees/core/AnnualConsultRules.h"

#include <gtest/gtest.h>

using namespace zz::employees;

TEST(AnnualConsultRule, LineHoursFollowTheThirteenRules)
{
    struct Case
    {
        const char *what;
        ConsultLine line;
        bool withSkipped;
        AbsenceFigures expected;
    };
    auto F = [](double jRem, double jNRem, double ijRem, double ijNRem, double hrs, double val) {
        return AbsenceFigures{jRem, jNRem, ijRem, ijNRem, jRem + jNRem + ijRem + ijNRem, hrs, val};
    };
    const Case cases[] = {
        {"D FJ month in days", {"D", "FJ", 14, 2, "Dias", 0, 40}, false, F(0, 256, 0, 0, 0, 0)},
        {"D FI month, other unit", {"D", "FI", 14, 7, "Sem", 0, 40}, false, F(0, 0, 0, 240, 0, 0)},
        {"D FJ hours", {"D", "FJ", 2, 3.5, "Hrs", 0, 40}, false, F(0, 3.5, 0, 0, 0, 0)},
        {"D FI days", {"D", "FI", 4, 1, "Dias", 0, 35}, false, F(0, 0, 0, 7, 0, 0)},
        {"E FJ days", {"E", "FJ", 4, 3, "Dias", 0, 40}, false, F(24, 0, 0, 0, 0, 0)},
        {"E FI hours", {"E", "FI", 2, 2, "Hrs", 0, 40}, false, F(0, 0, 2, 0, 0, 0)},
        {"E FJ month: no whole month for statistics", {"E", "FJ", 14, 2, "Hrs", 0, 40}, false, F(2, 0, 0, 0, 0, 0)},
        {"A EX hours", {"A", "EX", 16, 5, "Hrs", 60, 40}, false, F(0, 0, 0, 0, 5, 60)},
        {"A EX days", {"A", "EX", 16, 2, "Dias", 80, 40}, false, F(0, 0, 0, 0, 16, 80)},
        {"A EX other unit: value only", {"A", "EX", 16, 2, "", 50, 40}, false, F(0, 0, 0, 0, 0, 50)},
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
        EXPECT_DOUBLE_EQ(f.valExtras, e.valExtras) << c.what;
    }
}
