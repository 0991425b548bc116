/*
 * Pins the exact results of rounding amounts, turning them into text for XML and for Portuguese
 * display, and reading dates from stored values. Most checks run over tables of input and expected
 * output, so a new edge case is a new row. The XML and Portuguese tests replace the process-wide
 * default QLocale with one whose separators would spoil the result, then put the old one back as
 * their last step.
 */
#include "platform/Error.h"
#include "platform/Format.h"
#include "platform/Money.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace zz;

TEST(Money, RoundsHalfAwayFromZeroOnTheDecimalValue)
{
    struct Case
    {
        double in;
        int places;
        double out;
    };
    // A value such as 1.005 is held in binary slightly below the half, so rounding the stored bits
    // would give 1.00; the table wants 1.01. The row 1.004999 guards the other side: a correction
    // generous enough to lift it to 1.01 is too large.
    const Case cases[] = {
        {12.345, 2, 12.35},
        {-12.345, 2, -12.35},
        {1.005, 2, 1.01},
        {-1.005, 2, -1.01},
        {2.675, 2, 2.68},
        {0.125, 2, 0.13},
        {0.115, 2, 0.12},
        {1.004999, 2, 1.0},
        {12.344, 2, 12.34},
        {0.5, 0, 1.0},
        {-0.5, 0, -1.0},
        {2.5, 0, 3.0},
        {1.15 * 3, 1, 3.5}, // 3.4499999999999997 in binary: the decimal value 3.45 decides
        {0.1 + 0.2, 2, 0.3},
        {999.995, 2, 1000.0},
        {-999.995, 2, -1000.0},
        {1234.56785, 4, 1234.5679},
        {0.00005, 4, 0.0001},
        {0.00004, 4, 0.0},
        {123456789.125, 2, 123456789.13},
        {0.0, 2, 0.0},
        {-0.004, 2, 0.0},
        {7.0, 2, 7.0},
    };
    // The comparison is exact, so the result has to be the very double that the decimal literal
    // compiles to, not one a few bits away.
    for (const Case &c : cases)
        EXPECT_EQ(Money::round(c.in, c.places), c.out) << c.in << " to " << c.places;

    // Negative zero compares equal to zero, so the table row for -0.004 cannot see the sign; only
    // signbit can.
    EXPECT_FALSE(std::signbit(Money::round(-0.004, 2))) << "no negative zero";
    // NaN is unequal to itself, hence isnan instead of an equality check.
    EXPECT_TRUE(std::isnan(Money::round(std::numeric_limits<double>::quiet_NaN())));
    EXPECT_EQ(Money::round(std::numeric_limits<double>::infinity()), std::numeric_limits<double>::infinity());
}

TEST(Money, FixedTextAndUnits)
{
    EXPECT_EQ(Money::toFixed(12.345), QStringLiteral("12.35"));
    EXPECT_EQ(Money::toFixed(-12.345), QStringLiteral("-12.35"));
    // A value that rounds to zero loses its minus sign in text too.
    EXPECT_EQ(Money::toFixed(-0.001), QStringLiteral("0.00"));
    EXPECT_EQ(Money::toFixed(1234567.5, 2), QStringLiteral("1234567.50"));
    EXPECT_EQ(Money::toFixed(0.05, 1), QStringLiteral("0.1"));
    EXPECT_EQ(Money::toFixed(3.0, 0), QStringLiteral("3"));
    EXPECT_EQ(Money::toFixed(1e-7, 2), QStringLiteral("0.00"));

    // Units are hundredths, rounded by the same decimal rule: 1.005 * 100 is 100.49999999999999 in
    // binary, yet 101 is expected below.
    EXPECT_EQ(Money::toUnits(12.345), 1235);
    EXPECT_EQ(Money::toUnits(-0.05), -5);
    EXPECT_EQ(Money::toUnits(1.005), 101);
    EXPECT_EQ(Money::toUnits(0.0), 0);
    EXPECT_EQ(Money::toUnits(98765432.1), 9876543210LL);
    // 1e30 in hundredths is far outside a 64-bit integer, and it must throw instead of returning a
    // wrapped number.
    EXPECT_THROW(Money::toUnits(1e30), Error);
}

