// Dates typed by people.
#include "platform/DateText.h"

#include <gtest/gtest.h>

using namespace zz::DateText;

// Day first, then month, then four digits of year: 1/2/1980 is 1 February.
TEST(DateText, DayMonthAndAFourDigitYearOnly)
{
    // An invalid date stands for a text that must be refused.
    struct Case
    {
        const char *text;
        QDate date;
    };
    // Blanks around the date are accepted. 29 February passes in 2024 and fails in 2023, so the
    // calendar is checked as well as the shape.
    for (const Case &c : std::vector<Case>{{"1/2/1980", QDate(1980, 2, 1)},
                                           {"01/02/1980", QDate(1980, 2, 1)},
                                           {" 29/02/2024 ", QDate(2024, 2, 29)},
                                           {"31/12/2026", QDate(2026, 12, 31)},
                                           {"31/02/2026", {}},
                                           {"29/02/2023", {}},
                                           {"0/1/2024", {}},
                                           {"1/13/2024", {}},
                                           {"1/2/80", {}},
                                           {"15/6", {}},
                                           {"01021980", {}},
                                           {"1-2-1980", {}},
                                           {"1/2/1980 10:00", {}},
                                           {"abc", {}},
                                           {"", {}}}) {
        const std::optional<QDate> d = toDate(QString::fromLatin1(c.text));
        EXPECT_EQ(d.value_or(QDate()), c.date) << c.text;
        // The check above cannot tell an empty result from one holding an invalid date; this one
        // can.
        EXPECT_EQ(d.has_value(), c.date.isValid()) << c.text;
    }
    EXPECT_TRUE(isBlank(QString()));
    // An input mask with nothing typed, only slashes and blanks, counts as blank; one digit ends
    // that.
    EXPECT_TRUE(isBlank(QStringLiteral("  /  /    ")));
    EXPECT_FALSE(isBlank(QStringLiteral("1/")));
    EXPECT_EQ(notADate(QStringLiteral("31/02/2024")), QStringLiteral("'31/02/2024' não é uma data válida"));
}