TEST(Money, ShortestTextForXmlWhateverTheLocale)
{
    const QLocale old;
    // Portuguese writes a decimal comma, so any formatting that went through the default locale
    // would give "12,5" and fail.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Portugal));
    struct Case
    {
        double in;
        const char *out;
    };
    // At most 15 significant digits are kept, which hides binary noise: 0.1 + 0.2 gives "0.3", and
    // 1234567890.1234567 keeps ten digits before the point and five after. No exponent may appear,
    // however large or small the value.
    const Case cases[] = {
        {1500000.0, "1500000"},
        {12.5, "12.5"},
        {0.1 + 0.2, "0.3"},
        {-0.001, "-0.001"},
        {0.0, "0"},
        {-0.0, "0"},
        {1e20, "100000000000000000000"},
        {1.5e-7, "0.00000015"},
        {123456789.125, "123456789.125"},
        {1234567890.1234567, "1234567890.12346"},
        {-37.5, "-37.5"},
        {7.63 * 21, "160.23"},
        {0.99999999999999999, "1"},
        {-9.9999999999999999e-5, "-0.0001"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Money::toShortest(c.in), QString::fromLatin1(c.out)) << c.in;
    // The extremes fill the room the byte form promises, digits and zeros in place.
    const QString tiny = Money::toShortest(5e-324);
    // "0." takes 2 characters, then come 323 zeros and 15 significant digits: 340.
    EXPECT_EQ(tiny.size(), 340);
    EXPECT_TRUE(tiny.startsWith(QStringLiteral("0.000")) && tiny.endsWith(QStringLiteral("494065645841247")))
        << qPrintable(tiny);
    const QString huge = Money::toShortest(-1.7976931348623157e308);
    // The number has 309 digits: 15 significant ones, then 294 zeros.
    EXPECT_EQ(huge, QStringLiteral("-179769313486232") + QString(294, QLatin1Char('0')));
    char bytes[Money::kShortestRoom];
    // The return value is the length written, and it alone bounds the text here; no terminator is
    // relied on.
    EXPECT_EQ(QByteArray(bytes, Money::shortestAscii(-37.5, bytes)), QByteArray("-37.5"));
    QLocale::setDefault(old);
}

TEST(Format, WritesPortugueseWhateverTheLocale)
{
    const QLocale old;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));

    struct Case
    {
        double in;
        int places;
        const char *out;
    };
    // The rows mix grouping with rounding: 999.995 rounds up to 1000 first and only then gains its
    // thousands point, and -0.004 shows no sign.
    const Case cases[] = {
        {1234.56, 2, "1.234,56"},
        {-1234.56, 2, "-1.234,56"},
        {0.0, 2, "0,00"},
        {12.345, 2, "12,35"},
        {-0.004, 2, "0,00"},
        {999.995, 2, "1.000,00"},
        {1234567.891, 2, "1.234.567,89"},
        {100.0, 2, "100,00"},
        {1000.0, 0, "1.000"},
        {-1.5, 0, "-2"},
        {0.5, 3, "0,500"},
        {123456789012.0, 2, "123.456.789.012,00"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Format::number(c.in, c.places), QString::fromUtf8(c.out)) << c.in;
    EXPECT_EQ(Format::money(1040.0), QStringLiteral("1.040,00"));

    // The plain form has a decimal comma but no thousands point and no padding zeros, as 1234,5
    // shows.
    EXPECT_EQ(Format::plain(8.5), QStringLiteral("8,5"));
    EXPECT_EQ(Format::plain(40.0), QStringLiteral("40"));
    EXPECT_EQ(Format::plain(0.1 + 0.2), QStringLiteral("0,3"));
    EXPECT_EQ(Format::plain(-2.75), QStringLiteral("-2,75"));
    EXPECT_EQ(Format::plain(1234.5), QStringLiteral("1234,5"));

    EXPECT_EQ(Format::date(QDate(2024, 3, 5)), QStringLiteral("05/03/2024"));
    EXPECT_EQ(Format::date(QDate()), QString());
    EXPECT_EQ(Format::time(QTime(9, 7, 3)), QStringLiteral("09:07:03"));
    EXPECT_EQ(Format::dateTime(QDateTime(QDate(2025, 12, 31), QTime(23, 59, 1))),
              QStringLiteral("31/12/2025 23:59:01"));

    QLocale::setDefault(old);
}

TEST(Format, ReadsStoredValuesAlikeOnBothBackends)
{
    // PostgreSQL returns a timestamp, SQLite the ISO text: both print as a date.
    EXPECT_EQ(Format::value(QDateTime(QDate(2024, 3, 5), QTime(0, 0))), QStringLiteral("05/03/2024"));
    // A midnight time is left out of the text; any other time, as in the next line, is kept.
    EXPECT_EQ(Format::value(QStringLiteral("2024-03-05 00:00:00")), QStringLiteral("05/03/2024"));
    EXPECT_EQ(Format::value(QStringLiteral("2024-03-05 14:07:09")), QStringLiteral("05/03/2024 14:07:09"));
    EXPECT_EQ(Format::value(QDate(2024, 3, 5)), QStringLiteral("05/03/2024"));
    // A date followed by other words is ordinary text and comes back unchanged.
    EXPECT_EQ(Format::value(QStringLiteral("2024-03-05 nota")), QStringLiteral("2024-03-05 nota"));
    EXPECT_EQ(Format::value(QVariant(8.5)), QStringLiteral("8,5"));
    EXPECT_EQ(Format::value(QVariant(42)), QStringLiteral("42"));
    EXPECT_EQ(Format::value(QVariant()), QString());
    // A date without a time reads as midnight of that day.
    EXPECT_EQ(Format::toDateTime(QStringLiteral("2024-02-29")), QDateTime(QDate(2024, 2, 29), QTime(0, 0)));
    EXPECT_FALSE(Format::toDateTime(QStringLiteral("29/02/2024")).isValid());
}

TEST(Format, DateAloneIsTheDateOfTheFullReading)
{
    // The list mixes readable values with impossible days, odd hours and free text, because a
    // shorter way to the date must also agree on what it refuses.
    const QVariant cases[] = {
        QDate(2024, 3, 5),
        QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)),
        QStringLiteral("2024-02-29"),
        QStringLiteral(" 2024-02-29 "),
        QStringLiteral("2024-02-29 23:59:59"),
        QStringLiteral("2024-02-29T10:00:00"),
        QStringLiteral("2024-02-29 10:00:00.250"),
        QStringLiteral("2024-02-30"),
        QStringLiteral("2024-02-29 25:00:00"),
        QStringLiteral("2024-02-29 24:00:00"),
        QStringLiteral("2024-13-01 00:00:00"),
        QStringLiteral("29/02/2024"),
        QStringLiteral("2024-02-29 nota"),
        QStringLiteral(""),
        QVariant(),
        QVariant(42),
    };
    for (const QVariant &v : cases)
        EXPECT_EQ(Format::toDate(v), Format::toDateTime(v).date()) << v.toString().toStdString();
    // Agreement alone would hold if both readings failed, so one date is fixed outright.
    EXPECT_EQ(Format::toDate(QStringLiteral("2024-02-29 23:59:59")), QDate(2024, 2, 29));
}
